// keymesh.exe: wires the Win32 adapters and the window host to the core.
#include <windows.h>

#include <shellapi.h>

#include "win32/Win32Keyboard.h"

#include "app/MainWindow.h"
#include "app/ProgramEntry.h"
#include "ui/MainWindowLayout.h"
#include "ui/toolkit/Toolkit.h"
#include "win32/TextConversion.h"
#include "win32/Win32Platform.h"
#include "win32/ui/FormHost.h"
#include "win32/ui/MessageLoop.h"
#include "win32/ui/ModalHost.h"

namespace {

std::vector<std::string> CommandLineParameters() {
    std::vector<std::string> params;
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; args != nullptr && i < count; ++i)
        params.push_back(km::win32::WideToUtf8(args[i]));
    LocalFree(args);
    return params;
}

int RunKeymesh() {
    km::win32::Win32Ports ports;
    if (km::ActivateRunningInstance(ports.Desktop))
        return 0;
    km::win32::ui::SetApplicationTitle(km::TKeymeshForm::ApplicationTitle);

    km::ui::TForm view("KeymeshForm", km::TKeymeshForm::FormClassName);
    km::ui::BuildMainForm(view);
    km::win32::ui::FormHost host(view);
    km::win32::Win32Keyboard keyboard;
    km::Platform platform = ports.MakePlatform(keyboard, host.Timers());
    const auto handle = reinterpret_cast<km::WindowHandle>(host.Handle());
    ports.SetMainWindow(handle);

    km::win32::ui::ModalHost dialogs(host.Handle());
    km::TKeymeshForm form(platform, view, CommandLineParameters(), &dialogs);
    form.OnApplicationTitle = [](const std::string& title) { km::win32::ui::SetApplicationTitle(title); };
    host.OnMessage = [&form](UINT msg, WPARAM wparam, LPARAM lparam, LRESULT& result) {
        std::intptr_t answer = 0;
        if (!form.HandleMessage(msg, wparam, lparam, answer))
            return false;
        result = answer;
        return true;
    };
    form.FormCreate(handle);
    if (form.ShowAtStart())
        view.Show();
    km::win32::ui::RunMessageLoop();
    return 0;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    try {
        return RunKeymesh();
    } catch (const std::exception& e) {
        // Only start-up can end here: once the loop runs, handlers' errors are shown and the loop goes on.
        MessageBoxW(nullptr, km::win32::Utf8ToWide(e.what()).c_str(), L"Keymesh", MB_OK | MB_ICONERROR);
        return 1;
    }
}
