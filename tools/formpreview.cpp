// Shows the main window's layout with sample content, without any of the program's logic.
//   formpreview.exe [page [sub-page]] [splash]
//   formpreview.exe gamedialog [buttons] | mousedialog   the trigger dialogs over the main window
// page: index of the PageControl1 page (default 1, Macros); sub-page: page of PageControl2 on the Macros
// page, of PageControl3 on the Script tools page; "splash" also shows the scan splash panel.
#include <windows.h>
#include <shellapi.h>

#include <optional>
#include <string>
#include <vector>

#include "input/RawInputDevices.h"
#include "model/Macro.h"
#include "platform/Dialogs.h"
#include "ui/MainWindowLayout.h"
#include "ui/dialogs/GameTriggerForm.h"
#include "ui/dialogs/MouseTriggerForm.h"
#include "ui/toolkit/Toolkit.h"
#include "win32/ui/FormHost.h"
#include "win32/ui/MessageLoop.h"
#include "win32/ui/ModalHost.h"

using namespace km::ui;

namespace {

class PreviewDialogs : public km::IDialogs {
public:
    void ShowMessage(const std::string&, const std::string&) override {}
    void ShowError(const std::string& text) override { MessageBoxA(nullptr, text.c_str(), "Keymesh", MB_OK); }
    std::optional<std::string> OpenFileName(const std::string&, const std::string&) override { return {}; }
    km::MessageButton ShowMessageDialog(const km::MessageDialogRequest& request) override {
        return request.Default;
    }
};

} // namespace

namespace {

void FillSamples(TForm& form) {
    auto& devices = form.Get<TListView>("ListView1");
    devices.AddItem("Keyboard", {"Keyboard", "\\\\?\\HID#VID_845E&PID_0002#7&1"});
    devices.AddItem("Cockpit pad", {"Keyboard", "\\\\?\\HID#VID_046D&PID_C31C#8&2"});
    devices.AddItem("Mouse", {"Mouse", "\\\\?\\HID#VID_845E&PID_0001#7&3"});

    auto& macros = form.Get<TListBox>("MacrosLB");
    for (const char* name : {"Gear toggle", "Flaps up", "Flaps down", "Autopilot", "Start notepad"})
        macros.Items().Add(name);
    macros.SetItemIndex(0);
    form.Get<TEdit>("TestKeyboardName").SetText("Cockpit pad");
    form.Get<TEdit>("TestScanCode").SetText("71  (g) down");
    form.Get<TEdit>("NameEdit").SetText("Gear toggle");
    form.Get<TEdit>("EditKeyboardName").SetText("Cockpit pad");
    form.Get<TEdit>("EditScanCode").SetText("71  (g)");
    form.Get<TRadioButton>("KeyboardRB").SetChecked(true);
    form.Get<TEdit>("SequenceEdit").SetText("g");
    auto& events = form.Get<TComboBox>("SimconnectCB");
    for (const char* name : {"", "GEAR_TOGGLE", "FLAPS_UP", "FLAPS_DOWN", "AP_MASTER"})
        events.Items().Add(name);
    events.SetItemIndex(0);
    form.Get<TImage>("MacroErrImage").SetVisible(false);
    form.Get<TLabel>("Label18").SetCaption("Compiled");
    form.Get<TRichEdit>("MacroScriptRichEdit").SetText("Keymesh.SendSequence \"g\"\r\nKeymesh.Log \"gear\"");
    form.Get<TImage>("RoutinesErrImage").SetVisible(false);
    form.Get<TLabel>("Label17").SetCaption("Compiled");
    form.Get<TRichEdit>("RoutinesEdit").SetText("Sub Hello\r\n  MsgBox \"Hello\"\r\nEnd Sub");
    form.Get<TRichEdit>("TestRichEdit").SetText("Hello");

    form.Get<TEdit>("EditX").SetText("512");
    form.Get<TEdit>("EditY").SetText("384");
    form.Get<TMemo>("WindowTitlesMemo").SetText("Keymesh\r\nNotepad\r\nProgram Manager");
    auto& grid = form.Get<TStringGrid>("GameAxisStringGrid");
    grid.SetSize(2, 4);
    grid.SetCell(0, 0, "Axis");
    grid.SetCell(1, 0, "Joystick");
    const char* axes[] = {"X", "Y", "Z"};
    for (int row = 1; row < 4; ++row) {
        grid.SetCell(0, row, axes[row - 1]);
        grid.SetCell(1, row, std::to_string(row * 1000));
    }
    auto& log = form.Get<TMemo>("ErrorLogMemo");
    log.Lines().Insert(0, "12:34:56.789 Macro1 line 2: Type mismatch");
    log.Lines().Insert(0, "12:35:01.004 Unknown device Joystick 2");

    form.Get<TComboBox>("LangComboBox").Items().Add("English");
    form.Get<TComboBox>("LangComboBox").SetItemIndex(0);
    form.Get<TCheckBox>("ShowBufferChkB").SetChecked(true);
    form.Get<TEdit>("ProcBeginEdit").SetText("Sub %s");
    form.Get<TEdit>("ProcEndEdit").SetText("End Sub");
    form.Get<TLabel>("VersionLabel").SetCaption("2.0");
    form.Get<TRichEdit>("RichEdit1")
        .SetRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 {\\b Keymesh help}\\par "
                "Choose a device and a key, then what the key should do.\\par}");

