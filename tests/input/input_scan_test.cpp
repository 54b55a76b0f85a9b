/*
 * Checks the parts of input handling outside macro firing on the hook question: the test area that
 * describes the newest event and its device, scans that capture the next listed device's input,
 * game-device buttons, and hook installation. Each test feeds Raw Input through the fixture with
 * Input or Key, answers the hook question with Ask and pumps posted messages. It then reads the
 * outcome from the test area, the posted messages and the list of fired macros. Posting and
 * pumping are separate steps, so a test can see what was posted before it takes effect.
 */
#include "input_fixture.h"

#include "model/GameDeviceRecord.h"

namespace km::inputtest {
namespace {

class TestAreaTest : public InputFixture {};

// A key reads as its virtual-key code, two spaces and the typed character in parentheses; 0x70
// (112) types nothing, so the parentheses stay empty. Mouse flags 1, 8 and 16 give left down,
// right up and middle down. Flag 1024 with a wheel delta of -120 reads as down, and with +120 as
// up.
TEST_F(TestAreaTest, ShowsTheNewestEventInWords) {
    struct Case {
        RawInputData Data;
        const char* Text;
    };
    const Case cases[] = {
        {KeyData(KbdB, 'A', msg::KeyDown), "65  (a)"},
        {KeyData(KbdB, 0x70, msg::KeyUp), "112  ()"}, // no character
        {MouseData(MouseA, 1), "Left button down"},
        {MouseData(MouseA, 8), "Right button up"},
        {MouseData(MouseA, 16), "Middle button down"},
        {MouseData(MouseA, 1024, static_cast<std::uint16_t>(-120)), "Wheel down"},
        {MouseData(MouseA, 1024, 120), "Wheel up"},
    };
    for (const auto& c : cases) {
        // A KbdA event goes in first, so each case proves that only the newest event is shown and
        // that the device name comes from the case's own device.
        Input(KeyData(KbdA, 'Z', msg::KeyDown)); // older: not shown
        Input(c.Data);
        ShowTestArea();
        EXPECT_EQ(area.Event, c.Text);
        EXPECT_EQ(area.Device, c.Data.Device == KbdB ? "Kbd2" : "Mouse1");
    }
}

TEST_F(TestAreaTest, UsesTheCurrentLanguageAndNeverFailsOnTheKeyboardState) {
    // The button's name as the language writes it: German capitalises the noun.
    texts.SetValue("LeftButton", "Linke Taste");
    texts.SetValue("Up", "losgelassen");
    Input(MouseData(MouseA, 2));
    PumpInputMessages();
    EXPECT_EQ(area.Event, "Linke Taste losgelassen");

    // When the keyboard state can't be read, the character part is left empty instead of failing:
    // 'A' shows as "65  ()".
    p.Keyboard.FailGetState = true;
    Input(KeyData(KbdB, 'A', msg::KeyDown));
    ShowTestArea();
    EXPECT_EQ(area.Event, "65  ()");
}

TEST_F(TestAreaTest, FollowsTheInputAtMostEveryIntervalAndEndsOnTheNewest) {
    // Each InputShown wakes the main thread to redraw; a burst must not cost one redraw per key.
    const std::uint32_t start = p.Clock.Tick;
    Input(KeyData(KbdB, 'A', msg::KeyDown)); // after a quiet time: shown at once
    EXPECT_THAT(PostedNumbers(), ElementsAre(msg::InputShown));
    PumpInputMessages();
    EXPECT_EQ(area.Event, "65  (a)");

    for (const std::uint32_t key : {'B', 'C', 'D'}) {
        p.Clock.Tick += 20;
        Input(KeyData(KbdB, key, msg::KeyDown));
    }
    p.Clock.Tick = start + TInputHandover::ShownIntervalMs - 1;
    thread.Heartbeat();
    EXPECT_THAT(PostedNumbers(), IsEmpty()) << "held back within the interval";
    p.Clock.Tick = start + TInputHandover::ShownIntervalMs;
    thread.Heartbeat();
    EXPECT_THAT(PostedNumbers(), ElementsAre(msg::InputShown)) << "the heartbeat shows the newest";
    PumpInputMessages();
    EXPECT_EQ(area.Event, "68  (d)");
    thread.Heartbeat();
    EXPECT_THAT(PostedNumbers(), IsEmpty()) << "nothing new, nothing posted";

    // The tick count wraps: the interval is a difference.
    p.Clock.Tick = 0xFFFFFFF0u;
    Input(KeyData(KbdB, 'E', msg::KeyDown));
    PumpInputMessages();
    p.Clock.Tick = 0x10;
    Input(KeyData(KbdB, 'F', msg::KeyDown));
    EXPECT_THAT(PostedNumbers(), IsEmpty());
    p.Clock.Tick = 0xFFFFFFF0u + TInputHandover::ShownIntervalMs;
    thread.Heartbeat();
    PumpInputMessages();
    EXPECT_EQ(area.Event, "70  (f)");
}

TEST_F(TestAreaTest, AnEventOfAnUnknownDeviceKeepsTheDeviceName) {
    area.Device = "before";
    // Handle 99 is not in the device list, and the injected event carries InjectionTag; neither
    // may overwrite the shown device name.
    Input(KeyData(99, 'A', msg::KeyDown));
    Input(KeyData(KbdB, 'A', msg::KeyDown, static_cast<std::uint32_t>(InjectionTag)));
    PumpInputMessages();
    EXPECT_EQ(area.Device, "before");
}

class ScanTest : public InputFixture {};

// Both modes end on the next listed device's key, which still passes (0) because no macro claims
// it. Exactly one message is posted, Scanned for Assign and FindMacro for Find, with the device
// handle as WParam, and the mode goes back to Idle. The splash is hidden once per scan, hence 2.
TEST_F(ScanTest, TheNextQuestionCompletesTheScanWithTheDevicesHandle) {
    for (ScanMode mode : {ScanMode::Assign, ScanMode::Find}) {
        SCOPED_TRACE(static_cast<int>(mode));
        p.Queue.Messages.clear();
        d.StartScan(mode, {});
        Key(KbdB, 'K', msg::KeyDown);
        EXPECT_EQ(Ask(msg::KeyDown, 'K'), 0);
        PumpInputMessages();
        ASSERT_EQ(p.Queue.Messages.size(), 1u);
        EXPECT_EQ(p.Queue.Messages[0].Msg, mode == ScanMode::Assign ? msg::Scanned : msg::FindMacro);
        EXPECT_EQ(p.Queue.Messages[0].WParam, KbdB);
        EXPECT_EQ(d.GetScanMode(), ScanMode::Idle);
        EXPECT_EQ(d.ScannedEvent().Code, 'K');
        EXPECT_EQ(d.ScannedEvent().Device, KbdB);
    }
    EXPECT_EQ(area.SplashHidden, 2);
}

// Neither an unlisted handle nor Keymesh's own injected key ends the scan: nothing is posted and
// the splash stays.
TEST_F(ScanTest, InputOfAnUnlistedDeviceLeavesTheScanRunning) {
    d.StartScan(ScanMode::Assign, {});
    Key(99, 'K', msg::KeyDown); // a device that is not in the list
    EXPECT_EQ(Ask(msg::KeyDown, 'K'), 0);
    Input(KeyData(KbdB, 'J', msg::KeyDown, static_cast<std::uint32_t>(InjectionTag))); // Keymesh's own key
    EXPECT_EQ(Ask(msg::KeyDown, 'J'), 0);
    PumpInputMessages();
    EXPECT_THAT(p.Queue.Messages, IsEmpty());
    EXPECT_EQ(d.GetScanMode(), ScanMode::Assign);
    EXPECT_EQ(area.SplashHidden, 0);

    Key(KbdA, 'L', msg::KeyDown); // the next listed device's input ends it
    Ask(msg::KeyDown, 'L');
    PumpInputMessages();
    ASSERT_EQ(p.Queue.Messages.size(), 1u);
    EXPECT_EQ(p.Queue.Messages[0].WParam, KbdA);
    EXPECT_EQ(d.ScannedEvent().Code, 'L');
}

// A scanned key that has a macro is withheld, and FireMacro is posted ahead of Scanned.
TEST_F(ScanTest, ScanningAKeyThatHasAMacroFiresItAsWell) {
    AddKeyMacro("Lights", KbdB, 'A', 0);
    d.BuildIgnoreList();
    d.StartScan(ScanMode::Assign, {});
    Key(KbdB, 'A', msg::KeyDown);
    EXPECT_EQ(Ask(msg::KeyDown, 'A'), -1);
    PumpInputMessages();
    std::vector<std::uint32_t> posted;
    for (const auto& m : p.Queue.Messages)
        posted.push_back(m.Msg);
    EXPECT_THAT(posted, ElementsAre(msg::FireMacro, msg::Scanned));
}

class GameButtonTest : public InputFixture {
protected:
    // The member initialiser runs after the fixture base is built, so the device list already
    // exists; 12 buttons make 0 to 11 the valid indexes.
    THIDJoystick* joy = MakeStick();

