// The main window's component tree: names, kinds and captions that the window logic and the language
// files rely on, and a layout in which nothing sticks out or overlaps.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ui/MainWindowLayout.h"
#include "ui/toolkit/Navigation.h"
#include "ui/toolkit/Toolkit.h"

using namespace km::ui;

namespace {

struct MainForm : ::testing::Test {
    // Named "KeymeshForm" with the default class name; the language-map test builds its form with
    // the class name given explicitly.
    TForm form{"KeymeshForm"};
    void SetUp() override { BuildMainForm(form); }

    // Returns the caption of controls and actions. Anything else, such as timers and the tray
    // icon, gives "?", which the table below expects for those components.
    std::string CaptionOf(const TComponent& c) {
        if (auto* control = dynamic_cast<const TControl*>(&c))
            return control->Caption();
        if (auto* action = dynamic_cast<const TAction*>(&c))
            return action->Caption();
        return "?";
    }
};

TEST_F(MainForm, EveryNameOfTheLanguageMapExists) {
    // The component names the language maps refer to; each one must be found on the built form.
    const char* names[] = {
        "SetButton",
        "TabSheet1",
        "TabSheet2",
        "GroupBox1",
        "Label1",
        "Label2",
        "GroupBox2",
        "Label3",
        "Label4",
        "ActionGB",
        "Label13",
        "KeyboardRB",
        "SimConnectRB",
        "SCTextChB",
        "SysCommandRB",
        "TabSheet4",
        "Label7",
        "Label8",
        "Label9",
        "Label12",
        "Label14",
        "Label15",
        "TabSheet5",
        "SplashPanel",
        "NewMacroAction",
        "DeleteMacroAction",
        "FileExit",
        "StartEvent",
        "MinimizeToTrayCB",
        "StartMinimizedCB",
        "StartWithWindowsCB",
        "TabSheet3",
        "Label16",
        "LoadRoutinesButton",
        "ScriptTestGroupBox",
        "RoutinesGroupBox",
        "ScriptTestButton",
        "TestMacroScriptB",
        "ScriptedActionTS",
        "PredefinedActionTS",
        "CheckMacroScriptB",
        "TSMouseCoordinates",
        "TSWindowTitles",
        "TSGameAxis",
        "TSErrorLog",
        "SettingsTabSheet",
        "GeneralGroupBox",
        "ScriptToolsTabSheet",
        "Label21",
        "AllowScriptGUICheckBox",
        "CompileAllAction",
        "GroupBox5",
        "Label5",
        "Label22",
        "SendToBufferRB",
        "Label23",
        "ShowBufferChkB",
        "FindAction",
    };
    for (const char* name : names)
        EXPECT_NE(form.FindComponent(name), nullptr) << name;
}

TEST_F(MainForm, ComponentsHaveTheirKindsAndCaptions) {
    // Edits, lists, images and similar controls are expected to have an empty caption.
    struct Case {
        const char* Name;
        ComponentKind Kind;
        const char* Caption;
    };
    const Case cases[] = {
        {"StartEvent", ComponentKind::Action, "SimConnect"},
        {"FileExit", ComponentKind::Action, "E&xit"},
        {"CompileAllAction", ComponentKind::Action, "Compile All"},
        {"NewMacroAction", ComponentKind::Action, "&New"},
        {"DeleteMacroAction", ComponentKind::Action, "&Delete"},
        {"FindAction", ComponentKind::Action, "&Find"},
        {"TabSheet1", ComponentKind::TabSheet, "Devices"},
        {"TabSheet2", ComponentKind::TabSheet, "Macros"},
        {"TabSheet3", ComponentKind::TabSheet, "Script"},
        {"ScriptToolsTabSheet", ComponentKind::TabSheet, " Script tools "},
        {"SettingsTabSheet", ComponentKind::TabSheet, "Settings"},
        {"TabSheet4", ComponentKind::TabSheet, "About"},
        {"TabSheet5", ComponentKind::TabSheet, "Help"},
        {"GroupBox1", ComponentKind::GroupBox, " Test area - last input event "},
        {"GroupBox2", ComponentKind::GroupBox, " Edit Macro "},
        {"ActionGB", ComponentKind::GroupBox, " Action "},
        {"Label1", ComponentKind::Label, "Device:"},
        {"Label2", ComponentKind::Label, "Event:"},
        {"TestKeyboardName", ComponentKind::Edit, ""},
        {"TestScanCode", ComponentKind::Edit, ""},
        {"NameEdit", ComponentKind::Edit, ""},
        {"SetButton", ComponentKind::Button, "Scan"},
        {"EditKeyboardName", ComponentKind::Edit, ""},
        {"EditScanCode", ComponentKind::Edit, ""},
        {"PredefinedActionTS", ComponentKind::TabSheet, "Predefined"},
        {"ScriptedActionTS", ComponentKind::TabSheet, "Scripted"},
        {"KeyboardRB", ComponentKind::RadioButton, "send keyboard sequence"},
        {"SequenceEdit", ComponentKind::Edit, ""},
        {"SimConnectRB", ComponentKind::RadioButton, "send Simconnect event (FSX)"},
        {"SimconnectCB", ComponentKind::ComboBox, ""},
        {"SCTextChB", ComponentKind::CheckBox, "With text notification"},
        {"SCParamsEdit", ComponentKind::Edit, ""},
        {"SCParCounLabel", ComponentKind::Label, "0"},
        {"SysCommandRB", ComponentKind::RadioButton, "run application"},
        {"CommandEdit", ComponentKind::Edit, ""},
        {"FileOpenButton", ComponentKind::Button, "..."},
        {"SendToBufferRB", ComponentKind::RadioButton, "send to buffer (keyboard macros only)"},
        {"MacroScriptRichEdit", ComponentKind::RichEdit, ""},
        {"CheckMacroScriptB", ComponentKind::Button, "Compile"},
        {"TestMacroScriptB", ComponentKind::Button, "Test"},
        {"MacroOkImage", ComponentKind::Image, ""},
        {"MacroErrImage", ComponentKind::Image, ""},
        {"MacrosLB", ComponentKind::ListBox, ""},
        {"ListView1", ComponentKind::ListView, ""},
        {"RoutinesEdit", ComponentKind::RichEdit, ""},
        {"LoadRoutinesButton", ComponentKind::Button, "Compile"},
        {"RoutinesOKImage", ComponentKind::Image, ""},
        {"RoutinesErrImage", ComponentKind::Image, ""},
        {"TestRichEdit", ComponentKind::RichEdit, ""},
        {"ScriptTestButton", ComponentKind::Button, "Test"},
        {"RoutinesGroupBox", ComponentKind::GroupBox, " Routines "},
        {"ScriptTestGroupBox", ComponentKind::GroupBox, " Script test "},
        {"TSMouseCoordinates", ComponentKind::TabSheet, "Mouse coordinates"},
        {"TSWindowTitles", ComponentKind::TabSheet, "Window titles"},
        {"TSGameAxis", ComponentKind::TabSheet, "Game axis"},
        {"TSErrorLog", ComponentKind::TabSheet, "Error log"},
        {"EditX", ComponentKind::Edit, ""},
        {"EditY", ComponentKind::Edit, ""},
        {"WindowTitlesMemo", ComponentKind::Memo, ""},
        {"GameAxisStringGrid", ComponentKind::StringGrid, ""},
        {"ErrorLogMemo", ComponentKind::Memo, ""},
        {"GeneralGroupBox", ComponentKind::GroupBox, " General "},
        {"GroupBox5", ComponentKind::GroupBox, " Script "},
        {"LangComboBox", ComponentKind::ComboBox, ""},
        {"MinimizeToTrayCB", ComponentKind::CheckBox, "Minimize to tray"},
        {"StartMinimizedCB", ComponentKind::CheckBox, "Start minimized"},
        {"StartWithWindowsCB", ComponentKind::CheckBox, "Start with Windows"},
        {"ShowBufferChkB", ComponentKind::CheckBox, "Show buffer content"},
        {"Label23", ComponentKind::Label, "Buffer reset in [ms]:"},
        {"BufferResetTOEdit", ComponentKind::Edit, ""},
        {"ScriptLanguageCB", ComponentKind::ComboBox, ""},
        {"Label5", ComponentKind::Label, "Procedure begin"},
        {"ProcBeginEdit", ComponentKind::Edit, ""},
        {"Label22", ComponentKind::Label, "Procedure end"},
        {"ProcEndEdit", ComponentKind::Edit, ""},
        {"Label21", ComponentKind::Label, "Script timeout:"},
        {"ScriptTimeOutEdit", ComponentKind::Edit, ""},
        {"AllowScriptGUICheckBox", ComponentKind::CheckBox, "Allow script GUI"},
        {"Label6", ComponentKind::Label, "Keymesh"},
        {"Label11", ComponentKind::Label, "https://keymesh.example.org/"},
        {"VersionLabel", ComponentKind::Label, ""},
        {"Panel3", ComponentKind::Panel, "Support Keymesh"},
        {"RichEdit1", ComponentKind::RichEdit, ""},
        {"StatusBar", ComponentKind::StatusBar, ""},
        {"SplashPanel", ComponentKind::Panel, "Press a key or perform mouse event"},
        {"Timer1", ComponentKind::Timer, "?"},
        {"Timer2", ComponentKind::Timer, "?"},
        {"TrayIcon1", ComponentKind::TrayIcon, "?"},
    };
    for (const Case& c : cases) {
        TComponent* found = form.FindComponent(c.Name);
        // ASSERT ends the test at the first missing name, so Kind() is never called on a null
        // pointer.
        ASSERT_NE(found, nullptr) << c.Name;
        EXPECT_EQ(found->Kind(), c.Kind) << c.Name;
        EXPECT_EQ(CaptionOf(*found), c.Caption) << c.Name;
    }
}

TEST_F(MainForm, InitialStateOfTheWindow) {
    EXPECT_EQ(form.Caption(), "Keymesh");
    EXPECT_EQ(form.ClassName(), "TKeymeshForm");
    EXPECT_EQ(form.Get<TAction>("FileExit").Hint(), "Exit|Quits the application");

    auto& pages = form.Get<TPageControl>("PageControl1");
    const char* order[] = {"TabSheet1",        "TabSheet2", "TabSheet3", "ScriptToolsTabSheet",
                           "SettingsTabSheet", "TabSheet4", "TabSheet5"};
    // The pages must come in exactly this order and no other.
    ASSERT_EQ(pages.PageCount(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(pages.Page(i).Name(), order[i]);
    // The window opens on the Macros page, which the Tab-order test below starts from.
    EXPECT_EQ(pages.ActivePage()->Name(), "TabSheet2");
    EXPECT_EQ(form.Get<TPageControl>("PageControl2").ActivePage()->Name(), "PredefinedActionTS");

    auto& list = form.Get<TListView>("ListView1");
    ASSERT_EQ(list.ColumnCount(), 3);
    EXPECT_EQ(list.Column(0).Caption, "Name");
    EXPECT_EQ(list.Column(0).Width, 100);
    EXPECT_EQ(list.Column(1).Caption, "Type");
    EXPECT_EQ(list.Column(2).Caption, "System ID");
    EXPECT_TRUE(list.Column(2).AutoSize);
    EXPECT_FALSE(list.ReadOnly());

    EXPECT_FALSE(form.Get<TEdit>("TestKeyboardName").Enabled());
    EXPECT_FALSE(form.Get<TEdit>("TestScanCode").Enabled());
    EXPECT_TRUE(form.Get<TEdit>("EditX").ReadOnly());
    EXPECT_TRUE(form.Get<TMemo>("ErrorLogMemo").ReadOnly());
    EXPECT_TRUE(form.Get<TRichEdit>("RichEdit1").ReadOnly());
    EXPECT_EQ(form.Get<TEdit>("BufferResetTOEdit").Text(), "0");
    EXPECT_EQ(form.Get<TEdit>("ScriptTimeOutEdit").Text(), "10");

    auto& language = form.Get<TComboBox>("ScriptLanguageCB");
    // Items().Text joins the entries with "\r\n".
    EXPECT_EQ(language.Items().Text(), "VBScript\r\nJScript");
    EXPECT_EQ(language.Style(), TComboStyle::DropDown);
    EXPECT_EQ(form.Get<TComboBox>("LangComboBox").Style(), TComboStyle::DropDownList);
    EXPECT_EQ(form.Get<TComboBox>("SimconnectCB").Style(), TComboStyle::DropDownList);
    EXPECT_TRUE(form.Get<TComboBox>("SimconnectCB").Items().Sorted());
    EXPECT_FALSE(form.Get<TListBox>("MacrosLB").Items().Sorted());

    // The status bar is built with five panels, and the splash panel starts hidden.
    EXPECT_EQ(form.Get<TStatusBar>("StatusBar").PanelCount(), 5);
    EXPECT_FALSE(form.Get<TPanel>("SplashPanel").Visible());
    auto& timer1 = form.Get<TTimer>("Timer1");
    auto& timer2 = form.Get<TTimer>("Timer2");
    // Both timers are built disabled, with intervals of 50 and 500.
    EXPECT_EQ(timer1.Interval(), 50u);
    EXPECT_FALSE(timer1.Enabled());
    EXPECT_EQ(timer2.Interval(), 500u);
    EXPECT_FALSE(timer2.Enabled());
    auto& tray = form.Get<TTrayIcon>("TrayIcon1");
    EXPECT_EQ(tray.Hint(), "Keymesh");
    EXPECT_FALSE(tray.Visible());
}

// The narrowest a one-line field may get: room for a short value such as a few parameters.
constexpr int kUsableFieldWidth = 60;

// Every showing control lies inside its parent with a size of its own, a one-line field keeps room for
// a value, and no two showing siblings overlap (except the two status pictures that share one place and
// show one at a time).
void CheckTidy(const TControl& parent, std::vector<std::string>& faults) {
    // Recurses through the whole tree and collects every fault into faults instead of stopping at
    // the first one.
    const auto& children = parent.Controls();
    for (std::size_t i = 0; i < children.size(); ++i) {
        const TControl& c = *children[i];
        // Hidden controls and toolbar buttons are left out, both as the control checked and as the
        // other side of each pair.
        if (!c.Showing() || c.Kind() == ComponentKind::ToolButton)
            continue;
        const TRect& r = c.BoundsRect();
        // Bounds are in the parent's coordinates, and a zero width or height counts as a fault.
        // With a parent 200 wide, a child at Left 150 with Width 60 ends at 210 and is reported as
        // outside.
        if (r.Width <= 0 || r.Height <= 0 || r.Left < 0 || r.Top < 0 ||
            r.Right() > parent.BoundsRect().Width || r.Bottom() > parent.BoundsRect().Height)
            faults.push_back(c.Name() + " outside " + parent.Name());
        // Only edits and combo boxes must be at least kUsableFieldWidth wide.
        if ((c.Kind() == ComponentKind::Edit || c.Kind() == ComponentKind::ComboBox) &&
            r.Width < kUsableFieldWidth)
            faults.push_back(c.Name() + " only " + std::to_string(r.Width) + " wide");
        // Starting at i + 1 checks each pair of siblings once.
        for (std::size_t j = i + 1; j < children.size(); ++j) {
            const TControl& d = *children[j];
            // Any two images among the same siblings may overlap, not only the pair of status
            // pictures.
            if (!d.Showing() || d.Kind() == ComponentKind::ToolButton ||
                (c.Kind() == ComponentKind::Image && d.Kind() == ComponentKind::Image))
                continue;
            const TRect& s = d.BoundsRect();
            // Edges that only touch do not count as an overlap. A child at Left 0 with Width 100
            // ends at 100, and a sibling at Left 100 fails 100 < 100.
            if (r.Left < s.Right() && s.Left < r.Right() && r.Top < s.Bottom() && s.Top < r.Bottom())
                faults.push_back(c.Name() + " overlaps " + d.Name());
        }
        // Recurses into every showing child, including one that was just reported.
        CheckTidy(c, faults);
    }
}

TEST_F(MainForm, EveryPageIsTidyAtTheDesignSizeAndWhenSmaller) {
    form.Show();
    auto& pages = form.Get<TPageControl>("PageControl1");
    auto& action = form.Get<TPageControl>("PageControl2");
    auto& tools = form.Get<TPageControl>("PageControl3");
    const TRect minimum = form.MinimumClientSize();
    // Every page is checked at the design size of 784x541 and at the form's minimum client size.
    for (auto [width, height] : {std::pair{784, 541}, std::pair{minimum.Width, minimum.Height}}) {
        for (int page = 0; page < pages.PageCount(); ++page) {
            // sub runs from 0 to 3. It selects each tools page in turn and alternates the two
            // action pages, so every page of both inner page controls is laid out at least once.
            for (int sub = 0; sub < 4; ++sub) {
                pages.SetActivePageIndex(page);
                action.SetActivePageIndex(sub % 2);
                tools.SetActivePageIndex(sub);
                // Realign runs after the page switches, so the bounds match the pages now showing
                // before they are checked.
                form.Realign(width, height);
                std::vector<std::string> faults;
                CheckTidy(form, faults);
                EXPECT_TRUE(faults.empty()) << width << "x" << height << " page " << page << "/" << sub
                                            << ": " << ::testing::PrintToString(faults);
            }
        }
    }
}

std::vector<std::string> NamesInTabOrder(const TForm& form) {
    std::vector<std::string> names;
    for (const TControl* c : TabOrder(form))
        names.push_back(c->Name());
    return names;
}

TEST_F(MainForm, TabWalksEveryPageTopToBottomAndEntersARadioGroupAtItsChoice) {
    form.Show();
    auto& pages = form.Get<TPageControl>("PageControl1");
    // With SimConnectRB checked, the radio group is entered at that button and the other choices
    // are left out of the Tab order.
    form.Get<TRadioButton>("SimConnectRB").SetChecked(true);
    form.Realign(784, 541);
    // The window opens on the Macros page, so this list covers that page's controls.
    EXPECT_EQ(
        NamesInTabOrder(form),
        (std::vector<std::string>{"ActionToolBar", "PageControl1", "ActionToolBar1", "MacrosLB", "NameEdit",
                                  "SetButton", "LayerCB", "ProgramsEdit", "ProgramsButton", "PageControl2",
                                  "SequenceEdit", "SimConnectRB", "SimconnectCB", "SCTextChB", "SCParamsEdit",
                                  "CommandEdit", "FileOpenButton", "LayerCommandEdit"}));

    struct Case {
        const char* Page;
        std::vector<std::string> After; // what follows the page tabs
    };
    const Case cases[] = {
        {"TabSheet1", {"ListView1"}},
        {"TabSheet3", {"RoutinesEdit", "LoadRoutinesButton", "TestRichEdit", "ScriptTestButton"}},
        {"ScriptToolsTabSheet", {"PageControl3", "EditX", "EditY"}},
        {"SettingsTabSheet",
         {"LangComboBox", "MinimizeToTrayCB", "StartMinimizedCB", "StartWithWindowsCB", "ShowBufferChkB",
          "BufferResetTOEdit", "ScriptLanguageCB", "ProcBeginEdit", "ProcEndEdit", "ScriptTimeOutEdit",
          "AllowScriptGUICheckBox", "XPLDuringCompilationCB"}},
        {"TabSheet5", {"RichEdit1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Page);
        pages.SetActivePage(&form.Get<TTabSheet>(c.Page));
        form.Realign(784, 541);
        // Every page starts with the toolbar and the page tabs, followed only by the controls of
        // the page showing.
        std::vector<std::string> expected{"ActionToolBar", "PageControl1"};
        expected.insert(expected.end(), c.After.begin(), c.After.end());
        EXPECT_EQ(NamesInTabOrder(form), expected);
    }
}

TEST_F(MainForm, ArrowsChooseWithinARadioGroupAndSkipDisabledChoices) {
    form.Show();
    auto& keyboard = form.Get<TRadioButton>("KeyboardRB");
    auto& sim = form.Get<TRadioButton>("SimConnectRB");
    auto& command = form.Get<TRadioButton>("SysCommandRB");
    auto& buffer = form.Get<TRadioButton>("SendToBufferRB");
    auto& layer = form.Get<TRadioButton>("ChangeLayerRB");
    form.Realign(784, 541);
    EXPECT_EQ(NextRadioChoice(keyboard, true), &sim);
    // Going back from the first choice wraps round to the last one.
    EXPECT_EQ(NextRadioChoice(keyboard, false), &layer); // wraps
    sim.SetEnabled(false);
    // The disabled SimConnectRB is passed over, so forward from KeyboardRB lands on SysCommandRB.
    EXPECT_EQ(NextRadioChoice(keyboard, true), &command);
    EXPECT_EQ(NextRadioChoice(buffer, true), &layer);
    // Going forward from the last choice wraps to the first.
    EXPECT_EQ(NextRadioChoice(layer, true), &keyboard);
    // From a choice outside the Tab order, Tab continues after the group's entry.
    keyboard.SetChecked(true);
    // KeyboardRB is now the checked choice and so the group's entry. SysCommandRB is not in the
    // Tab order, and Tab from it goes on to SequenceEdit.
    EXPECT_EQ(NextTabStop(form, &command, true), &form.Get<TControl>("SequenceEdit"));
}

TEST_F(MainForm, CtrlTabSwitchesThePagesAroundTheFocus) {
    form.Show();
    auto& main = form.Get<TPageControl>("PageControl1");
    auto& action = form.Get<TPageControl>("PageControl2");
    // ScriptToolsTabSheet, page index 3, is hidden here so the checks below show it being passed
    // over.
    form.Get<TTabSheet>("ScriptToolsTabSheet").SetVisible(false);
    // Focus inside the action pages makes Ctrl+Tab switch those pages. Focus elsewhere, or no
    // focus at all, switches the main pages.
    EXPECT_EQ(PagesForKeys(form, &form.Get<TControl>("SequenceEdit")), &action);
    EXPECT_EQ(PagesForKeys(form, &form.Get<TControl>("MacrosLB")), &main);
    EXPECT_EQ(PagesForKeys(form, nullptr), &main);
    EXPECT_EQ(NextPageIndex(action, true), 1);
    // The main pages start on index 1, the Macros page, so the next one is 2.
    EXPECT_EQ(NextPageIndex(main, true), 2);
    main.SetActivePageIndex(2);
    EXPECT_EQ(NextPageIndex(main, true), 4); // the hidden page is passed over
    main.SetActivePageIndex(0);
    // Going back from index 0 wraps round to the last page, index 6.
    EXPECT_EQ(NextPageIndex(main, false), 6); // wraps
}

} // namespace
