// The game device manager: finding controllers, the game tick's button messages, state reading and the
// script API's questions.
#include "game_fixture.h"

#include "fakes/AllocationCounter.h"

namespace km::gametest {
namespace {

using GameControlTest = GameFixture;

TEST_F(GameControlTest, WithoutDirectInputNothingIsListedAndTheFailureIsLogged) {
    // A failing creation result leaves the manager inactive and listing nothing; the log shows the
    // code as hex digits without a 0x prefix.
    p.GameInput.CreateResult = 0x80040154u;
    p.GameInput.Add("Stick", 1);
    Init();
    EXPECT_FALSE(games.IsActive());
    EXPECT_THAT(games.Joysticks, IsEmpty());
    EXPECT_THAT(TakeLog(), ElementsAre("Can not init Direct input. Error 80040154"));
    games.Tick(); // does nothing while inactive
    // Polls stays zero: an inactive manager never touches the controller the fake still holds.
    EXPECT_EQ(p.GameInput.Controllers[0].Polls, 0);
}

TEST_F(GameControlTest, ListsControllersWithTheirIdentityAndBackgroundAccess) {
    fakes::FakeController& stick = p.GameInput.Add("Throttle", 7, 300);
    // The identity string expected below joins the first three fields in hex with colons, then
    // runs the last eight bytes together.
    stick.Guid = {0x6F1D2B60, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
    Init();
    ASSERT_TRUE(games.IsActive());
    ASSERT_EQ(games.Joysticks.size(), 1u);
    const THIDJoystick& joy = Joy(0);
    EXPECT_EQ(joy.Name, "Throttle");
    EXPECT_EQ(joy.SystemID, "6F1D2B60:D5A0:11CF:BFC7444553540000");
    EXPECT_EQ(joy.Handle, 0u);
    EXPECT_EQ(joy.ButtonCount, 300);
    // 300 buttons are reported but only 128 are usable, the most the state can carry.
    EXPECT_EQ(joy.UsableButtons(), 128);
    EXPECT_EQ(joy.State, TJoyState{});
    EXPECT_EQ(p.GameInput.CooperativeWindow, Window);
    // The reported count is logged even beyond what the state can carry.
    EXPECT_THAT(TakeLog(), ElementsAre("Found game device: Throttle, no of buttons: 300"));
    // The name lookup ignores case but needs the whole name, so a longer name finds nothing.
    EXPECT_EQ(games.DeviceByName("tHROTTLE"), &joy);
    EXPECT_EQ(games.DeviceByName("Throttle1"), nullptr);
}

TEST_F(GameControlTest, AControllerFailingAnySetUpStepIsLeftOutAndReleased) {
    struct Case {
        const char* Step;
        void (*Break)(fakes::FakeController&);
    };
    const Case cases[] = {
        {"create", [](fakes::FakeController& c) { c.FailCreate = true; }},
        {"data format", [](fakes::FakeController& c) { c.FailFormat = true; }},
        {"cooperative level", [](fakes::FakeController& c) { c.FailCooperative = true; }},
        {"capabilities", [](fakes::FakeController& c) { c.Buttons.reset(); }},
    };
    for (const auto& c : cases) {
        fakes::FakePlatform fresh;
        fresh.GameInput.CreateResult = 0;
        fresh.GameInput.Add("Good", 1);
        // The broken controller sits between two good ones, so skipping it must neither end the
        // listing nor keep it.
        c.Break(fresh.GameInput.Add("Bad", 2));
        fresh.GameInput.Add("Good too", 3);
        TGameControl control{fresh.GameInput, fresh.Queue, log, reports};
        control.Init(Window);
        ASSERT_EQ(control.Joysticks.size(), 2u) << c.Step;
        EXPECT_EQ(control.Joysticks[1]->Name, "Good too") << c.Step;
        EXPECT_EQ(fresh.GameInput.LiveDevices, 2) << c.Step << ": the skipped device's interface is released";
    }
}

TEST_F(GameControlTest, ButtonChangesArePostedOncePerTickInAscendingOrder) {
    fakes::FakeController& stick = p.GameInput.Add("Stick", 1);
    Init();
    // Button messages carry the address of the controller's record in WParam and the button index
    // in LParam.
    const auto record = reinterpret_cast<std::uintptr_t>(&Joy(0));

    stick.Press(0); // pressed and released between two ticks: nothing
    stick.Press(0, false);
    // A tick compares only the current state with the last one, so a press undone before the tick
    // is never seen.
    games.Tick();
    EXPECT_THAT(TakeButtons(), IsEmpty());

    stick.Press(0);
    games.Tick();
    games.Tick(); // held: no repeat
    WindowMessage m;
    ASSERT_TRUE(p.Queue.TakeNext(m));
    EXPECT_EQ(m.Msg, msg::JoyButtonDown);
    EXPECT_EQ(m.WParam, record);
    EXPECT_EQ(m.LParam, 0);
    EXPECT_FALSE(p.Queue.TakeNext(m));

    stick.Press(0, false);
    stick.Press(11);
    stick.Press(4);
    games.Tick();
    // Changes come out by ascending button index, not in the order they were made: 11 was pressed
    // before 4.
    EXPECT_THAT(TakeButtons(), ElementsAre("up 0", "down 4", "down 11"));
}

TEST_F(GameControlTest, ButtonsBeyondTheStatesHundredAndTwentyEightAreNeverRead) {
    fakes::FakeController& stick = p.GameInput.Add("Box", 1, 1000);
    Init();
    THIDJoystick& box = Joy(0);
    stick.Press(127);
    // The slots right after the buttons belong to the velocities: a change there is no button.
    stick.State.Extended[0] = 0x01010101;
    // Only index 127 comes out, so the extended slots that follow the buttons are not taken for
    // buttons.
    games.Tick();
    EXPECT_THAT(TakeButtons(), ElementsAre("down 127"));

    struct Case {
        std::int32_t Number, Expected;
    };
    // Numbers count from 1: number 128 is index 127, pressed above, and reads 128; a released
    // button reads 0, and anything outside 1 to 128, including 0 and negatives, reads -1.
    const Case cases[] = {{0, -1}, {1, 0}, {128, 128}, {129, -1}, {1000, -1}, {-5, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(box.ButtonState(c.Number), c.Expected) << "button " << c.Number;
}

TEST_F(GameControlTest, AFailedReadLeavesTheStateAsItWasAndReportsNothing) {
    fakes::FakeController& stick = p.GameInput.Add("Stick", 1);
    Init();
    THIDJoystick& joy = Joy(0);
    stick.Press(2);
    stick.State.Axes[0] = 32767;
    games.Tick();
    TakeButtons();
    const TJoyState before = joy.State;
    games.RegisterAxisHandler(joy, "Y", "OnY", 10);

    stick.Press(2, false);
    stick.State.Axes[1] = 5000;
    stick.FailRead = true; // the fake scribbles over half the buffer before failing
    games.Tick();
    // Despite the partial write, the state equals the snapshot, and neither the release nor the
    // axis move is seen.
    EXPECT_EQ(joy.State, before);
    EXPECT_THAT(TakeButtons(), IsEmpty());
    EXPECT_THAT(script.Calls, IsEmpty());

    stick.FailRead = false;
    stick.FailPoll = stick.FailAcquire = true; // cannot be polled or acquired: not read at all
    const int reads = stick.Reads;
    games.Tick();
    // When both polling and acquiring fail, the device is not read at all, so the read count is
    // unchanged.
    EXPECT_EQ(stick.Reads, reads);
    EXPECT_EQ(joy.State, before);

    stick.FailAcquire = false; // polling fails, acquiring helps: read again
    games.Tick();
    // Changes held back by the failed ticks are measured against the old state, so they appear
    // now.
    EXPECT_THAT(TakeButtons(), ElementsAre("up 2"));
    EXPECT_THAT(script.Calls, ElementsAre(AxisCall{"OnY", "Stick", "Y", 5000}));
}

TEST_F(GameControlTest, AxisValuesByNameWithoutRegardToCase) {
    fakes::FakeController& stick = p.GameInput.Add("Stick", 1);
    stick.State.Axes[3] = 1234;             // Rx
    stick.State.Axes[8] = -1;               // POV1 centred (0xFFFFFFFF)
    // Extended starts at slot 44, so slot 67 is index 23.
    stick.State.Extended[67 - 44] = -70000; // FSlider2
    stick.State.SetSlot(60, 99);            // FX: a force axis without a name
    Init();
    games.Tick();
    const THIDJoystick& joy = Joy(0);
    struct Case {
        const char* Name;
        std::int32_t Expected;
    };
    const Case cases[] = {{"rx", 1234},         {"RX", 1234}, {"Rx", 1234}, {"POV1", -1},
                          {"fslider2", -70000}, {"FX", -99},  {"", -99},    {"Slider 1", -99}};
    for (const auto& c : cases)
        EXPECT_EQ(joy.AxisValue(c.Name), c.Expected) << c.Name;
}

TEST_F(GameControlTest, ATickWithoutChangesAllocatesNothing) {
    for (std::uint32_t n = 1; n <= 8; ++n)
        p.GameInput.Add("Stick", n, 32);
    Init();
    for (THIDJoystick* joy : games.Joysticks)
        games.RegisterAxisHandler(*joy, "X", "OnX", 100);
    games.Tick();
    p.Queue.Messages.clear();
    script.Calls.clear();
    std::size_t allocations = 0;
    {
        // Counts allocations only within this scope: ten unchanged ticks over eight sticks with
        // registered handlers.
        fakes::AllocationCounter counter;
        for (int i = 0; i < 10; ++i)
            games.Tick();
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_THAT(p.Queue.Messages, IsEmpty());
}

TEST_F(GameControlTest, ANestedTickDoesNothingAndADeviceChangeWaitsForTheTickToEnd) {
    fakes::FakeController& stick = p.GameInput.Add("Stick", 1);
    Init();
    games.RegisterAxisHandler(Joy(0), "X", "OnX", 10);
    int nestedReads = -1;
    script.OnCall = [&](const AxisCall&) {
        // A script's dialog pumps messages: the next tick and a device notice arrive inside the handler.
        const int before = stick.Reads;
        games.Tick();
        nestedReads = stick.Reads - before;
        p.GameInput.Add("Pedals", 2);
        // The notice arrives mid-tick; the list must stay at one record until the outer tick
        // returns.
        games.DeviceChange();
        EXPECT_EQ(games.Joysticks.size(), 1u) << "listed only once the tick is over";
    };
    stick.State.Axes[0] = 500;
    games.Tick();
    EXPECT_EQ(nestedReads, 0);
    // Once the outer tick has ended, the deferred device change has listed Pedals as the second
    // record.
    ASSERT_EQ(games.Joysticks.size(), 2u);
    EXPECT_EQ(Joy(1).Name, "Pedals");
}

} // namespace
} // namespace km::gametest
