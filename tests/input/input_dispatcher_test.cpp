#include "input_fixture.h"

#include "fakes/AllocationCounter.h"

namespace km::inputtest {
namespace {

using ::testing::Contains;
using ::testing::Not;

constexpr std::uint16_t VkF1 = 0x70;

class HookQuestionTest : public InputFixture {};

TEST_F(HookQuestionTest, KeyPressOnTheMacroKeyboardFiresOnceAndIsWithheldBothWays) {
    TKeyboardMacro& m = AddKeyMacro("Lights", KbdB, 'A', 0);
    d.BuildIgnoreList();
    ASSERT_EQ(d.IgnoreList().size(), 1u);

    Key(KbdB, 'A', msg::KeyDown);
    EXPECT_EQ(Ask(msg::KeyDown, 'A'), -1);
    EXPECT_THAT(TakeLog(),
                ElementsAre("WM_INPUT (100000) KEYBOARD message WM_KEYDOWN. Key code: 65. Dev handle: 12, "
                            "ext info:0",
                            "Received DLL asking message: WParam WM_KEYDOWN, LParam 0041",
                            "Fired macro Lights"));
    PumpInputMessages();
    ASSERT_EQ(p.Queue.Messages.size(), 1u);
    EXPECT_EQ(p.Queue.Messages[0].Msg, msg::FireMacro);
    EXPECT_THAT(q.PendingEvents(), IsEmpty());
    EXPECT_THAT(fired, IsEmpty()) << "the action waits for the posted message";

    // The release is withheld by the probe and fires nothing.
    Key(KbdB, 'A', msg::KeyUp);
    EXPECT_EQ(Ask(msg::KeyUp, 'A'), -1);
    EXPECT_THAT(TakeLog(), Contains("Found in ignore list, no fire, just stop message."));
    EXPECT_THAT(q.PendingEvents(), IsEmpty());

    PumpFireMessages();
    EXPECT_THAT(fired, ElementsAre(m.Name));
}

TEST_F(HookQuestionTest, TheSameKeyOnAnotherKeyboardPasses) {
    AddKeyMacro("Lights", KbdB, 'A', 0);
    d.BuildIgnoreList();
    Key(KbdA, 'A', msg::KeyDown);
    EXPECT_EQ(Ask(msg::KeyDown, 'A'), 0);
    Key(KbdA, 'A', msg::KeyUp);
    EXPECT_EQ(Ask(msg::KeyUp, 'A'), 0);
    PumpInputMessages();
    EXPECT_THAT(p.Queue.Messages, IsEmpty());
    EXPECT_THAT(q.PendingEvents(), IsEmpty());
}

// The hook reads no keyboard state: under Ctrl+Alt it asks WM_SYSKEYDOWN where the system posts
// WM_KEYDOWN, and its question carries the repeat count beside the key.
TEST_F(HookQuestionTest, AKeyQuestionMatchesItsEventByKeyAndDirection) {
    AddKeyMacro("Lights", KbdB, 'A', 0);
    d.BuildIgnoreList();
    Key(KbdB, 'A', msg::KeyDown);
    EXPECT_EQ(Ask(msg::SysKeyDown, hook::KeyQuestionDetail('A', 1)), -1);
    Key(KbdB, 'A', msg::KeyUp);
    EXPECT_EQ(Ask(msg::SysKeyUp, hook::KeyQuestionDetail('A', 1)), -1);
    EXPECT_THAT(q.PendingEvents(), IsEmpty());

    // A release never takes a press's event, nor another key's.
    Key(KbdB, 'A', msg::KeyDown);
    EXPECT_EQ(Ask(msg::KeyUp, 'A'), 0);
    EXPECT_EQ(Ask(msg::KeyDown, 'B'), 0);
    EXPECT_EQ(q.PendingEvents().size(), 1u);
}

TEST_F(HookQuestionTest, DownAndUpMacrosOnOneKeyFireInTurnWithoutAProbe) {
    TKeyboardMacro& down = AddKeyMacro("Press", KbdB, VkF1, 0);
    TKeyboardMacro& up = AddKeyMacro("Release", KbdB, VkF1, 1);
    d.BuildIgnoreList();
    EXPECT_THAT(d.IgnoreList(), IsEmpty());

    Key(KbdB, VkF1, msg::KeyDown);
    EXPECT_EQ(Ask(msg::KeyDown, VkF1), -1);
    Key(KbdB, VkF1, msg::KeyUp);
    EXPECT_EQ(Ask(msg::KeyUp, VkF1), -1);
    PumpFireMessages();
    EXPECT_THAT(fired, ElementsAre(down.Name, up.Name));
}

TEST_F(HookQuestionTest, AQuestionAheadOfItsRawInputTakesItOutOfTheQueueAndNoMore) {
    TKeyboardMacro& m = AddKeyMacro("Gear", KbdB, 'G', 0);
    d.BuildIgnoreList();
    // The input thread's window's queue: other messages between the WM_INPUT ones.
    p.InputQueue.Post(msg::InputDeviceChange, 1, 2);
    QueueInput(MouseData(MouseA, 0), 99990); // movement
    QueueInput(KeyData(KbdB, 'G', msg::KeyDown), 99995);
    p.InputQueue.Post(msg::InputDeviceChange, 2, 2);
    QueueInput(MouseData(MouseA, 0), 99996);

    EXPECT_EQ(Ask(msg::KeyDown, 'G'), -1);
    EXPECT_THAT(TakeLog(),
                ElementsAre("Received DLL asking message: WParam WM_KEYDOWN, LParam 0047",
                            "Nothing found, trying to process pending WM_INPUT messages.",
                            "WM_INPUT (99995) KEYBOARD message WM_KEYDOWN. Key code: 71. Dev handle: 12, "
                            "ext info:0",
                            "End of processing WM_INPUT. Ignored 1 mouse empty messages.",
                            "Fired macro Gear"));
    // Only WM_INPUT left the queue, and only up to the question's own event: the input after it is
    // read in its turn. The rest stays in order.
    ASSERT_EQ(p.InputQueue.Messages.size(), 3u);
    EXPECT_EQ(p.InputQueue.Messages[0].WParam, 1u);
    EXPECT_EQ(p.InputQueue.Messages[1].WParam, 2u);
    EXPECT_EQ(p.InputQueue.Messages[2].Msg, msg::Input);
    // Each taken WM_INPUT gets the system's default handling afterwards, which releases its data.
    EXPECT_EQ(p.InputQueue.Finished.size(), 2u);
    PumpInputMessages();
    EXPECT_THAT(PostedNumbers(), ElementsAre(msg::FireMacro));
    EXPECT_EQ(p.Queue.Messages.back().WParam, TInputDispatcher::FireParam(m));
}

TEST_F(HookQuestionTest, NothingFoundEvenAfterTheCatchUpPasses) {
    AddKeyMacro("Gear", KbdB, 'G', 0);
    d.BuildIgnoreList();
    EXPECT_EQ(Ask(msg::KeyDown, 'G'), 0);
    EXPECT_THAT(p.Queue.Messages, IsEmpty());
}

TEST_F(HookQuestionTest, AReportOnlyMouseQuestionPassesAndUsesUpTheEvent) {
    AddMouseMacro("Click", MouseA, MouseLeft, 0);
    d.BuildIgnoreList();
    Input(MouseData(MouseA, 1));
    EXPECT_EQ(Ask(msg::LButtonDown, 1), 0);
    EXPECT_THAT(q.PendingEvents(), IsEmpty());
    EXPECT_THAT(p.Queue.Messages, IsEmpty());
}

TEST_F(HookQuestionTest, NonClientButtonsAreAskedAsTheirClientTwins) {
    struct Case {
        std::uint16_t NonClient, ButtonFlags;
        int MouseEvent, Direction;
    };
    const Case cases[] = {
        {161, 1, MouseLeft, 0},  {162, 2, MouseLeft, 1},    {164, 4, MouseRight, 0},
        {165, 8, MouseRight, 1}, {167, 16, MouseMiddle, 0}, {168, 32, MouseMiddle, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.NonClient);
        macros.Items.clear();
        AddMouseMacro("Click", MouseA, c.MouseEvent, c.Direction);
        d.BuildIgnoreList();
        Input(MouseData(MouseA, c.ButtonFlags));
        EXPECT_EQ(Ask(c.NonClient, 0x1234), -1);
        EXPECT_THAT(q.PendingEvents(), IsEmpty());
    }
}

// Events the hooks would ask about, but whose question never comes (a program that Keymesh's hooks do
// not reach): Q and the wheel are triggers, so their events are kept.
class StaleEventTest : public HookQuestionTest {
protected:
    StaleEventTest() {
        AddKeyMacro("Q", KbdB, 'Q', 0);
        AddKeyMacro("Z", KbdB, 'Z', 0);
        AddMouseMacro("Wheel", MouseA, MouseWheel, 1);
        d.BuildIgnoreList();
    }
};

TEST_F(StaleEventTest, AStaleEventIsDroppedWithAWarningAndADump) {
    Key(KbdA, 'Q', msg::KeyDown); // never asked about
    p.Clock.Tick += 60;
    Input(MouseData(MouseA, 1024, static_cast<std::uint16_t>(-120)));
    p.Clock.Tick += 41;
    TakeLog();

    EXPECT_EQ(Ask(msg::KeyDown, 'Z'), 0);
    EXPECT_THAT(TakeLog(),
                ElementsAre("Received DLL asking message: WParam WM_KEYDOWN, LParam 005A",
                            "Nothing found, trying to process pending WM_INPUT messages.",
                            "End of processing WM_INPUT. Ignored 0 mouse empty messages.",
                            "Warning: Too old message index 0 will be removed now. Current log:",
                            "*** Event buffer *** (2 items)",
                            "DevType: Keyboard. Id: WM_KEYDOWN. Direction: Down. Code: 81. Time: 100000",
                            "DevType: Mouse. Id: WM_MOUSEWHEEL. Direction: Down. Code: 0. Time: 100060"));
    ASSERT_EQ(q.PendingEvents().size(), 1u);
    EXPECT_EQ(q.PendingEvents()[0].Msg, msg::MouseWheel);
}

TEST_F(HookQuestionTest, AForegroundProgramThatFallsBehindStillHasEveryKeyAnswered) {
    // A fast burst (or a program busy for a moment): all Raw Input is in, and the questions come well
    // over 100 ms later, in input order. Each takes the oldest event, so none of the rest is stale.
    TKeyboardMacro& m = AddKeyMacro("Gear", KbdB, 'G', 0);
    AddKeyMacro("A elsewhere", KbdA, 'A', 0); // asked about, and passing on KbdB
    AddKeyMacro("B elsewhere", KbdA, 'B', 0);
    d.BuildIgnoreList();
    const std::uint16_t keys[] = {'A', 'B', 'G', 'A'};
    for (auto key : keys) {
        Key(KbdB, key, msg::KeyDown);
        Key(KbdB, key, msg::KeyUp);
    }
    p.Clock.Tick += 150;
    TakeLog();

    std::vector<std::intptr_t> answers;
    for (auto key : keys) {
        answers.push_back(Ask(msg::KeyDown, key));
        answers.push_back(Ask(msg::KeyUp, key));
    }
    EXPECT_THAT(answers, ElementsAre(0, 0, 0, 0, -1, -1, 0, 0));
    EXPECT_THAT(TakeLog(), Not(Contains(::testing::HasSubstr("Too old"))));
    EXPECT_THAT(q.PendingEvents(), IsEmpty());
    PumpFireMessages();
    EXPECT_THAT(fired, ElementsAre(m.Name));
}

TEST_F(StaleEventTest, AStaleEventThatAQuestionPassesOverIsDropped) {
    Key(KbdB, 'Q', msg::KeyDown); // never asked about (on another keyboard than the key asked next)
    p.Clock.Tick += 101;
    Key(KbdA, 'Z', msg::KeyDown);
    Key(KbdA, 'Z', msg::KeyUp);
    TakeLog();

    EXPECT_EQ(Ask(msg::KeyDown, 'Z'), 0);
    EXPECT_THAT(TakeLog(), Contains("Warning: Too old message index 0 will be removed now. Current log:"));
    ASSERT_EQ(q.PendingEvents().size(), 1u);
    EXPECT_EQ(q.PendingEvents()[0].Code, 'Z');
    EXPECT_EQ(q.PendingEvents()[0].Msg, msg::KeyUp);
}

TEST_F(StaleEventTest, StalenessOfTheOldestEventAcrossTheCounterWrap) {
    struct Case {
        std::uint32_t EventTime, Now;
        bool Dropped;
    };
    const Case cases[] = {
        {100000, 100000, false},   {100000, 100100, false},           {100000, 100101, true},
        {100000, 99000, true},     // the clock stands behind the event: taken as wrapped
        {0xFFFFFFF0u, 100, false}, // wrapped, but now is not above 100
        {0xFFFFFFF0u, 101, true},  {0xFFFFFFF0u, 0xFFFFFFFFu, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.EventTime << " at " << c.Now);
        TInputHandover shared{p.Queue};
        TQuestionPath fresh{p.Ports, p.InputQueue, globals, shared};
        for (std::uint32_t message : {msg::KeyDown, msg::KeyUp}) {
            TInputEvent e;
            e.Kind = EventKindKeyboard;
            e.Device = KbdA;
            e.Code = 'Q';
            e.Msg = static_cast<std::uint16_t>(message);
            e.Time = c.EventTime;
            fresh.KeepPendingEvent(e);
        }
        p.Clock.Tick = c.Now;
        fresh.PurgeStaleEvent();
        EXPECT_EQ(fresh.PendingEvents().size(), c.Dropped ? 1u : 2u) << "at most one event goes per call";
    }
}

TEST_F(HookQuestionTest, AMacroDeletedAfterItsFireMessageWasPostedDoesNotFire) {
    AddKeyMacro("Doomed", KbdB, 'D', 0);
    d.BuildIgnoreList();
    Key(KbdB, 'D', msg::KeyDown);
    ASSERT_EQ(Ask(msg::KeyDown, 'D'), -1);

    macros.Items.clear();
    AddKeyMacro("Newcomer", KbdB, 'D', 0); // a new record never takes an old identity
    d.BuildIgnoreList();
    PumpFireMessages();
    EXPECT_THAT(fired, IsEmpty());
}

TEST_F(HookQuestionTest, KeymeshsOwnInjectedInputTriggersNothing) {
    AddKeyMacro("Typist", KbdB, 'T', 0);
    d.BuildIgnoreList();
    Key(KbdB, 'T', msg::KeyDown, static_cast<std::uint32_t>(InjectionTag));
    ASSERT_EQ(q.PendingEvents().size(), 1u);
    EXPECT_EQ(q.PendingEvents()[0].Device, 0u);
    EXPECT_THAT(TakeLog(),
                ElementsAre("WM_INPUT (100000) KEYBOARD message WM_KEYDOWN. Key code: 84. Dev handle: 12, "
                            "ext info:13"));
    EXPECT_EQ(Ask(msg::KeyDown, 'T'), 0);
    Key(KbdB, 'T', msg::KeyUp, static_cast<std::uint32_t>(InjectionTag));
    EXPECT_EQ(Ask(msg::KeyUp, 'T'), 0) << "nor does the probe withhold it";
    PumpInputMessages();
    EXPECT_THAT(p.Queue.Messages, IsEmpty());
}

TEST_F(HookQuestionTest, ARefusedFireMessageIsLoggedAndTheKeyStillWithheld) {
    AddKeyMacro("Lights", KbdB, 'A', 0);
    d.BuildIgnoreList();
    p.Queue.FailPosts = true;
    Key(KbdB, 'A', msg::KeyDown);
    TakeLog();
    EXPECT_EQ(Ask(msg::KeyDown, 'A'), -1);
    auto log = TakeLog();
    EXPECT_THAT(log, Contains(::testing::StartsWith("Macro exception ")));
    EXPECT_THAT(log, Not(Contains("Fired macro Lights")));
}

TEST_F(HookQuestionTest, TheFirstMacroInListOrderWins) {
    AddKeyMacro("First", KbdB, 'A', 0);
    TKeyboardMacro& second = AddKeyMacro("Second", KbdB, 'A', 0);
    d.BuildIgnoreList();
    std::swap(macros.Items[0], macros.Items[1]);
    d.BuildIgnoreList();
    Key(KbdB, 'A', msg::KeyDown);
    Ask(msg::KeyDown, 'A');
    PumpFireMessages();
    EXPECT_THAT(fired, ElementsAre(second.Name));
}

TEST_F(HookQuestionTest, TheQuestionAllocatesNothingWhileTheLogIsOff) {
    // A queue that keeps nothing, so that only the dispatcher's own work is counted.
    struct CountingQueue : IMessageQueue {
        int Posts = 0;
        bool Post(std::uint32_t, std::uintptr_t, std::intptr_t) override { return ++Posts, true; }
        bool TakeMessage(std::uint32_t, WindowMessage&) override { return false; }
        void FinishMessage(const WindowMessage&) override {}
    } queue;
    Platform ports = p.PortsWithQueue(queue);
    TDebugLog quietLog{p.Debug, p.Clock, p.Files}; // off
    fakes::FakeMessageQueue quietWindow;
    fakes::FakeInputThread quietThread{p.RawInput, p.Clock, quietWindow};
    TInputDispatcher quiet(ports, quietThread, quietLog, devices, macros, actions, texts, &area);
    // Straight to the question path, as the input thread's window calls it: the fake thread's own
    // bookkeeping would be counted too.
    TQuestionPath& path = quiet.Questions();
    AddKeyMacro("Lights", KbdB, 'A', 0);
    AddMouseMacro("Click", MouseA, MouseLeft, 0);
    // A layer held by F1, in which A belongs to a macro of two programs: the layer and program checks.
    TKeyboardMacro& shift = AddKeyMacro("Shift", KbdB, VkF1, 0);
    shift.Action = ActionLAYER;
    shift.Scope.SetLayerCommand("hold:Fn");
    TKeyboardMacro& fnA = AddKeyMacro("FnA", KbdB, 'A', 0);
    fnA.Scope.SetLayer("Fn");
    fnA.Scope.SetPrograms("other.exe;app.exe");
    quiet.BuildIgnoreList();
    queue.Posts = 0; // the notice of the list's change above, which the rebuild made moot
    quietThread.ForegroundChanged("C:\\Programs\\App.exe"); // and the notice of the new asked inputs
    const auto press = p.RawInput.Add(KeyData(KbdB, 'A', msg::KeyDown));
    const auto release = p.RawInput.Add(KeyData(KbdB, 'A', msg::KeyUp));
    const auto layerPress = p.RawInput.Add(KeyData(KbdB, VkF1, msg::KeyDown));
    const auto layerRelease = p.RawInput.Add(KeyData(KbdB, VkF1, msg::KeyUp));
    const auto click = p.RawInput.Add(MouseData(MouseA, 1));
    const auto movement = p.RawInput.Add(MouseData(MouseA, 0));
    area.Event.reserve(64);
    area.Device.reserve(64);

    {
        fakes::AllocationCounter sanity; // the counter sees what the log would cost
        quietLog.StartDebug("");
        path.WmHookMessage(msg::KeyDown, 'B');
        quietLog.FinishDebug();
        ASSERT_GT(sanity.Count(), 0u);
    }
    fakes::AllocationCounter counter;
    for (int i = 0; i < 3; ++i) {
        path.WmInputMessage(press, p.Clock.Tick);
        path.WmInputMessage(movement, p.Clock.Tick);
        EXPECT_EQ(path.WmHookMessage(msg::KeyDown, 'A'), -1);
        path.WmInputMessage(release, p.Clock.Tick);
        EXPECT_EQ(path.WmHookMessage(msg::KeyUp, 'A'), -1);
        path.WmInputMessage(click, p.Clock.Tick);
        EXPECT_EQ(path.WmHookMessage(161, 0), -1);
        EXPECT_EQ(path.WmHookMessage(msg::KeyDown, 'B'), 0); // the catch-up pass, finding nothing
        path.WmInputMessage(layerPress, p.Clock.Tick);
        EXPECT_EQ(path.WmHookMessage(msg::KeyDown, VkF1), -1);
        path.WmInputMessage(press, p.Clock.Tick);
        EXPECT_EQ(path.WmHookMessage(msg::KeyDown, 'A'), -1);
        path.WmInputMessage(release, p.Clock.Tick);
        EXPECT_EQ(path.WmHookMessage(msg::KeyUp, 'A'), -1);
        path.WmInputMessage(layerRelease, p.Clock.Tick);
        EXPECT_EQ(path.WmHookMessage(msg::KeyUp, VkF1), -1);
    }
    EXPECT_EQ(counter.Count(), 0u);
    // Each round: four firings (the layer key's among them) and two layer changes, one each way; the test
    // area's one message waits, unhandled here.
    EXPECT_EQ(queue.Posts, 3 * 6 + 1);
}

} // namespace
} // namespace km::inputtest
