/*
 * Builds the main window's control tree in code and gives each control its default caption.
 * BuildMainForm creates the actions first, then the toolbar and status bar, then the page control
 * whose seven pages are filled by one builder each, and last the splash panel, timers and tray
 * icon. The helpers create a named child, set its bounds, alignment, anchors or caption and return
 * it, so calls nest. Names are part of the contract: the Macros page fetches its toolbar actions
 * by name, and the language maps find controls by these same names, so renaming one here breaks
 * its translation.
 */
#include "ui/MainWindowLayout.h"

#include "ui/toolkit/Toolkit.h"

namespace km::ui {

namespace {

// The Macros page's narrowest field, the SimConnect parameters, keeps room for a few values; the
// editor's rows down to "change layer" fit in the height.
constexpr int kMinimumClientWidth = 764;
constexpr int kMinimumClientHeight = 536;

// Heights of one line of the common controls at the default GUI font.
constexpr int kEditHeight = 21;
constexpr int kButtonHeight = 25;
constexpr int kCheckHeight = 20;
constexpr int kLabelHeight = 16;
// A label beside an edit sits this much lower, so that the texts share a base line.
constexpr int kLabelDrop = 3;

// Adds a child under the given name with fixed bounds; callers pass width 0 for controls that
// Stretch then widens to the parent's edge.
template <class T>
T& Place(TControl& parent, std::string name, int left, int top, int width, int height) {
    T& control = parent.Add<T>(std::move(name));
    control.SetBounds(left, top, width, height);
    return control;
}

// Size goes to both width and height: with top or bottom alignment only the height counts, and
// with left or right only the width, so one number serves both cases; client alignment fills the
// rest and takes 0.
template <class T>
T& Aligned(TControl& parent, std::string name, TAlign align, int size, TSpacing margins = {}) {
    T& control = parent.Add<T>(std::move(name));
    control.SetAlign(align);
    control.SetSize(size, size);
    control.SetMargins(margins);
    return control;
}

// Stretches a control to `gap` pixels from its parent's right edge.
template <class T>
T& Stretch(T& control, int gap) {
    // The margins are replaced as a whole, so only the right gap remains; left and top come from
    // the bounds.
    control.SetAnchors(akLeft | akTop | akRight);
    control.SetMargins({0, 0, gap, 0});
    return control;
}

// Keeps a control of its own width `gap` pixels from its parent's right edge.
template <class T>
T& PinRight(T& control, int gap) {
    // Callers pass left 0, and the right anchor with its margin sets the place; for example, a
    // 26-wide button at gap 8 spans the last 34 pixels.
    control.SetAnchors(akRight | akTop);
    control.SetMargins({0, 0, gap, 0});
    return control;
}

// Every label is one line high (kLabelHeight); only its width varies.
TLabel& Label(TControl& parent, std::string name, const std::string& caption, int left, int top, int width) {
    auto& label = Place<TLabel>(parent, std::move(name), left, top, width, kLabelHeight);
    label.SetCaption(caption);
    return label;
}

template <class T>
T& Captioned(TControl& parent, std::string name, const std::string& caption, int left, int top, int width,
             int height) {
    auto& control = Place<T>(parent, std::move(name), left, top, width, height);
    control.SetCaption(caption);
    return control;
}

TEdit& Edit(TControl& parent, std::string name, int left, int top, int width) {
    return Place<TEdit>(parent, std::move(name), left, top, width, kEditHeight);
}

TTabSheet& Sheet(TPageControl& pages, std::string name, const std::string& caption) {
    auto& sheet = pages.Add<TTabSheet>(std::move(name));
    sheet.SetCaption(caption);
    return sheet;
}

TGroupBox& Group(TControl& parent, std::string name, const std::string& caption, TAlign align, int size,
                 TSpacing margins) {
    auto& group = Aligned<TGroupBox>(parent, std::move(name), align, size, margins);
    group.SetCaption(caption);
    return group;
}

// Word wrap is off so that long script lines stay whole; the 4-pixel bottom margin keeps the
// editor off the compile bar, which the caller adds first.
TRichEdit& CodeEditor(TControl& parent, std::string name) {
    auto& editor = Aligned<TRichEdit>(parent, std::move(name), TAlign::Client, 0, {0, 0, 0, 4});
    editor.SetFont({0, false, true, clDefault});
    editor.SetWordWrap(false);
    return editor;
}

// The hint defaults to empty; only FileExit passes one.
TAction& Action(TForm& form, std::string name, const std::string& caption, const std::string& hint = {}) {
    auto& action = form.Add<TAction>(std::move(name));
    action.SetCaption(caption);
    action.SetHint(hint);
    return action;
}

// Compile button, status picture pair, status text and caret position under a code editor.
void CompileBar(TControl& parent, const std::string& prefix, std::string compile, std::string test,
                std::string ok, std::string err, std::string status, std::string caret) {
    // A 29-pixel bottom-aligned panel with buttons at top 4 and 25 high. With a test button, left
    // reaches 192, so the pictures sit at 198 and the status text at 220; without one they move to
    // 102 and 124.
    auto& bar = Aligned<TPanel>(parent, prefix + "Bar", TAlign::Bottom, 29);
    // Room around the longest translation of "Compile" ("Kompilieren").
    constexpr int buttonWidth = 90;
    int left = 0;
    Captioned<TButton>(bar, std::move(compile), "Compile", left, 4, buttonWidth, kButtonHeight);
    left += buttonWidth + 6;
    if (!test.empty()) {
        Captioned<TButton>(bar, std::move(test), "Test", left, 4, buttonWidth, kButtonHeight);
        left += buttonWidth + 6;
    }
    // Both pictures take the same 16 by 16 spot.
    Place<TImage>(bar, std::move(ok), left + 6, 8, 16, 16).SetPicture(TPicture::Ok);
    Place<TImage>(bar, std::move(err), left + 6, 8, 16, 16).SetPicture(TPicture::Error);
    // "Not compiled" in its longest translation, clear of the caret position at the smallest size.
    Label(bar, std::move(status), "", left + 28, 9, 120);
    // With left at 0 and pinned, the caret position stays at the bar's right edge at any width.
    PinRight(Label(bar, std::move(caret), "1:1", 0, 9, 60), 0);
}

void BuildDevicesPage(TPageControl& pages) {
    auto& sheet = Sheet(pages, "TabSheet1", "Devices");
    auto& list = Aligned<TListView>(sheet, "ListView1", TAlign::Client, 0, {8, 8, 8, 8});
    list.AddColumn("Name", 100);
    list.AddColumn("Type", 100);
    list.AddColumn("System ID", 0, true);
    list.SetReadOnly(false);
}

void BuildActionPages(TGroupBox& box) {
    auto& pages = Aligned<TPageControl>(box, "PageControl2", TAlign::Client, 0);

    // One row per action: its radio button, then what the action needs.
    auto& predefined = Sheet(pages, "PredefinedActionTS", "Predefined");
    // The radio buttons' column holds the longest translation of their captions.
    constexpr int kRadioWidth = 270;
    // Fields begin at 282, 4 pixels right of the radio column that spans 8 to 278.
    constexpr int kField = 8 + kRadioWidth + 4;
    // Rows 28 apart: six actions fit the page at the window's smallest size.
    Captioned<TRadioButton>(predefined, "KeyboardRB", "send keyboard sequence", 8, 8, kRadioWidth,
                            kCheckHeight);
    // Rows without a trailing item stretch to 8 pixels from the edge.
    Stretch(Edit(predefined, "SequenceEdit", kField, 8, 0), 8);
    Captioned<TRadioButton>(predefined, "SimConnectRB", "send Simconnect event (FSX)", 8, 36, kRadioWidth,
                            kCheckHeight);
    auto& events = Stretch(Place<TComboBox>(predefined, "SimconnectCB", kField, 36, 0, kEditHeight), 8);
    events.SetStyle(TComboStyle::DropDownList);
    events.SetSorted(true);
    // Indented under the SimConnect radio to 26, and 18 narrower, so it ends at 278 like the radio
    // column.
    Captioned<TCheckBox>(predefined, "SCTextChB", "With text notification", 26, 64, kRadioWidth - 18,
                         kCheckHeight);
    Label(predefined, "Label13", "Params:", kField, 64 + kLabelDrop, 80);
    // The edit starts at 364, 2 pixels after the 80-wide label, and stops 40 from the edge, 6
    // pixels short of the counter pinned there.
    Stretch(Edit(predefined, "SCParamsEdit", kField + 82, 64, 0), 40);
    PinRight(Label(predefined, "SCParCounLabel", "0", 0, 64 + kLabelDrop, 26), 8);
    Captioned<TRadioButton>(predefined, "SysCommandRB", "run application", 8, 92, kRadioWidth, kCheckHeight);
    Stretch(Edit(predefined, "CommandEdit", kField, 92, 0), 40);
    // Top 91 and height 23 put the button one pixel above and below the edit at 92, which is 21
    // high.
    PinRight(Captioned<TButton>(predefined, "FileOpenButton", "...", 0, 91, 26, 23), 8);
    // No field follows this radio, so it stretches to give its long caption the whole width.
    Stretch(Captioned<TRadioButton>(predefined, "SendToBufferRB", "send to buffer (keyboard macros only)", 8,
                                    120, 0, kCheckHeight),
            8);
    Captioned<TRadioButton>(predefined, "ChangeLayerRB", "change layer", 8, 148, kRadioWidth, kCheckHeight);
    Stretch(Edit(predefined, "LayerCommandEdit", kField, 148, 0), 8);

    auto& scripted = Sheet(pages, "ScriptedActionTS", "Scripted");
    // Padding leaves the bottom open, so the compile bar sits flush on the sheet's bottom edge.
    scripted.SetPadding({4, 4, 4, 0});
    CompileBar(scripted, "Macro", "CheckMacroScriptB", "TestMacroScriptB", "MacroOkImage", "MacroErrImage",
               "Label18", "Label24");
    CodeEditor(scripted, "MacroScriptRichEdit");
}

// Must run after BuildMainForm has created the actions, since the toolbar fetches three of them by
// name.
void BuildMacrosPage(TForm& form, TPageControl& pages) {
    auto& sheet = Sheet(pages, "TabSheet2", "Macros");

    // Wide enough for the longest translation of the three tool buttons.
    auto& left = Aligned<TPanel>(sheet, "MacrosPanel", TAlign::Left, 220, {8, 8, 0, 8});
    auto& tools = Aligned<TToolBar>(left, "ActionToolBar1", TAlign::Top, 26);
    tools.AddButton(form.Get<TAction>("NewMacroAction"));
    tools.AddButton(form.Get<TAction>("DeleteMacroAction"));
    tools.AddButton(form.Get<TAction>("FindAction"));
    Aligned<TListBox>(left, "MacrosLB", TAlign::Client, 0, {0, 4, 0, 0});

    auto& right = Aligned<TPanel>(sheet, "EditorPanel", TAlign::Client, 0, {8, 8, 8, 8});
    // Labels are as wide as their longest translation.
    constexpr int kLabelWidth = 82;
    // Fields start at 96; each row's offsets below count from there.
    constexpr int kField = 10 + kLabelWidth + 4;
    // Rows 28 apart, so that the action page below keeps the room of its six rows.
    auto& test = Group(right, "GroupBox1", " Test area - last input event ", TAlign::Top, 82, {});
    Label(test, "Label1", "Device:", 10, 24 + kLabelDrop, kLabelWidth);
    Edit(test, "TestKeyboardName", kField, 24, 170).SetEnabled(false);
    // The Event label at 276 starts 10 pixels after the device edit, which ends at 266; its edit
    // starts at 356, 2 pixels past the label.
    Label(test, "Label2", "Event:", kField + 180, 24 + kLabelDrop, 78);
    Stretch(Edit(test, "TestScanCode", kField + 260, 24, 0), 10).SetEnabled(false);
    Label(test, "ProgramLabel", "Program:", 10, 52 + kLabelDrop, kLabelWidth);
    Stretch(Edit(test, "TestProgramName", kField, 52, 0), 10).SetEnabled(false);

    auto& editor = Group(right, "GroupBox2", " Edit Macro ", TAlign::Client, 0, {0, 6, 0, 0});
    Label(editor, "Label3", "Name:", 10, 24 + kLabelDrop, kLabelWidth);
    Stretch(Edit(editor, "NameEdit", kField, 24, 0), 10);
    // One pixel lower than the other labels because the Scan button beside it starts at 50 and is
    // 25 high.
    Label(editor, "Label4", "Trigger:", 10, 52 + kLabelDrop + 1, kLabelWidth);
    Captioned<TButton>(editor, "SetButton", "Scan", kField, 50, 75, kButtonHeight);
    // Starts at 178, 7 pixels after the Scan button; the scan code edit follows at 334, 6 pixels
    // after this one.
    Edit(editor, "EditKeyboardName", kField + 82, 52, 150).SetEnabled(false);
    Stretch(Edit(editor, "EditScanCode", kField + 238, 52, 0), 10).SetEnabled(false);
    Label(editor, "LayerLabel", "Layer:", 10, 80 + kLabelDrop, kLabelWidth);
    Place<TComboBox>(editor, "LayerCB", kField, 80, 104, kEditHeight);
    // As wide as "Nur in Programmen:".
    Label(editor, "ProgramsLabel", "Only in programs:", kField + 112, 80 + kLabelDrop, 128);
    // Gap 40 keeps the edit 4 pixels clear of the 26-wide button pinned 10 from the edge.
    Stretch(Edit(editor, "ProgramsEdit", kField + 242, 80, 0), 40);
    PinRight(Captioned<TButton>(editor, "ProgramsButton", "...", 0, 79, 26, 23), 10);

    // Created with no size: anchored on all four sides with right and bottom margins of 8, it
    // spans from top 110, below the layer row, and grows with the editor group.
    auto& action = Captioned<TGroupBox>(editor, "ActionGB", " Action ", 8, 110, 0, 0);
    action.SetAnchors(akLeft | akTop | akRight | akBottom);
    action.SetMargins({0, 0, 8, 8});
    BuildActionPages(action);
}

void BuildScriptPage(TPageControl& pages) {
    auto& sheet = Sheet(pages, "TabSheet3", "Script");
    // The test group keeps 150 pixels at the bottom; the client-aligned routines group fills the
    // space above it.
    auto& test = Group(sheet, "ScriptTestGroupBox", " Script test ", TAlign::Bottom, 150, {8, 0, 8, 8});
    auto& code = Captioned<TRichEdit>(test, "TestRichEdit", "", 10, 20, 0, 0);
    code.SetAnchors(akLeft | akTop | akRight | akBottom);
    // Right margin 96 leaves room for the 75-wide Test button pinned 10 from the edge, with 11
    // pixels between them.
    code.SetMargins({0, 0, 96, 8});
    code.SetFont({0, false, true, clDefault});
    code.SetWordWrap(false);
    PinRight(Captioned<TButton>(test, "ScriptTestButton", "Test", 0, 20, 75, kButtonHeight), 10);

    auto& routines = Group(sheet, "RoutinesGroupBox", " Routines ", TAlign::Client, 0, {8, 8, 8, 8});
    // An empty test name leaves the routines bar without a Test button.
    CompileBar(routines, "Routines", "LoadRoutinesButton", {}, "RoutinesOKImage", "RoutinesErrImage",
               "Label17", "Label25");
    CodeEditor(routines, "RoutinesEdit");
}

void BuildScriptToolsPage(TPageControl& pages) {
    auto& sheet = Sheet(pages, "ScriptToolsTabSheet", " Script tools ");
    auto& tools = Aligned<TPageControl>(sheet, "PageControl3", TAlign::Client, 0, {8, 8, 8, 8});

    auto& mouse = Sheet(tools, "TSMouseCoordinates", "Mouse coordinates");
    Label(mouse, "Label19", "X:", 16, 16 + kLabelDrop, 20);
    Edit(mouse, "EditX", 40, 16, 80).SetReadOnly(true);
    Label(mouse, "Label20", "Y:", 16, 46 + kLabelDrop, 20);
    Edit(mouse, "EditY", 40, 46, 80).SetReadOnly(true);

    auto& titles = Sheet(tools, "TSWindowTitles", "Window titles");
    Aligned<TMemo>(titles, "WindowTitlesMemo", TAlign::Client, 0, {8, 8, 8, 8}).SetReadOnly(true);

    auto& axes = Sheet(tools, "TSGameAxis", "Game axis");
    // 2 x 2 until the game device manager fills it: stays so when DirectInput is not available.
    Aligned<TStringGrid>(axes, "GameAxisStringGrid", TAlign::Client, 0, {8, 8, 8, 8}).SetSize(2, 2);

    auto& log = Sheet(tools, "TSErrorLog", "Error log");
    Aligned<TMemo>(log, "ErrorLogMemo", TAlign::Client, 0, {8, 8, 8, 8}).SetReadOnly(true);
}

void BuildSettingsPage(TPageControl& pages) {
    auto& sheet = Sheet(pages, "SettingsTabSheet", "Settings");

    // One column of labels as wide as their longest translation, the fields after it.
    constexpr int kLabelWidth = 165;
    // Fields start at 180, 5 pixels after the 165-wide labels.
    constexpr int kField = 10 + kLabelWidth + 5;
    // Height 184 holds the last row, the edit at 152, which ends at 173.
    auto& general = Group(sheet, "GeneralGroupBox", " General ", TAlign::Top, 184, {8, 8, 8, 0});
    Label(general, "Label15", "Language:", 10, 24 + kLabelDrop, kLabelWidth);
    Place<TComboBox>(general, "LangComboBox", kField, 24, 160, kEditHeight)
        .SetStyle(TComboStyle::DropDownList);
    Captioned<TCheckBox>(general, "MinimizeToTrayCB", "Minimize to tray", 10, 54, 350, kCheckHeight);
    Captioned<TCheckBox>(general, "StartMinimizedCB", "Start minimized", 10, 78, 350, kCheckHeight);
    Captioned<TCheckBox>(general, "StartWithWindowsCB", "Start with Windows", 10, 102, 350, kCheckHeight);
    Captioned<TCheckBox>(general, "ShowBufferChkB", "Show buffer content", 10, 126, 350, kCheckHeight);
    Label(general, "Label23", "Buffer reset in [ms]:", 10, 152 + kLabelDrop, kLabelWidth);
    Edit(general, "BufferResetTOEdit", kField, 152, 80).SetText("0");

    // Height 142: its last row, at 108, ends at 129.
    auto& script = Group(sheet, "GroupBox5", " Script ", TAlign::Top, 142, {8, 8, 8, 0});
    Label(script, "Label16", "Script language:", 10, 24 + kLabelDrop, kLabelWidth);
    auto& language = Place<TComboBox>(script, "ScriptLanguageCB", kField, 24, 120, kEditHeight);
    language.Items().Add("VBScript");
    language.Items().Add("JScript");
    // The text starts as the first of the two items.
    language.SetText("VBScript");
    Label(script, "Label5", "Procedure begin", 10, 52 + kLabelDrop, kLabelWidth);
    Stretch(Edit(script, "ProcBeginEdit", kField, 52, 0), 10);
    Label(script, "Label22", "Procedure end", 10, 80 + kLabelDrop, kLabelWidth);
    Stretch(Edit(script, "ProcEndEdit", kField, 80, 0), 10);
    Label(script, "Label21", "Script timeout:", 10, 108 + kLabelDrop, kLabelWidth);
    Edit(script, "ScriptTimeOutEdit", kField, 108, 60).SetText("10");
    // At 260, 20 pixels after the 60-wide timeout edit.
    Captioned<TCheckBox>(script, "AllowScriptGUICheckBox", "Allow script GUI", kField + 80, 108, 300,
                         kCheckHeight);

    auto& experimental =
        Group(sheet, "ExperimentalGroupBox", " Experimental ", TAlign::Top, 54, {8, 8, 8, 0});
    Stretch(Captioned<TCheckBox>(experimental, "XPLDuringCompilationCB",
                                 "X-Plane access while scripts compile", 10, 24, 0, kCheckHeight),
            10);
}

void BuildAboutPage(TPageControl& pages) {
    auto& sheet = Sheet(pages, "TabSheet4", "About");
    // The 32 by 32 icon sits at 24, with the title label beside it at 64, sharing its top and
    // height.
    Place<TImage>(sheet, "ProgramIcon", 24, 20, 32, 32).SetPicture(TPicture::ApplicationIcon);
    Captioned<TLabel>(sheet, "Label6", "Keymesh", 64, 20, 300, 32).SetFont({16, true, false, clDefault});
    const std::string description =
        "Turns the keys, buttons and axes of one particular keyboard, mouse or game "
        "controller into macros, while the same input on other devices keeps "
        "working as usual.";
    // Three lines: room for the longer translations of the description.
    Stretch(Captioned<TLabel>(sheet, "Label7", description, 24, 60, 0, 48), 24);
    // Values start at 124; the labels at 24 are 94 wide and end 6 pixels before them.
    constexpr int kValue = 124;
    Label(sheet, "Label8", "Author:", 24, 120, kValue - 30);
    Label(sheet, "Label10", "The Keymesh developers", kValue, 120, 300);
    Label(sheet, "Label9", "Homepage:", 24, 142, kValue - 30);
    // Set apart only by font colour and hand cursor; no click handling is attached here.
    auto& link = Label(sheet, "Label11", "https://keymesh.example.org/", kValue, 142, 300);
    link.SetFont({0, false, false, clLink});
    link.SetCursor(TCursor::Hand);
    Label(sheet, "Label12", "Version:", 24, 164, kValue - 30);
    Label(sheet, "VersionLabel", "", kValue, 164, 100);
    Stretch(Label(sheet, "Label14", "If Keymesh saves you time, you can support its further development:", 24,
                  200, 0),
            24);
    auto& donate = Captioned<TPanel>(sheet, "Panel3", "Support Keymesh", 24, 222, 160, 44);
    donate.SetBevel(true);
    donate.SetCursor(TCursor::Hand);
}

void BuildHelpPage(TPageControl& pages) {
    auto& sheet = Sheet(pages, "TabSheet5", "Help");
    Aligned<TRichEdit>(sheet, "RichEdit1", TAlign::Client, 0, {8, 8, 8, 8}).SetReadOnly(true);
}

} // namespace

void BuildMainForm(TForm& form) {
    form.SetCaption("Keymesh");
    // Starts at 800 by 600, above the minimum client size of 764 by 536.
    form.SetBounds(0, 0, 800, 600);
    // The Macros page's fields and the Settings page's groups need this much; below it they overlap.
    form.SetMinimumClientSize(kMinimumClientWidth, kMinimumClientHeight);

    // Actions come first because both toolbars fetch them by name, the Macros page's toolbar
    // inside BuildMacrosPage.
    Action(form, "StartEvent", "SimConnect");
    Action(form, "FileExit", "E&xit", "Exit|Quits the application");
    Action(form, "CompileAllAction", "Compile All");
    Action(form, "NewMacroAction", "&New");
    Action(form, "DeleteMacroAction", "&Delete");
    Action(form, "FindAction", "&Find");

    auto& tools = form.Add<TToolBar>("ActionToolBar");
    tools.AddButton(form.Get<TAction>("StartEvent"));
    tools.AddSeparator();
    tools.AddButton(form.Get<TAction>("FileExit"));
    tools.AddSeparator();
    tools.AddButton(form.Get<TAction>("CompileAllAction"));

    auto& status = form.Add<TStatusBar>("StatusBar");
    // The connection and library states in their longest translation, the configuration file, then the
    // keystroke buffer's content.
    for (int width : {180, 130, 215, 140, 0})
        status.AddPanel(width);

    auto& pages = Aligned<TPageControl>(form, "PageControl1", TAlign::Client, 0, {4, 4, 4, 4});
    BuildDevicesPage(pages);
    BuildMacrosPage(form, pages);
    BuildScriptPage(pages);
    BuildScriptToolsPage(pages);
    BuildSettingsPage(pages);
    BuildAboutPage(pages);
    BuildHelpPage(pages);
    // The Macros page is shown at start; it is looked up by name once all pages exist.
    pages.SetActivePage(&form.Get<TTabSheet>("TabSheet2"));

    // Over everything while a trigger is being scanned; created last so that it lies on top.
    auto& splash = Aligned<TPanel>(form, "SplashPanel", TAlign::Client, 0, {50, 50, 50, 50});
    splash.SetCaption("Press a key or perform mouse event");
    splash.SetBevel(true);
    splash.SetFont({14, true, false, clDefault});
    splash.SetVisible(false);

    // Both timers are created disabled, with 50 and 500 millisecond intervals; nothing here starts
    // them.
    auto& gameTick = form.Add<TTimer>("Timer1");
    gameTick.SetInterval(50);
    gameTick.SetEnabled(false);
    auto& toolsRefresh = form.Add<TTimer>("Timer2");
    toolsRefresh.SetInterval(500);
    toolsRefresh.SetEnabled(false);

    auto& tray = form.Add<TTrayIcon>("TrayIcon1");
    // The tray icon's hint is the same text as the window caption.
    tray.SetHint("Keymesh");
}

} // namespace km::ui
