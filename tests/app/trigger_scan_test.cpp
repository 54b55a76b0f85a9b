// Scan and Find in the main window: capture through the hook question or a game button, the trigger
// dialogs, the already-used warning and its three answers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/main_window_fixture.h"
#include "model/GameDeviceRecord.h"
#include "ui/dialogs/GameTriggerForm.h"
#include "ui/dialogs/MouseTriggerForm.h"
#include "ui/pages/TriggerScan.h"

namespace km {
namespace {

using ::testing::ElementsAre;

constexpr DeviceHandle Kbd1 = 0x11, Kbd2 = 0x12, Mouse1 = 0x21;

class WindowScanTest : public MainWindowTest {
protected:
    WindowScanTest() {
        p.RawInput.Devices = std::vector<RawDeviceEntry>{
            {Kbd1, RimTypeKeyboard, "K1"}, {Kbd2, RimTypeKeyboard, "K2"}, {Mouse1, RimTypeMouse, "M1"}};
        Create({}, &modal);
        form->Scan->AskAlreadyUsed = [this](const std::string& text) {
            asked.push_back(text);
            return answer;
        };
    }

    TKeyboardMacro& New(const std::string& name) {
        NewMacro();
        view.Get<ui::TEdit>("NameEdit").UserSetText(name);
        return *SelectedMacro();
    }
    // The input reaches Raw Input and then the hook question, as a real key or button does.
    void Perform(DeviceHandle device, std::uint32_t msg, std::uint16_t code, std::uint16_t buttonFlags = 0,
                 std::uint16_t buttonData = 0) {
        p.InputThread.Input(device == Mouse1 ? MouseData(device, buttonFlags, buttonData)
                                             : KeyData(device, code, msg));
        p.InputThread.Ask(msg, device == Mouse1 ? 0 : code);
        Pump();
    }
    void Scan() { view.Get<ui::TButton>("SetButton").UserClick(); }
    bool Splash() { return view.Get<ui::TPanel>("SplashPanel").Visible(); }

    std::vector<std::string> asked;
    int answer = ui::mrAbort;
};

TEST_F(WindowScanTest, AScannedKeyBecomesTheDownTriggerOfTheSelectedMacro) {
    TKeyboardMacro& m = New("Gear");
    Scan();
    EXPECT_TRUE(Splash());
    EXPECT_EQ(form->Input->GetScanMode(), ScanMode::Assign);
    Perform(Kbd2, msg::KeyUp, 'G'); // even a release gives a "down" trigger
    EXPECT_FALSE(Splash());
    EXPECT_EQ(m.Device, &form->Devices[1]);
    EXPECT_EQ(m.DeviceName, "Kbd2");
    EXPECT_EQ(m.KeyCode, 'G');
    EXPECT_EQ(m.Direction, 0);
    EXPECT_EQ(m.MouseEvent, MouseNone);
    EXPECT_EQ(view.Get<ui::TEdit>("EditScanCode").Text(), "71  (g)");
    EXPECT_EQ(view.Get<ui::TEdit>("EditKeyboardName").Text(), "Kbd2");
    EXPECT_EQ(view.Get<ui::TEdit>("NameEdit").Font().Color, ui::clDefault);
    EXPECT_EQ(form->Input->IgnoreList().size(), 1u) << "the release is withheld too";

    // Scanning the macro's own key again is no conflict.
    Scan();
    Perform(Kbd2, msg::KeyDown, 'G');
    EXPECT_TRUE(asked.empty());
}

TEST_F(WindowScanTest, AKeyThatAnotherMacroUsesAsksAndEachAnswerDoesWhatItSays) {
    TKeyboardMacro& lights = New("Lights");
    Scan();
    Perform(Kbd1, msg::KeyDown, 'L');
    TKeyboardMacro& edited = New("Edited");
    Scan();
    Perform(Kbd2, msg::KeyDown, 'E');

    // Abort: nothing changes.
    answer = ui::mrAbort;
    Scan();
    Perform(Kbd1, msg::KeyDown, 'L');
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "This key is already used for macro Lights.\r\n\r\n"
                        "Press Ignore to use this key anyway and unlink macro Lights.\r\n"
                        "Press Retry to scan different key.\r\nPress Abort to cancel scanning.");
    EXPECT_EQ(edited.KeyCode, 'E');
    EXPECT_FALSE(Splash());