    THIDJoystick* MakeStick() {
        auto* stick = static_cast<THIDJoystick*>(AddDevice<THIDJoystick>("Stick", 0));
        stick->ButtonCount = 12;
        return stick;
    }
};

// Game buttons skip the hook question: only the first macro on button 2 fires, and it fires
// directly with nothing posted. The test area numbers buttons from one, so index 2 shows as
// "Button 3".
TEST_F(GameButtonTest, FiresTheFirstMacroOfTheButtonAtOnce) {
    TKeyboardMacro& press = AddKeyMacro("Flaps", 0, -1, 0);
    press.Device = joy;
    press.ButtonIndex = 2;
    TKeyboardMacro& later = AddKeyMacro("Flaps again", 0, -1, 0);
    later.Device = joy;
    later.ButtonIndex = 2;
    TakeLog();

    d.GameButton(*joy, 2, true);
    EXPECT_THAT(fired, ElementsAre(press.Name));
    EXPECT_THAT(p.Queue.Messages, IsEmpty()) << "no hook question, no posted message";
    EXPECT_THAT(TakeLog(), ElementsAre("Fired macro Flaps"));
    EXPECT_EQ(area.Device, "Stick");
    EXPECT_EQ(area.Event, "Button 3 down");

    d.GameButton(*joy, 2, false); // no macro on the release
    d.GameButton(*joy, 1, true);  // nor on another button
    EXPECT_THAT(fired, ElementsAre(press.Name));
    EXPECT_EQ(area.Event, "Button 2 down");
}

TEST_F(GameButtonTest, ButtonMessagesNameTheirDeviceRecord) {
    TKeyboardMacro& release = AddKeyMacro("Gear", 0, -1, 1);
    release.Device = joy;
    release.ButtonIndex = 0;
    // WParam carries the device record's address and LParam the button index. Only the release
    // fires, since the macro's direction is 1. The keyboard's record and the unknown value 12345
    // are ignored.
    d.WmJoyButtonDown(reinterpret_cast<std::uintptr_t>(joy), 0);
    d.WmJoyButtonUp(reinterpret_cast<std::uintptr_t>(joy), 0);
    d.WmJoyButtonUp(reinterpret_cast<std::uintptr_t>(Device(KbdA)), 0); // not a game device
    d.WmJoyButtonUp(12345, 0);                                          // no record at all
    EXPECT_THAT(fired, ElementsAre(release.Name));
}

TEST_F(GameButtonTest, ButtonMessagesOutsideTheDevicesButtonsAreIgnored) {
    // Any process can post 1326/1327: a button index is taken only below the device's button count,
    // itself bounded by the 128 buttons of the state.
    TKeyboardMacro& release = AddKeyMacro("Gear", 0, -1, 1);
    release.Device = joy;
    release.ButtonIndex = 11;
    const auto wparam = reinterpret_cast<std::uintptr_t>(joy);
    struct Case {
        std::int32_t ButtonCount;
        std::intptr_t LParam;
        bool Fires;
    };
    // Count 500 is capped at the 128 state buttons, so index 11 fires and 128 does not. A count of
    // -3 rejects even index 0, and index -1 is never taken.
    const Case cases[] = {{12, 11, true},  {12, 12, false},   {12, -1, false}, {11, 11, false},
                          {500, 11, true}, {500, 128, false}, {-3, 0, false}};
    for (const auto& c : cases) {
        fired.clear();
        joy->ButtonCount = c.ButtonCount;
        release.ButtonIndex = static_cast<std::int32_t>(c.LParam);
        d.WmJoyButtonUp(wparam, c.LParam);
        EXPECT_EQ(fired.size(), c.Fires ? 1u : 0u) << "count " << c.ButtonCount << ", index " << c.LParam;
    }
}

// In Find mode the release is captured and no macro fires. FindMacro carries the button index 4 as
// WParam, and the scanned event records JoyButtonDown with Down 0 and the record's address as its
// device.
TEST_F(GameButtonTest, AScanTakesTheButtonAndNothingFires) {
    TKeyboardMacro& press = AddKeyMacro("Flaps", 0, -1, 1);
    press.Device = joy;
    press.ButtonIndex = 4;
    d.StartScan(ScanMode::Find, {});
    d.GameButton(*joy, 4, false);
    EXPECT_THAT(fired, IsEmpty());
    ASSERT_EQ(p.Queue.Messages.size(), 1u);
    EXPECT_EQ(p.Queue.Messages[0].Msg, msg::FindMacro);
    EXPECT_EQ(p.Queue.Messages[0].WParam, 4u);
    EXPECT_EQ(d.ScannedEvent().Msg, msg::JoyButtonDown);
    EXPECT_EQ(d.ScannedEvent().Down, 0);
    EXPECT_EQ(d.ScannedEvent().Device, reinterpret_cast<DeviceHandle>(joy));
    EXPECT_EQ(d.GetScanMode(), ScanMode::Idle);
    EXPECT_EQ(area.SplashHidden, 1);
}

TEST_F(InputFixture, InstallHookOnceAndLogTheOutcome) {
    TakeLog();
    // A second call must not set the hook again: one SetHook call, on the input thread's window,
    // with HookQuestion as the message.
    d.InstallHook();
    d.InstallHook();
    EXPECT_TRUE(d.HookSet());
    EXPECT_EQ(p.Hook.SetHookCalls, 1);
    EXPECT_EQ(p.Hook.HookWindow, thread.Window()) << "the input thread's window is asked";
    EXPECT_EQ(p.Hook.HookMessage, msg::HookQuestion);
    EXPECT_THAT(TakeLog(), ElementsAre("Hook SET"));

    // A separate platform whose SetHook fails, so that the refusal is logged and HookSet stays
    // false.
    fakes::FakePlatform other;
    other.Hook.SetHookResult = false;
    TInputDispatcher refused(other.Ports, other.InputThread, globals, devices, macros, actions, texts);
    refused.InstallHook();
    EXPECT_FALSE(refused.HookSet());
    EXPECT_THAT(TakeLog(), ElementsAre("Hook NOT SET"));
}

} // namespace
} // namespace km::inputtest
