// The Macros page as a user works it: the list, New, Delete, the edit fields and what ShowMacro shows.
#include <gtest/gtest.h>

#include "app/main_window_fixture.h"
#include "model/GameDeviceRecord.h"
#include "scripting/ScriptEngine.h"

namespace km {
namespace {

const std::string Kbd1Id = "\\\\?\\HID#VID_1&PID_1#KBD1";
const std::string MouseId = "\\\\?\\HID#M1";

// A main window over the fakes with one keyboard and one mouse and no configuration.
class EditorTest : public MainWindowTest {
protected:
    // The fixture starts with no configuration file, so the form begins with no macros. `&modal`
    // lets tests play the trigger dialogs instead of having them cancelled.
    EditorTest() {
        p.RawInput.Devices =
            std::vector<RawDeviceEntry>{{0x11, RimTypeKeyboard, Kbd1Id}, {0x21, RimTypeMouse, MouseId}};
        Create({}, &modal);
    }

    ui::TListBox& List() { return Get<ui::TListBox>("MacrosLB"); }
};

// With no macro selected, every edit control is disabled. Each name is streamed into the failure
// so a broken one can be identified.
TEST_F(EditorTest, NothingSelectedEmptiesAndDisablesTheEditor) {
    for (const char* name :
         {"NameEdit", "SetButton", "KeyboardRB", "SequenceEdit", "SCTextChB", "SCParamsEdit", "SysCommandRB",
          "SendToBufferRB", "CommandEdit", "FileOpenButton", "SimConnectRB", "SimconnectCB"})
        EXPECT_FALSE(Get<ui::TControl>(name).Enabled()) << name;
    EXPECT_FALSE(Get<ui::TAction>("DeleteMacroAction").Enabled());
    // Find stays enabled, as it needs no selected macro.
    EXPECT_TRUE(Get<ui::TAction>("FindAction").Enabled());
    EXPECT_FALSE(Get<ui::TControl>("MacroOkImage").Visible());
}

TEST_F(EditorTest, NewMacroIsSelectedNamedAndShownAsAKeySequenceWithoutTrigger) {
    TKeyboardMacro& m = NewMacro();
    EXPECT_EQ(m.Name, "New Macro");
    // A new macro is bound to the script engine's run control from its creation on.
    EXPECT_EQ(m.ScriptControl, &form->GlobalsObject->ScriptEngine->RunControl());
    EXPECT_EQ(List().Items()[List().ItemIndex()], "New Macro");
    auto& name = Get<ui::TEdit>("NameEdit");
    EXPECT_EQ(name.Text(), "New Macro");
    // The name shows in red while the macro has no device.
    EXPECT_EQ(name.Font().Color, ui::clRed) << "no device yet";
    EXPECT_TRUE(Get<ui::TRadioButton>("KeyboardRB").Checked());
    EXPECT_EQ(Get<ui::TEdit>("EditScanCode").Text(), "");
    EXPECT_TRUE(Get<ui::TAction>("DeleteMacroAction").Enabled());
    // SendToBufferRB needs a keyboard key as trigger, and a new macro has none (KeyCode below 0,
    // as the TriggerTexts cases show).
    EXPECT_FALSE(Get<ui::TControl>("SendToBufferRB").Enabled()) << "no keyboard key yet";
}

TEST_F(EditorTest, EditsGoStraightIntoTheSelectedMacro) {
    TKeyboardMacro& first = NewMacro();
    TKeyboardMacro& second = NewMacro();
    // Selecting the first macro after the second was created shows that edits go to the selected
    // macro, not to the newest one.
    SelectMacro(first);
    Get<ui::TEdit>("NameEdit").UserSetText("Gear");
    Get<ui::TEdit>("SequenceEdit").UserSetText("g{ENTER}");
    Get<ui::TRadioButton>("SysCommandRB").UserClick();
    Get<ui::TEdit>("CommandEdit").UserSetText("notepad.exe x.txt");
    Get<ui::TCheckBox>("SCTextChB").UserClick();
    // Three semicolon-separated entries give a count of 2 here, both in the macro and in
    // SCParCounLabel.
    Get<ui::TEdit>("SCParamsEdit").UserSetText("1;x;$10");
    EXPECT_EQ(first.Name, "Gear");
    EXPECT_EQ(first.Sequence, "g{ENTER}");
    EXPECT_EQ(first.Action, ActionCMD);
    EXPECT_EQ(first.Command, "notepad.exe x.txt");
    EXPECT_TRUE(first.SCText);
    EXPECT_EQ(first.ParamCount(), 2);
    EXPECT_EQ(Get<ui::TLabel>("SCParCounLabel").Caption(), "2");
    EXPECT_EQ(List().Items()[0], "Gear");

    // Switching macros loses nothing and shows each one's own values.
    SelectMacro(second);
    // The second macro shows its own empty sequence and the default Keyboard action, so nothing of
    // the first leaked into it.
    EXPECT_EQ(Get<ui::TEdit>("SequenceEdit").Text(), "");
    EXPECT_TRUE(Get<ui::TRadioButton>("KeyboardRB").Checked());
    SelectMacro(first);
    EXPECT_EQ(Get<ui::TEdit>("CommandEdit").Text(), "notepad.exe x.txt");
    EXPECT_TRUE(Get<ui::TRadioButton>("SysCommandRB").Checked());

    Get<ui::TEdit>("NameEdit").UserSetText("");
    EXPECT_EQ(first.Name, "");
    // An empty name stays empty in the macro, while the list shows the placeholder "(no name)".
    EXPECT_EQ(List().Items()[0], "(no name)");
}

TEST_F(EditorTest, ShowingAMacroWritesNothingBackAndKeepsItsParameterRotation) {
    TKeyboardMacro& m = NewMacro();
    Get<ui::TEdit>("SCParamsEdit").UserSetText("1;2;3");
    // TakeSimParam advances SCParamIndex from 0 to 1, so the next value taken is the second entry,
    // 2.
    m.TakeSimParam(); // fired once: the next firing sends 2
    NewMacro();
    SelectMacro(m);
    // Showing the macro again after switching away must leave the index at 1. If the controls
    // wrote their text back into the macro, the rotation check below would catch it.
    form->ShowMacro();
    EXPECT_EQ(m.SCParamIndex, 1);
    EXPECT_EQ(m.TakeSimParam().Value, 2u);
}

TEST_F(EditorTest, TheScriptedTabTakesTheActionAndClearsTheRadioButtons) {
    TKeyboardMacro& m = NewMacro();
    auto& pages = Get<ui::TPageControl>("PageControl2");
    // Page 1 is the scripted tab. Choosing it sets ActionSCR at once and unchecks all four
    // predefined radio buttons.
    pages.UserSelectPage(1);
    EXPECT_EQ(m.Action, ActionSCR);
    for (const char* radio : {"KeyboardRB", "SimConnectRB", "SysCommandRB", "SendToBufferRB"})
        EXPECT_FALSE(Get<ui::TRadioButton>(radio).Checked()) << radio;
    pages.UserSelectPage(0); // back on Predefined: nothing changes until a radio button is clicked
    EXPECT_EQ(m.Action, ActionSCR);
    Get<ui::TRadioButton>("KeyboardRB").UserClick();
    EXPECT_EQ(m.Action, ActionSEQ);

    m.Action = ActionSCR;
    // ShowMacro opens the page that matches the action, so an SCR macro brings page 1 forward.
    form->ShowMacro();
    EXPECT_EQ(pages.ActivePageIndex(), 1);
}

TEST_F(EditorTest, TheFilePickerQuotesAPathWithBlanksAndACancelChangesNothing) {
    TKeyboardMacro& m = NewMacro();
    auto& command = Get<ui::TEdit>("CommandEdit");
    command.UserSetText("prog.exe arg");
    // No picked file stands for a cancelled dialog: both the macro's command and the edit keep
    // "prog.exe arg".
    p.Dialogs.PickedFile.reset();
    Get<ui::TButton>("FileOpenButton").UserClick();
    EXPECT_EQ(m.Command, "prog.exe arg");
    EXPECT_EQ(command.Text(), "prog.exe arg");
    ASSERT_EQ(p.Dialogs.FileFilters.size(), 1u);
    // The filter text is compared whole, including its trailing "(exe)".
    EXPECT_EQ(p.Dialogs.FileFilters[0], "Applications|*.exe|All files|*.* (exe)");

    const struct {
        const char* Picked;
        const char* Stored;
    } cases[] = {{"C:\\Program Files\\x.exe", "\"C:\\Program Files\\x.exe\""}, {"C:\\x.exe", "C:\\x.exe"}};
    for (const auto& c : cases) {
        p.Dialogs.PickedFile = c.Picked;
        Get<ui::TButton>("FileOpenButton").UserClick();
        EXPECT_EQ(m.Command, c.Stored);
        EXPECT_EQ(command.Text(), c.Stored);
    }
}

TEST_F(EditorTest, TriggerTexts) {
    TKeyboardMacro& m = NewMacro();
    THIDJoystick stick("GAME1", 0);
    const struct {
        std::int32_t KeyCode;
        std::uint8_t MouseEvent;
        std::int32_t ButtonIndex;
        std::uint8_t Direction;
        const char* Text;
    } cases[] = {
        {65, MouseNone, -1, 0, "65  (a)"},
        {-1, MouseNone, 0, 0, "Button 1 down"},
        {-1, MouseLeft, -1, 1, "Left button up"},
        {-1, MouseRight, -1, 0, "Right button down"},
        {-1, MouseWheel, -1, 0, "Wheel down"},
        {-1, MouseWheel, -1, 1, "Wheel up"},
        {-1, MouseNone, -1, 0, ""},
    };
    for (const auto& c : cases) {
        m.KeyCode = c.KeyCode;
        m.MouseEvent = c.MouseEvent;
        m.ButtonIndex = c.ButtonIndex;
        m.Direction = c.Direction;
        form->ShowMacro();
        EXPECT_EQ(Get<ui::TEdit>("EditScanCode").Text(), c.Text);
        // Only a keyboard key can feed the keystroke buffer.
        EXPECT_EQ(Get<ui::TControl>("SendToBufferRB").Enabled(), c.KeyCode >= 0) << c.Text;
    }
}

TEST_F(EditorTest, WithoutTheSimulatorLibraryItsControlsStayDisabledButShowTheAction) {
    TKeyboardMacro& m = NewMacro();
    // The fakes have no simulator library. A SIMC macro still shows its radio button checked, but
    // both of its controls stay disabled.
    m.Action = ActionSIMC;
    form->ShowMacro();
    EXPECT_TRUE(Get<ui::TRadioButton>("SimConnectRB").Checked());
    EXPECT_FALSE(Get<ui::TControl>("SimConnectRB").Enabled());
    EXPECT_FALSE(Get<ui::TControl>("SimconnectCB").Enabled());
}

TEST_F(EditorTest, AStoredEventNameInLowerCaseShowsItsItemAndIsKept) {
    TKeyboardMacro& m = NewMacro();
    m.Action = ActionSIMC;
    // The lower-case stored name selects the upper-case list item for display, while the macro
    // keeps its own spelling.
    m.SCEvent = "gear_toggle";
    form->ShowMacro();
    EXPECT_EQ(Get<ui::TComboBox>("SimconnectCB").Text(), "GEAR_TOGGLE");
    EXPECT_EQ(m.SCEvent, "gear_toggle");
}

TEST_F(EditorTest, DeletingTheOnlyMacroEmptiesAndDisablesTheEditor) {
    TKeyboardMacro& m = NewMacro();
    // Tying the macro to the first device with key G puts one entry in the ignore list. The delete
    // must rebuild that list as well as the macro list.
    m.Device = &form->Devices[0];
    m.DeviceName = "Kbd1";
    m.KeyCode = 'G';
    form->Input->BuildIgnoreList();
    ASSERT_EQ(form->Input->IgnoreList().size(), 1u);
    Get<ui::TAction>("DeleteMacroAction").Execute();
    EXPECT_EQ(form->Macros.Count(), 0u);
    EXPECT_EQ(List().Items().Count(), 0);
    EXPECT_EQ(List().ItemIndex(), -1);
    EXPECT_TRUE(form->Input->IgnoreList().empty());
    EXPECT_EQ(Get<ui::TEdit>("NameEdit").Text(), "");
    EXPECT_FALSE(Get<ui::TControl>("NameEdit").Enabled());
    EXPECT_FALSE(Get<ui::TAction>("DeleteMacroAction").Enabled());
}

TEST_F(EditorTest, ADeleteDuringARunningActionWaitsUntilItReturns) {
    TKeyboardMacro& running = NewMacro();
    const std::int32_t id = running.Id;
    {
        // While a TMacroRun over the macro list is alive, Delete leaves the macro in place and in
        // the list box; leaving the scope carries out the deferred delete.
        TMacroRun run(form->Macros);
        Get<ui::TAction>("DeleteMacroAction").Execute();
        EXPECT_EQ(form->Macros.FindById(id), &running) << "freed under its own action";
        EXPECT_EQ(List().Items().Count(), 1);
    }
    EXPECT_EQ(form->Macros.FindById(id), nullptr);
    EXPECT_EQ(List().Items().Count(), 0);
}

// A layer command that could not work never reaches the macro: it keeps its last valid one, the text
// turns red with the reason as its hint, and leaving the macro says why once more.
TEST_F(EditorTest, ALayerCommandThatCouldNotWorkIsRefusedWithItsReason) {
    TKeyboardMacro& m = NewMacro();
    TKeyboardMacro& other = NewMacro();
    SelectMacro(m);
    auto& command = Get<ui::TEdit>("LayerCommandEdit");
    // Returns an empty text when no box was shown, so the find calls below need no separate empty
    // check.
    const auto lastMessage = [&] {
        return p.Dialogs.Messages.empty() ? std::string() : p.Dialogs.Messages.back();
    };

    // "change layer" without a command would do nothing.
    Get<ui::TRadioButton>("ChangeLayerRB").UserClick();
    // The refused click puts the action back to SEQ and the radio selection back to Keyboard,
    // besides showing a box that quotes the empty command.
    EXPECT_EQ(m.Action, ActionSEQ);
    EXPECT_TRUE(Get<ui::TRadioButton>("KeyboardRB").Checked());
    EXPECT_NE(lastMessage().find("The layer command \"\" is not valid."), std::string::npos) << lastMessage();

    struct Step {
        const char* Text;
        const char* Kept;   // the macro's command afterwards
        const char* Reason; // part of the hint; empty: taken
    };
    // "hold:" with no layer is refused, keeping the earlier empty command. "jump:" is refused,
    // keeping "hold:Fn". " switch: " is taken exactly as typed, blanks included.
    const Step typed[] = {
        {"hold:", "", "is not valid"},          {"hold:Fn", "hold:Fn", ""},
        {"jump:Fn", "hold:Fn", "is not valid"}, {" switch: ", " switch: ", ""},
        {"toggle:Nav", "toggle:Nav", ""},
    };
    for (const auto& step : typed) {
        SCOPED_TRACE(step.Text);
        command.UserSetText(step.Text);
        EXPECT_EQ(m.Scope.LayerCommandText(), step.Kept);
        EXPECT_EQ(command.Font().Color, *step.Reason ? ui::clRed : ui::clDefault);
        // For an accepted step Reason is empty, and find("") returns 0, so this check holds for
        // any hint; only refused steps check the wording.
        EXPECT_NE(command.Hint().find(step.Reason), std::string::npos) << command.Hint();
    }
    Get<ui::TRadioButton>("ChangeLayerRB").UserClick();
    EXPECT_EQ(m.Action, ActionLAYER);
    // An empty text on a change layer macro is refused, and the macro keeps "toggle:Nav".
    command.UserSetText("");
    EXPECT_EQ(m.Scope.LayerCommandText(), "toggle:Nav") << "a change layer macro keeps a command";

    // Leaving the macro with a refused text says so; the macro shows the command it kept.
    const std::size_t shown = p.Dialogs.Messages.size();
    // Leaving the macro with the empty, refused text in the edit shows exactly one box. Coming
    // back shows the kept command in the default color.
    SelectMacro(other);
    ASSERT_EQ(p.Dialogs.Messages.size(), shown + 1);
    EXPECT_NE(lastMessage().find("is not valid"), std::string::npos);
    SelectMacro(m);
    EXPECT_EQ(command.Text(), "toggle:Nav");
    EXPECT_EQ(command.Font().Color, ui::clDefault);

    // hold: needs a press whose release ends it: not an "up" trigger, not the wheel.
    for (const bool wheel : {false, true}) {
        SCOPED_TRACE(wheel ? "wheel" : "up");
        // Direction 1 makes an "up" trigger. In the wheel case the direction is 0, so only the
        // wheel itself causes the refusal.
        m.Direction = wheel ? 0 : 1;
        m.MouseEvent = wheel ? MouseWheel : MouseNone;
        command.UserSetText("hold:Fn");
        EXPECT_EQ(m.Scope.LayerCommandText(), "toggle:Nav");
        EXPECT_NE(command.Hint().find("hold: keeps a layer while its key is held down"), std::string::npos);
    }
    // The boxes come only from the radio click and from leaving the macro; the text typed in this
    // loop added none.
    EXPECT_EQ(p.Dialogs.Messages.size(), shown + 1) << "no box while the user types";
}

// A configuration with a change layer macro whose command is not valid keeps it: the Error log names it,
// and the close saves it back as it was.
TEST_F(MainWindowTest, AnInertLayerMacroIsLoggedAndSavedBack) {
    // The configuration holds one change layer macro whose command uses the "jump:" verb, which
    // the editor refuses.
    p.Files.Files[ConfigPath] =
        "<?xml version=\"1.0\"?><Config><Macros>"
        "<Macro><Name>Shift</Name><Action>LAYER</Action><LayerCommand>jump:Fn</LayerCommand></Macro>"
        "</Macros></Config>";
    Create();
    ASSERT_EQ(form->Macros.Count(), 1u);
    EXPECT_NE(Get<ui::TMemo>("ErrorLogMemo")
                  .Text()
                  .find("ERR:Macro Shift does nothing: its layer command \"jump:Fn\" is not valid."),
              std::string::npos)
        << Get<ui::TMemo>("ErrorLogMemo").Text();
    // At load, the invalid command goes to the Error log only. The close writes it back unchanged
    // instead of dropping or replacing it.
    EXPECT_TRUE(p.Dialogs.Messages.empty()) << "no box at start for it";
    form->FormCloseQuery();
    EXPECT_NE(p.Files.Files[ConfigPath].find("<LayerCommand>jump:Fn</LayerCommand>"), std::string::npos);
}

} // namespace
} // namespace km