    // Retry: a new scan starts, and until it ends the edited macro keeps its own trigger.
    answer = ui::mrRetry;
    Scan();
    Perform(Kbd1, msg::KeyDown, 'L');
    EXPECT_TRUE(Splash());
    EXPECT_EQ(form->Input->GetScanMode(), ScanMode::Assign);
    EXPECT_EQ(edited.KeyCode, 'E');
    EXPECT_EQ(edited.Device, &form->Devices[1]);
    Perform(Kbd1, msg::KeyDown, 'R');
    EXPECT_EQ(edited.KeyCode, 'R');
    EXPECT_EQ(lights.KeyCode, 'L');

    // Ignore: the trigger moves; the other macro keeps its direction and action.
    answer = ui::mrIgnore;
    Scan();
    Perform(Kbd1, msg::KeyDown, 'L');
    EXPECT_EQ(edited.KeyCode, 'L');
    EXPECT_EQ(edited.Device, &form->Devices[0]);
    EXPECT_EQ(lights.Device, nullptr);
    EXPECT_EQ(lights.DeviceName, "");
    EXPECT_EQ(lights.KeyCode, -1);
    EXPECT_EQ(lights.ButtonIndex, -1);
    // Only the edited macro's release probe is left.
    ASSERT_EQ(form->Input->IgnoreList().size(), 1u);
    EXPECT_EQ(form->Input->IgnoreList()[0]->KeyCode, 'L');
    EXPECT_EQ(asked.size(), 3u);
}

// A trigger is used only within one layer and by program lists that can be in front together.
TEST_F(WindowScanTest, TheSameKeyInAnotherLayerOrForOtherProgramsIsNoConflict) {
    TKeyboardMacro& lights = New("Lights");
    Scan();
    Perform(Kbd1, msg::KeyDown, 'L');
    view.Get<ui::TEdit>("ProgramsEdit").UserSetText("fsx.exe");
    TKeyboardMacro& edited = New("Edited");
    view.Get<ui::TComboBox>("LayerCB").UserSetText("Fn");
    EXPECT_EQ(edited.Scope.LayerText(), "Fn");
    Scan();
    Perform(Kbd1, msg::KeyDown, 'L');
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(edited.KeyCode, 'L');
    // The layer combo offers the layers in use.
    ASSERT_EQ(view.Get<ui::TComboBox>("LayerCB").Items().Count(), 1);
    EXPECT_EQ(view.Get<ui::TComboBox>("LayerCB").Items()[0], "Fn");

    // Back in the base layer: lists without a common program are no conflict, overlapping ones are.
    view.Get<ui::TComboBox>("LayerCB").UserSetText("");
    view.Get<ui::TEdit>("ProgramsEdit").UserSetText("notepad.exe");
    Scan();
    Perform(Kbd1, msg::KeyDown, 'L');
    EXPECT_TRUE(asked.empty());
    view.Get<ui::TEdit>("ProgramsEdit").UserSetText("notepad.exe;FSX.exe");
    Scan();
    Perform(Kbd1, msg::KeyDown, 'L');
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("macro Lights"), std::string::npos);
    EXPECT_EQ(lights.KeyCode, 'L');

    // "..." adds a running program to the list.
    SelectMacro(lights);
    p.Desktop.Programs = {"explorer.exe", "Prepar3D.exe"};
    modal.User = [](ui::TForm& dialog) {
        dialog.Get<ui::TListBox>("ProgramsLB").UserSelect(1);
        dialog.Get<ui::TButton>("OKBtn").UserClick();
    };
    view.Get<ui::TButton>("ProgramsButton").UserClick();
    EXPECT_EQ(lights.Scope.ProgramsText(), "fsx.exe;Prepar3D.exe");
    view.Get<ui::TButton>("ProgramsButton").UserClick();
    EXPECT_EQ(lights.Scope.ProgramsText(), "fsx.exe;Prepar3D.exe")
        << "a program already listed is not added again";
}

TEST_F(WindowScanTest, WithoutASelectedMacroAScanAssignsNothing) {
    TKeyboardMacro& m = New("Gear");
    Scan();
    view.Get<ui::TListBox>("MacrosLB").SetItemIndex(-1);
    Perform(Kbd1, msg::KeyDown, 'G');
    EXPECT_EQ(m.Device, nullptr);
}

