// Shows the main window's layout with sample content, without any of the program's logic.
//   formpreview.exe [page [sub-page]] [splash] [lang=NAME]
//   formpreview.exe gamedialog [buttons] | mousedialog | conflictbox [lang=NAME]   a dialog over the window
//   formpreview.exe fitcheck [lang=NAME]   writes textfit.txt: every caption that its control cuts off
// page: index of the PageControl1 page (default 1, Macros); sub-page: page of PageControl2 on the Macros
// page, of PageControl3 on the Script tools page; "splash" also shows the scan splash panel. lang=NAME
// reads lang\NAME.lng beside formpreview.exe, as the program does.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "input/RawInputDevices.h"
#include "model/Macro.h"
#include "base/LocalizedMessageDlg.h"
#include "platform/Dialogs.h"
#include "ui/Localizer.h"
#include "ui/MainWindowLayout.h"
#include "ui/pages/TriggerScan.h"
#include "ui/dialogs/GameTriggerForm.h"
#include "ui/dialogs/MouseTriggerForm.h"
#include "ui/toolkit/Toolkit.h"
#include "win32/ui/FormHost.h"
#include "win32/ui/MessageLoop.h"
#include "win32/ui/Win32ModalHost.h"
#include "win32/Win32Dialogs.h"
#include "win32/Win32FileSystem.h"
#include "win32/TextConversion.h"

using namespace km::ui;

namespace {

// The dialogs that the trigger forms receive in the preview: messages are dropped, errors appear
// in a plain message box, file prompts return nothing, and message dialogs answer their default
// button without being shown.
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

// Runs after BuildMainForm, because every Get looks up, by name, a control that BuildMainForm
// created.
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
    // The empty first entry gives the combo box a blank choice, and SetItemIndex(0) selects it.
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
    // SetCell takes column then row here, so this is two columns by four rows: row 0 holds the
    // headings and rows 1 to 3 hold X, Y, Z with 1000, 2000, 3000.
    grid.SetSize(2, 4);
    grid.SetCell(0, 0, "Axis");
    grid.SetCell(1, 0, "Joystick");
    const char* axes[] = {"X", "Y", "Z"};
    for (int row = 1; row < 4; ++row) {
        grid.SetCell(0, row, axes[row - 1]);
        grid.SetCell(1, row, std::to_string(row * 1000));
    }
    auto& log = form.Get<TMemo>("ErrorLogMemo");
    // Each line is inserted at the top, so the line added last is shown first.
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
    // Only panel 1 is coloured; the other panels keep their default text colour.
    status.SetPanelTextColor(1, clRed);
    status.SetPanelText(2, "SimConnect.dll NOT FOUND");
    status.SetPanelText(3, "keymesh.xml");
}

// The room a control's caption needs beside its text, in pixels.
int Chrome(const TControl& control) {
    // The result is subtracted from the client width to get the room for the text, then added back
    // when a fault is reported. Example: a check-mark width of 13 gives 19.
    switch (control.Kind()) {
    case ComponentKind::CheckBox:
    case ComponentKind::RadioButton:
        return GetSystemMetrics(SM_CXMENUCHECK) + 6;
    case ComponentKind::Button:
        return 8;
    case ComponentKind::GroupBox:
        return 16;
    default:
        return 0;
    }
}

