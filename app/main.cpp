// keymesh.exe: wires the Win32 adapters and the window host to the core.
#include <windows.h>

#include <shellapi.h>

#include "win32/Win32AutoStart.h"
#include "win32/Win32InputThread.h"
#include "win32/Win32Keyboard.h"

#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "app/ProgramEntry.h"
#include "ui/MainWindowLayout.h"
#include "ui/toolkit/Toolkit.h"
#include "win32/LibrarySearch.h"
#include "win32/TextConversion.h"
#include "win32/Win32Platform.h"
#include "win32/script/AutomationServer.h"
#include "win32/ui/FormHost.h"
#include "win32/ui/MessageLoop.h"
#include "win32/ui/Win32ModalHost.h"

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

// COM for the whole run: script engines, the automation server, the rich edits.
struct ComApartment {
    ComApartment() { OleInitialize(nullptr); }
    ~ComApartment() { OleUninitialize(); }
};

// /regserver and /unregserver only update the registry, also while Keymesh runs.
int UpdateRegistration(km::TServerSwitch what) {
    const std::wstring error = what == km::TServerSwitch::RegServer
                                   ? km::win32::RegisterAutomationServer(km::win32::ProgramPath())
                                   : km::win32::UnregisterAutomationServer();
    if (error.empty())
        return 0;
    MessageBoxW(nullptr, error.c_str(), L"Keymesh", MB_OK | MB_ICONERROR);
    return 1;
}

int RunKeymesh() {
    ComApartment com;
    const std::vector<std::string> params = CommandLineParameters();
    const km::TServerSwitch server = km::ParseCommandLine(params).Server;
    if (server == km::TServerSwitch::RegServer || server == km::TServerSwitch::UnregServer)
        return UpdateRegistration(server);
    km::win32::Win32Ports ports;
    if (km::ActivateRunningInstance(ports.Desktop))
        return 0;
    // A normal start keeps the registration current; it works without it, so an error is ignored.
    km::win32::RegisterAutomationServer(km::win32::ProgramPath());
    km::win32::ui::SetApplicationTitle(km::TKeymeshForm::ApplicationTitle);

    km::ui::TForm view("KeymeshForm", km::TKeymeshForm::FormClassName);
    km::ui::BuildMainForm(view);
    km::win32::ui::FormHost host(view);
    km::win32::Win32Keyboard keyboard;
    km::Platform platform = ports.MakePlatform(keyboard, host.Timers());
    const auto handle = reinterpret_cast<km::WindowHandle>(host.Handle());
    ports.SetMainWindow(handle);
    // Outlives the form, whose FormDestroy ends it.
    km::win32::Win32InputThread inputThread(handle);
    ports.Hook.SetThread(&inputThread);

    km::win32::ui::Win32ModalHost dialogs(host.Handle());
    km::TKeymeshForm form(platform, inputThread, view, params, &dialogs);
    km::win32::Win32AutoStart autoStart;
    form.AutoStart = &autoStart;
    form.OnApplicationTitle = [](const std::string& title) { km::win32::ui::SetApplicationTitle(title); };
    host.OnMessage = [&form](UINT msg, WPARAM wparam, LPARAM lparam, LRESULT& result) {
        std::intptr_t answer = 0;
        if (!form.HandleMessage(msg, wparam, lparam, answer))
            return false;
        result = answer;
        return true;
    };
    // Offered before FormCreate, whose boxes (a damaged configuration, scripts that do not compile) run
    // a modal loop: a client that started Keymesh gets its object meanwhile instead of waiting on a box.
    // Calls that come before the services exist fail; FormDestroy cuts the object off before they go.
    km::win32::AutomationServer automation(ports.Scripts.Link());
    automation.Start();
    form.FormCreate(handle);
    if (form.ShowAtStart())
        view.Show();
    km::win32::ui::RunMessageLoop();
    // Other programs lose the class before the services it uses are freed.
    automation.Stop();
    return 0;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    km::win32::RestrictLibrarySearch();
    try {
        return RunKeymesh();
    } catch (const std::exception& e) {
        // Only start-up can end here: once the loop runs, handlers' errors are shown and the loop goes on.
        MessageBoxW(nullptr, km::win32::Utf8ToWide(e.what()).c_str(), L"Keymesh", MB_OK | MB_ICONERROR);
        return 1;
    }
}