TEST_F(WindowScanTest, AMouseScanOpensTheMouseDialogWhoseChoiceIsTaken) {
    TKeyboardMacro& m = New("Click");
    std::vector<std::string> seen;
    modal.User = [&](ui::TForm& dialog) {
        auto& mice = dialog.Get<ui::TComboBox>("MouseComboBox");
        seen.push_back(mice.Items().Text() + (mice.Enabled() ? " enabled" : " disabled"));
        for (const char* radio : {"RBWheelUp", "RBWheelDown", "RBLeftDown", "RBMiddleDown", "RBRightDown"})
            if (dialog.Get<ui::TRadioButton>(radio).Checked())
                seen.push_back(radio);
        dialog.Get<ui::TRadioButton>("RBMiddleUp").UserClick();
        dialog.Get<ui::TButton>("OKBtn").UserClick();
    };
    Scan();
    Perform(Mouse1, msg::LButtonUp, 0, 2); // a left release preselects "left button down"
    EXPECT_THAT(modal.Shown, ElementsAre("MouseForm"));
    EXPECT_THAT(seen, ElementsAre("Mouse1 disabled", "RBLeftDown"));
    EXPECT_THAT(p.Hook.DialogHandles, ElementsAre(0x7000 + 9u, 0u)) << "set for the dialog, then cleared";
    EXPECT_EQ(m.Device, &form->Devices[2]);
    EXPECT_EQ(m.MouseEvent, MouseMiddle);
    EXPECT_EQ(m.Direction, 1);
    EXPECT_EQ(m.KeyCode, -1);
    EXPECT_EQ(view.Get<ui::TEdit>("EditScanCode").Text(), "Middle button up");

    // The wheel preselects its own direction; Cancel keeps the trigger.
    seen.clear();
    modal.User = [&](ui::TForm& dialog) {
        seen.push_back(dialog.Get<ui::TRadioButton>("RBWheelDown").Checked() ? "wheel down" : "?");
        dialog.Get<ui::TButton>("CancelBtn").UserClick();
    };
    Scan();
    Perform(Mouse1, msg::MouseWheel, 0, 0x400, static_cast<std::uint16_t>(-120));
    EXPECT_THAT(seen, ElementsAre("wheel down"));
    EXPECT_EQ(m.MouseEvent, MouseMiddle);
    EXPECT_EQ(p.Hook.DialogHandles.back(), 0u);
}

// A change layer macro that holds its layer keeps a trigger with a release: not an "up" one, not the wheel.
TEST_F(WindowScanTest, AHoldingLayerMacroRefusesAnUpTriggerOrTheWheel) {
    TKeyboardMacro& m = New("Shift");
    view.Get<ui::TEdit>("LayerCommandEdit").UserSetText("hold:Fn");
    view.Get<ui::TRadioButton>("ChangeLayerRB").UserClick();
    ASSERT_EQ(m.Action, ActionLAYER);
    for (const char* choice : {"RBMiddleUp", "RBWheelDown", "RBMiddleDown"}) {
        SCOPED_TRACE(choice);
        modal.User = [&](ui::TForm& dialog) {
            dialog.Get<ui::TRadioButton>(choice).UserClick();
            dialog.Get<ui::TButton>("OKBtn").UserClick();
        };
        p.Dialogs.Messages.clear();
        Scan();
        Perform(Mouse1, msg::LButtonDown, 0, 1);
        const bool taken = std::string(choice) == "RBMiddleDown";
        EXPECT_EQ(m.Device, taken ? &form->Devices[2] : nullptr);
        ASSERT_EQ(p.Dialogs.Messages.size(), taken ? 0u : 1u);
        if (!taken) {
            EXPECT_NE(p.Dialogs.Messages[0].find("hold: keeps a layer"), std::string::npos);
        }
    }
    EXPECT_EQ(m.MouseEvent, MouseMiddle);
    EXPECT_EQ(m.Direction, 0);
}