// Captions that their native control cuts off, one line each ("Form/Name: needs W, has H").
void CheckFit(const km::win32::ui::FormHost& host, TControl& parent, std::vector<std::string>& faults) {
    // Children are checked first and regardless of the parent's kind, so captioned controls nested
    // inside panels or pages are reached.
    for (TControl* control : parent.Controls()) {
        CheckFit(host, *control, faults);
        const ComponentKind kind = control->Kind();
        if (kind != ComponentKind::Label && kind != ComponentKind::CheckBox &&
            kind != ComponentKind::RadioButton && kind != ComponentKind::Button &&
            kind != ComponentKind::GroupBox)
            continue;
        HWND hwnd = host.WindowOf(*control);
        // Hidden windows are skipped, so only the controls on the currently shown pages count; the
        // caller switches pages to reach the rest.
        if (hwnd == nullptr || !IsWindowVisible(hwnd) || control->Caption().empty())
            continue;
        RECT client{};
        GetClientRect(hwnd, &client);
        HDC dc = GetDC(hwnd);
        // Measures with the control's own font; the previous font is put back before the DC is
        // released.
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)));
        const std::wstring text = km::win32::Utf8ToWide(control->Caption());
        const int room = client.right - Chrome(*control);
        // A width of at least 1 keeps the word-break measurement working even when the chrome is
        // wider than the client area.
        RECT need{0, 0, std::max(room, 1), 0};
        // Labels wrap within their width; the rest hold one line.
        const UINT flags = kind == ComponentKind::Label ? DT_WORDBREAK : DT_SINGLELINE;
        // DT_CALCRECT measures without drawing. For labels it keeps the width and sets the bottom;
        // for single-line kinds it sets the right edge to the text width. Only labels treat an
        // ampersand as a plain character.
        DrawTextW(dc, text.c_str(), -1, &need,
                  flags | DT_CALCRECT | (kind == ComponentKind::Label ? DT_NOPREFIX : 0));
        SelectObject(dc, old);
        ReleaseDC(hwnd, dc);
        // A single word wider than the room can push a label's right edge past it, so labels are
        // checked both for width and for height.
        const bool wide = need.right > room;
        const bool tall = kind == ComponentKind::Label && need.bottom > client.bottom;
        if (wide || tall)
            faults.push_back(control->Name() + " \"" + control->Caption() + "\": needs " +
                             std::to_string(need.right + Chrome(*control)) + "x" +
                             std::to_string(need.bottom) + ", has " + std::to_string(client.right) + "x" +
                             std::to_string(client.bottom));
    }
}