    auto& status = form.Get<TStatusBar>("StatusBar");
    status.SetPanelText(0, "SimConnect not available");
    status.SetPanelText(1, "Not compiled");
    status.SetPanelTextColor(1, clRed);
    status.SetPanelText(2, "SimConnect.dll NOT FOUND");
    status.SetPanelText(3, "keymesh.xml");
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<int> numbers;
    bool splash = false;
    bool gameDialog = false;
    bool mouseDialog = false;
    for (int i = 1; i < count; ++i) {
        if (lstrcmpiW(args[i], L"splash") == 0)
            splash = true;
        else if (lstrcmpiW(args[i], L"gamedialog") == 0)
            gameDialog = true;
        else if (lstrcmpiW(args[i], L"mousedialog") == 0)
            mouseDialog = true;
        else
            numbers.push_back(_wtoi(args[i]));
    }
    LocalFree(args);

    TForm form("KeymeshForm");
    BuildMainForm(form);
    FillSamples(form);
    const int page = numbers.empty() ? 1 : numbers[0];
    const int sub = numbers.size() > 1 ? numbers[1] : 0;
    form.Get<TPageControl>("PageControl1").SetActivePageIndex(page);
    form.Get<TPageControl>("PageControl2").SetActivePageIndex(sub);
    form.Get<TPageControl>("PageControl3").SetActivePageIndex(sub);
    form.Get<TAction>("FileExit").OnExecute = [&form] { form.Close(); };

    km::win32::ui::SetApplicationTitle("Keymesh for FS");
    km::win32::ui::FormHost host(form);
    form.Get<TPanel>("SplashPanel").SetVisible(splash);
    form.Show();
    if (gameDialog || mouseDialog) {
        PreviewDialogs dialogs;
        km::TGameTriggerForm game(dialogs);
        km::TMouseTriggerForm mouse(dialogs);
        km::win32::ui::ModalHost modal(host.Handle());
        km::TKeyboardMacro scanned;
        scanned.ButtonIndex = 2;
        km::TInputEvent event;
        event.Kind = km::EventKindMouse;
        event.Msg = km::msg::RButtonUp;
        game.LoadMacro(scanned, "Joystick - HOTAS Warthog", numbers.empty() ? 12 : numbers[0]);
        mouse.Prepare("Mouse1", event);
        modal.ShowModal(gameDialog ? game.View() : mouse.View());
        modal.Release(game.View());
        modal.Release(mouse.View());
        form.Close();
        return 0;
    }
    return km::win32::ui::RunMessageLoop();
}
