// Axis events: scripts registered for a controller's axes run when the axis has moved further than the
// registered amount since its last event.
#include "game_fixture.h"

#include <climits>

#include "base/Errors.h"

namespace km::gametest {
namespace {

class AxisEventTest : public GameFixture {
protected:
    fakes::FakeController& stick = p.GameInput.Add("Stick", 1);
    THIDJoystick* joy = nullptr;

    void SetUp() override {
        Init();
        joy = &Joy(0);
        TakeLog();
    }
    // Sets a slot of the controller and runs one tick; returns the handler calls of that tick.
    std::vector<AxisCall> Move(int slot, std::int32_t value) {
        stick.State.SetSlot(slot, value);
        script.Calls.clear();
        games.Tick();
        return script.Calls;
    }
};

TEST_F(AxisEventTest, AnEventNeedsAChangeStrictlyBeyondTheDeltaSinceTheLastEvent) {
    games.RegisterAxisHandler(*joy, "x", "OnX", 100);
    EXPECT_THAT(TakeLog(), ElementsAre("Registered handler for dev Stick axis X proc OnX."));
    // The stick rests at 32767: the last reported value starts at 0.
    EXPECT_THAT(Move(0, 32767), ElementsAre(AxisCall{"OnX", "Stick", "X", 32767}));
    EXPECT_THAT(TakeLog(), ElementsAre("Dev Stick axis X change to 32767."));
    EXPECT_THAT(Move(0, 32767), IsEmpty());

    struct Step {
        std::int32_t Value;
        bool Fires;
    };
    // From 32767: exactly the delta is not enough; small moves add up against the last reported value.
    const Step steps[] = {{32867, false}, {32868, true}, {32900, false}, {32950, false}, {32969, true}};
    for (const auto& s : steps)
        EXPECT_EQ(Move(0, s.Value).size(), s.Fires ? 1u : 0u) << "value " << s.Value;
}

TEST_F(AxisEventTest, HatsAndExtremeValuesCompareWithoutOverflow) {
    struct Case {
        const char* Axis;
        int Slot;
        std::int32_t Delta, Last, Now;
        bool Fires;
    };
    const Case cases[] = {
        {"POV1", 8, 1, -1, 0, false}, // a hat from centred to north differs by 1
        {"POV2", 9, 9000, -1, 9000, true},
        {"POV3", 10, 9001, -1, 9000, false},
        {"Slider1", 6, 1, 0, INT_MIN, true},                      // |0 - INT_MIN| does not fit 32 bits
        {"Slider2", 7, 300000000, 2000000000, -2000000000, true}, // 4e9 wraps to 294967296 in 32 bits
        {"FSlider1", 66, INT_MAX - 1, INT_MIN, INT_MAX, true},
        {"FSlider2", 67, INT_MAX, INT_MAX, 0, false},
    };
    for (const auto& c : cases) {
        joy->LastReported[static_cast<std::size_t>(c.Slot)] = c.Last;
        games.RegisterAxisHandler(*joy, c.Axis, "OnAxis", c.Delta);
        EXPECT_EQ(Move(c.Slot, c.Now).size(), c.Fires ? 1u : 0u)
            << c.Axis << ": " << c.Last << " -> " << c.Now;
        games.UnregisterAxisHandler(*joy, c.Axis);
    }
}

TEST_F(AxisEventTest, RegistrationRules) {
    games.RegisterAxisHandler(*joy, "FX", "OnFx", 10);         // a force axis without a name
    games.RegisterAxisHandler(*joy, "Rudder", "OnRudder", 10); // no such axis
    games.RegisterAxisHandler(*joy, "Y", "OnY", 0);            // no delta
    games.RegisterAxisHandler(*joy, "Y", "OnY", -5);
    EXPECT_THAT(TakeLog(), IsEmpty());
    EXPECT_TRUE(joy->AxisHandlers.Empty());

    games.RegisterAxisHandler(*joy, "rz", "First", 10);
    games.RegisterAxisHandler(*joy, "RZ", "Second", 10); // replaces
    games.RegisterAxisHandler(*joy, "Slider1", "OnSlider", 10);
    EXPECT_THAT(TakeLog(), ElementsAre("Registered handler for dev Stick axis RZ proc First.",
                                       "Registered handler for dev Stick axis RZ proc Second.",
                                       "Registered handler for dev Stick axis SLIDER1 proc OnSlider."));
    EXPECT_THAT(Move(5, 500), ElementsAre(AxisCall{"Second", "Stick", "Rz", 500}));
    EXPECT_THAT(TakeLog(), ElementsAre("Dev Stick axis Rz change to 500."));

    games.UnregisterAxisHandler(*joy, "rz");
    games.UnregisterAxisHandler(*joy, "rz"); // no entry any more: no line
    games.UnregisterAxisHandler(*joy, "X");
    EXPECT_THAT(TakeLog(), ElementsAre("Handler for dev Stick axis RZ unregistered."));
    stick.State.SetSlot(5, 5000);
    EXPECT_THAT(Move(6, 700), ElementsAre(AxisCall{"OnSlider", "Stick", "Slider1", 700}));
}

TEST_F(AxisEventTest, SeveralAxesFireInTableOrderAndAFailingHandlerDoesNotStopThePass) {
    games.RegisterAxisHandler(*joy, "FRz", "OnFRz", 1);
    games.RegisterAxisHandler(*joy, "VX", "Broken", 1);
    games.RegisterAxisHandler(*joy, "X", "OnX", 1);
    script.OnCall = [](const AxisCall& call) {
        if (call.Procedure == "Broken")
            throw Error("Type mismatch: 'Broken'");
    };
    stick.State.SetSlot(65, 30);
    stick.State.SetSlot(44, 20);
    stick.State.SetSlot(0, 10);
    EXPECT_THAT(script.Calls, IsEmpty());
    games.Tick();
    EXPECT_THAT(script.Calls,
                ElementsAre(AxisCall{"OnX", "Stick", "X", 10}, AxisCall{"Broken", "Stick", "VX", 20},
                            AxisCall{"OnFRz", "Stick", "FRz", 30}));
    EXPECT_THAT(reported, ElementsAre("ERR:Type mismatch: 'Broken'"));
    EXPECT_EQ(joy->LastReported[44], 20) << "updated although the handler failed";
    script.Calls.clear();
    games.Tick();
    EXPECT_THAT(script.Calls, IsEmpty());
}

TEST_F(AxisEventTest, HandlersMayChangeTheRegistrationsWhileThePassRuns) {
    games.RegisterAxisHandler(*joy, "X", "OnX", 1);
    games.RegisterAxisHandler(*joy, "Z", "OnZ", 1);
    script.OnCall = [this](const AxisCall& call) {
        if (call.Procedure != "OnX")
            return;
        // Seen by the rows not reached yet: Y (row 2) joins, Z (row 3) leaves, X is replaced.
        games.RegisterAxisHandler(*joy, "Y", "OnY", 1);
        games.UnregisterAxisHandler(*joy, "Z");
        games.RegisterAxisHandler(*joy, "X", "OnX2", 1);
        games.RegisterAxisHandler(*joy, "X", std::string(200, 'p'), 1); // a long name replaces the old one
    };
    stick.State.SetSlot(0, 10);
    stick.State.SetSlot(1, 20);
    stick.State.SetSlot(2, 30);
    games.Tick();
    EXPECT_THAT(script.Calls,
                ElementsAre(AxisCall{"OnX", "Stick", "X", 10}, AxisCall{"OnY", "Stick", "Y", 20}));
}

} // namespace
} // namespace km::gametest