// Visits each PageControl1 page four times: PageControl3 gets 0 to 3 and PageControl2 gets 0, 1,
// 0, 1. Repeated visits report the same faults again, and the caller removes the duplicates.
void ForEachPageCombination(TForm& form, const std::function<void()>& visit) {
    auto& pages = form.Get<TPageControl>("PageControl1");
    for (int page = 0; page < pages.PageCount(); ++page)
        for (int sub = 0; sub < 4; ++sub) {
            pages.SetActivePageIndex(page);
            form.Get<TPageControl>("PageControl2").SetActivePageIndex(sub % 2);
            form.Get<TPageControl>("PageControl3").SetActivePageIndex(sub);
            visit();
        }
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<int> numbers;
    bool splash = false;
    bool gameDialog = false;
    bool mouseDialog = false;
    bool conflictBox = false;
    bool fitCheck = false;
    std::string language;
    // Index 0 is the program path. Any argument that is not recognised becomes a number through
    // _wtoi, so a non-numeric word counts as 0.
    for (int i = 1; i < count; ++i) {
        if (wcsncmp(args[i], L"lang=", 5) == 0)
            language = km::win32::WideToUtf8(args[i] + 5);
        else if (lstrcmpiW(args[i], L"conflictbox") == 0)
            conflictBox = true;
        else if (lstrcmpiW(args[i], L"fitcheck") == 0)
            fitCheck = true;
        else if (lstrcmpiW(args[i], L"splash") == 0)
            splash = true;
        else if (lstrcmpiW(args[i], L"gamedialog") == 0)
            gameDialog = true;
        else if (lstrcmpiW(args[i], L"mousedialog") == 0)
            mouseDialog = true;
        else
            numbers.push_back(_wtoi(args[i]));
    }
    // language has already been copied into a std::string, so the argument array can be freed
    // here.
    LocalFree(args);

    km::win32::Win32FileSystem files;
    TLocalizer localizer(files);
    localizer.SetLanguage(language);
    km::TTexts texts;
    texts.LoadDefaults();
    km::TTexts extraTexts = km::MakeMessageDialogTexts();
    // Without lang= the built-in default texts stay as they are.
    if (!language.empty()) {
        localizer.ApplyTexts(texts);
        localizer.ApplyTexts(extraTexts);
    }

    TForm form("KeymeshForm");
    BuildMainForm(form);
    FillSamples(form);
    if (!language.empty())
        localizer.ApplyToForm(form, MainWindowMap());
    // The page defaults to 1 and the sub-page to 0. The same sub index goes to both PageControl2
    // and PageControl3.
    const int page = numbers.empty() ? 1 : numbers[0];
    const int sub = numbers.size() > 1 ? numbers[1] : 0;
    form.Get<TPageControl>("PageControl1").SetActivePageIndex(page);
    form.Get<TPageControl>("PageControl2").SetActivePageIndex(sub);
    form.Get<TPageControl>("PageControl3").SetActivePageIndex(sub);
    // File > Exit closes the form, which ends the message loop in the plain preview.
    form.Get<TAction>("FileExit").OnExecute = [&form] { form.Close(); };

    km::win32::ui::SetApplicationTitle("Keymesh for FS");
    km::win32::ui::FormHost host(form);
    form.Get<TPanel>("SplashPanel").SetVisible(splash);
    form.Show();
    // Shows the warning with Abort, Retry and Ignore buttons, Ignore as the default, owned by the
    // main window. The program then returns 0 without entering the message loop.
    if (conflictBox) {
        km::win32::Win32Dialogs dialogs;
        dialogs.SetOwner(reinterpret_cast<km::WindowHandle>(host.Handle()));
        km::LocalizedMessageDlg(
            dialogs, texts, extraTexts, km::TTriggerScan::AlreadyUsedText(texts, "Gear toggle"),
            km::MessageKind::Warning,
            {km::MessageButton::Abort, km::MessageButton::Retry, km::MessageButton::Ignore},
            km::MessageButton::Ignore);
        form.Close();
        return 0;
    }
    // Both trigger dialogs are built in all three modes, so fitcheck can measure their captions
    // too.
    if (gameDialog || mouseDialog || fitCheck) {
        PreviewDialogs dialogs;
        km::TGameTriggerForm game(dialogs);
        km::TMouseTriggerForm mouse(dialogs);
        if (!language.empty()) {
            localizer.ApplyToForm(game.View(), GameDialogMap());
            localizer.ApplyToForm(mouse.View(), MouseDialogMap());
        }
        km::win32::ui::Win32ModalHost modal(host.Handle());
        // A scanned macro with ButtonIndex 2 and a right-button-up mouse event give the dialogs
        // something to show.
        km::TKeyboardMacro scanned;
        scanned.ButtonIndex = 2;
        km::TInputEvent event;
        event.Kind = km::EventKindMouse;
        event.Msg = km::msg::RButtonUp;
        game.ButtonText = texts["Button"];
        game.DownText = texts["Down"];
        game.UpText = texts["Up"];
        // The first number also selects the PageControl1 page, so "gamedialog 5" passes 5 here and
        // shows page 5 behind the dialog. The default is 12.
        game.LoadMacro(scanned, "Joystick - HOTAS Warthog", numbers.empty() ? 12 : numbers[0]);
        mouse.Prepare("Mouse1", event);
        if (fitCheck) {
            std::vector<std::string> faults;
            ForEachPageCombination(form, [&] { CheckFit(host, form, faults); });
            // Each dialog gets its own host, owned by the main window, and is shown only while it
            // is being measured.
            for (TForm* dialog : {&game.View(), &mouse.View()}) {
                km::win32::ui::FormHost dialogHost(*dialog, host.Handle());
                dialogHost.QuitOnDestroy = false;
                dialog->Show();
                CheckFit(dialogHost, *dialog, faults);
                dialog->Hide();
            }
            // Sorting and then removing duplicates drops the repeats from ForEachPageCombination
            // and gives a stable line order.
            std::sort(faults.begin(), faults.end());
            faults.erase(std::unique(faults.begin(), faults.end()), faults.end());
            // Binary mode writes each "\n" as it is, without turning it into CR LF.
            std::ofstream report("textfit.txt", std::ios::binary);
            for (const auto& fault : faults)
                report << fault << "\n";
            form.Close();
            // The exit code is the number of cut-off captions, so 0 means every caption fits.
            return static_cast<int>(faults.size());
        }
        // gamedialog shows the game dialog; otherwise mousedialog reached this point and the mouse
        // dialog is shown. Both views are released afterwards.
        modal.ShowModal(gameDialog ? game.View() : mouse.View());
        modal.Release(game.View());
        modal.Release(mouse.View());
        form.Close();
        return 0;
    }
    return km::win32::ui::RunMessageLoop();
}