TEST_F(WindowScanTest, ADeviceArrivingBeforeTheResultIsHandledDoesNotTakeTheTrigger) {
    TKeyboardMacro& m = New("Click");
    modal.User = [](ui::TForm& dialog) { dialog.Get<ui::TButton>("OKBtn").UserClick(); };
    Scan();
    p.InputThread.Input(MouseData(Mouse1, 1)); // left button down
    p.InputThread.Ask(msg::LButtonDown, 0);
    // The capture is handed over; before its result is handled, a keyboard is plugged in and takes the
    // mouse's row.
    WindowMessage captured;
    ASSERT_TRUE(p.Queue.TakeMessage(msg::InputScanned, captured));
    Send(captured.Msg, captured.WParam, captured.LParam);
    p.RawInput.Devices->push_back({0x13, RimTypeKeyboard, "K3"});
    form->InputDeviceChange(1, 0x13);
    ASSERT_EQ(form->Devices[2].Handle, 0x13u);
    Pump();
    EXPECT_EQ(m.Device, form->Devices.FindByHandle(Mouse1));
    EXPECT_EQ(m.DeviceName, "Mouse1");
    EXPECT_EQ(m.MouseEvent, MouseLeft);
}

TEST_F(WindowScanTest, AGameButtonScanOpensTheButtonDialogWithTheButtonPreset) {
    auto joystick = std::make_unique<THIDJoystick>("GAME-1", 0);
    joystick->ButtonCount = 12; // the dialog lists what the device reports
    auto* stick = form->Devices.Add(std::move(joystick));
    stick->Name = "Stick";
    TKeyboardMacro& m = New("Flaps");
    std::vector<std::string> seen;
    modal.User = [&](ui::TForm& dialog) {
        auto& rows = dialog.Get<ui::TPanel>("ScrollBox1");
        seen.push_back(std::to_string(rows.Controls().size()) + " controls");
        seen.push_back(dialog.Get<ui::TLabel>("LabelButton11").Caption());
        seen.push_back(dialog.Get<ui::TRadioButton>("Button2Down").Checked() ? "3rd down" : "?");
        dialog.Get<ui::TRadioButton>("Button4Up").UserClick();
        dialog.Get<ui::TButton>("OKBtn").UserClick();
    };
    Scan();
    form->Input->GameButton(*stick, 2, true);
    Pump();
    EXPECT_THAT(seen, ElementsAre("36 controls", "Button 12", "3rd down"));
    EXPECT_EQ(m.Device, stick);
    EXPECT_EQ(m.DeviceName, "Stick");
    EXPECT_EQ(m.ButtonIndex, 4);
    EXPECT_EQ(m.Direction, 1);
    EXPECT_EQ(m.KeyCode, -1);
    EXPECT_EQ(view.Get<ui::TEdit>("EditScanCode").Text(), "Button 5 up");
    auto& dialog = form->GameTriggerForm->View();
    EXPECT_TRUE(dialog.Get<ui::TPanel>("ScrollBox1").Controls().empty()) << "rows are freed on close";
    EXPECT_EQ(dialog.Find<ui::TLabel>("LabelButton0"), nullptr);

    // Find with the same button selects the macro.
    New("Other");
    view.Get<ui::TAction>("FindAction").Execute();
    form->Input->GameButton(*stick, 4, false);
    Pump();
    EXPECT_EQ(form->MacroEditor->SelectedMacro(), &m);
}

TEST_F(WindowScanTest, KeysHeldWhenTheScanStartsAreIgnoredUntilReleased) {
    TKeyboardMacro& gear = New("Gear");
    // Enter on the focused Scan button: its release must not become the trigger.
    p.Keyboard.State[0x0D] = 0x80;
    Scan();
    p.Keyboard.State.fill(0);
    Perform(Kbd1, msg::KeyDown, 0x0D); // repeated while held
    Perform(Kbd1, msg::KeyUp, 0x0D);
    EXPECT_TRUE(Splash());
    Perform(Kbd1, msg::KeyDown, 0x0D); // pressed again after its release: now it counts
    EXPECT_FALSE(Splash());
    EXPECT_EQ(gear.KeyCode, 0x0D);

    // Alt+F: neither the release of F nor that of Alt finishes the find; the next key does.
    New("Other");
    p.Keyboard.State[0x12] = p.Keyboard.State['F'] = 0x80;
    view.Get<ui::TAction>("FindAction").Execute();
    p.Keyboard.State.fill(0);
    Perform(Kbd2, msg::KeyUp, 'F');
    Perform(Kbd2, msg::SysKeyUp, 0x12);
    EXPECT_TRUE(Splash());
    Perform(Kbd1, msg::KeyDown, 0x0D);
    EXPECT_EQ(form->MacroEditor->SelectedMacro(), &gear);
}

TEST_F(WindowScanTest, FindSelectsTheMacroOfThePerformedTriggerOrNothing) {
    TKeyboardMacro& gear = New("Gear");
    Scan();
    Perform(Kbd2, msg::KeyDown, 'G');
    TKeyboardMacro& other = New("Other");
    view.Get<ui::TAction>("FindAction").Execute();
    EXPECT_TRUE(Splash());
    Perform(Kbd1, msg::KeyDown, 'G'); // the same key on another keyboard
    EXPECT_EQ(form->MacroEditor->SelectedMacro(), &other);

    view.Get<ui::TAction>("FindAction").Execute();
    Perform(Kbd2, msg::KeyDown, 'G');
    EXPECT_EQ(form->MacroEditor->SelectedMacro(), &gear);
    EXPECT_EQ(view.Get<ui::TEdit>("NameEdit").Text(), "Gear");
}

} // namespace
} // namespace km

namespace km {
namespace {

TEST(TriggerDialogs, OkNeedsADeviceAndCancelIsAlwaysAllowed) {
    fakes::FakeDialogs dialogs;
    TGameTriggerForm game(dialogs);
    auto& view = game.View();
    view.BeginModal();
    view.Get<ui::TButton>("OKBtn").UserClick();
    EXPECT_TRUE(view.Modal());
    EXPECT_THAT(dialogs.Errors, ElementsAre("Select game device or cancel dialog."));
    view.Get<ui::TButton>("CancelBtn").UserClick();
    EXPECT_FALSE(view.Modal());
    EXPECT_EQ(view.ModalResult(), ui::mrCancel);
}

TEST(TriggerDialogs, GameRowsUseTheLanguageWordsAndAChoiceBeyondTheButtonsIsDropped) {
    fakes::FakeDialogs dialogs;
    TGameTriggerForm game(dialogs);
    game.ButtonText = "Taste";
    game.DownText = "runter";
    game.UpText = "hoch";
    TKeyboardMacro scanned;
    scanned.ButtonIndex = 1;
    scanned.Direction = 1;
    game.LoadMacro(scanned, "Stick", 3);
    EXPECT_EQ(game.View().Get<ui::TLabel>("LabelButton2").Caption(), "Taste 3");
    EXPECT_EQ(game.View().Get<ui::TRadioButton>("Button0Down").Caption(), "runter");
    EXPECT_TRUE(game.View().Get<ui::TRadioButton>("Button1Up").Checked());
    game.View().BeginModal();
    game.View().Get<ui::TButton>("OKBtn").UserClick();
    EXPECT_EQ(game.ChosenButton, 1);
    EXPECT_TRUE(game.ChosenUp);

    TKeyboardMacro target;
    target.ButtonIndex = 7;
    game.StoreMacro(target, 1); // a device of one button: index 1 does not exist
    EXPECT_EQ(target.ButtonIndex, 7);
    game.StoreMacro(target, 2);
    EXPECT_EQ(target.ButtonIndex, 1);
    EXPECT_EQ(target.Direction, 1);
}

// A dialog's bounds are its client area: its controls sit with the same margin on the right and below
// as on the left, with no empty band beside or under them.
TEST(TriggerDialogs, BothDialogsFrameTheirControlsWithEvenMargins) {
    fakes::FakeDialogs dialogs;
    TGameTriggerForm game(dialogs);
    game.LoadMacro(TKeyboardMacro{}, "Stick", 32);
    TMouseTriggerForm mouse(dialogs);
    for (ui::TForm* form : {&game.View(), &mouse.View()}) {
        SCOPED_TRACE(form->ClassName());
        int left = form->Bounds().Width, right = 0, bottom = 0;
        for (const ui::TControl* control : form->Controls()) {
            left = std::min(left, control->Bounds().Left);
            right = std::max(right, control->Bounds().Right());
            bottom = std::max(bottom, control->Bounds().Bottom());
        }
        EXPECT_EQ(form->Bounds().Width - right, left);
        EXPECT_EQ(form->Bounds().Height - bottom, left);
    }
}

} // namespace
} // namespace km
