// The pending Raw Input events of asked inputs: an event no question claims does not wait for ever nor
// go to another keyboard's question, the list stays bounded, and one question for merged auto-repeats
// claims them all.
#include <utility>

#include "input_fixture.h"
#include "platform/HookProtocol.h"

namespace km::inputtest {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

class PendingEventTest : public InputFixture {
protected:
    // A transition of `key` on `device` and its question; the answer.
    std::intptr_t Asked(DeviceHandle device, std::uint16_t key, std::uint32_t message) {
        Key(device, key, message);
        return Ask(message, key);
    }
    // Press and release, both asked; the press's answer, which the release must share.
    std::intptr_t Tap(DeviceHandle device, std::uint16_t key) {
        const std::intptr_t press = Asked(device, key, msg::KeyDown);
        EXPECT_EQ(Asked(device, key, msg::KeyUp), press);
        return press;
    }
    // Press and release that reach a program that asks nothing.
    void Unasked(DeviceHandle device, std::uint16_t key) {
        Key(device, key, msg::KeyDown);
        Key(device, key, msg::KeyUp);
    }
    std::vector<std::string> TakeFired() {
        PumpFireMessages();
        return std::exchange(fired, {});
    }
};

TEST_F(PendingEventTest, AnEventNoQuestionClaimsIsDroppedOnTheHeartbeatNotTakenByAnotherKeyboard) {
    AddKeyMacro("PadK", KbdB, 'K', 0);
    d.BuildIgnoreList();
    for (int n = 0; n < 3; ++n)
        Unasked(KbdB, 'K');
    p.Clock.Tick += TQuestionPath::UnclaimedAfterMs;
    thread.Heartbeat();
    EXPECT_EQ(q.PendingEvents().size(), 6u) << "a program that falls behind still asks";
    TakeLog();
    p.Clock.Tick += 1;
    thread.Heartbeat();
    EXPECT_THAT(q.PendingEvents(), IsEmpty());
    EXPECT_THAT(TakeLog(), Contains(HasSubstr("Unclaimed event dropped (no question came): WM_KEYDOWN")));

    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(Tap(KbdA, 'K'), 0);
    EXPECT_THAT(TakeFired(), IsEmpty());
    EXPECT_EQ(Tap(KbdB, 'K'), -1);
    EXPECT_THAT(TakeFired(), ElementsAre("PadK"));
    EXPECT_THAT(q.PendingEvents(), IsEmpty());
}

TEST_F(PendingEventTest, AKeyOfADeviceAskedAboutEndsTheWaitOfItsOlderKeys) {
    AddKeyMacro("PadK", KbdB, 'K', 0);
    AddKeyMacro("PadJ", KbdB, 'J', 0);
    d.BuildIgnoreList();
    Unasked(KbdB, 'K');
    Key(KbdA, 'K', msg::KeyDown); // another keyboard's key, still to be asked about
    EXPECT_EQ(Tap(KbdB, 'J'), -1);
    ASSERT_EQ(q.PendingEvents().size(), 1u) << "only the other keyboard's key waits";
    EXPECT_EQ(q.PendingEvents()[0].Device, KbdA);
    EXPECT_EQ(Ask(msg::KeyDown, 'K'), 0);
    EXPECT_EQ(Asked(KbdA, 'K', msg::KeyUp), 0);
    EXPECT_THAT(TakeFired(), ElementsAre("PadJ"));
}

TEST_F(PendingEventTest, TheListOfAProgramThatNeverAsksStaysBounded) {
    AddKeyMacro("PadK", KbdB, 'K', 0);
    d.BuildIgnoreList();
    globals.FinishDebug();
    for (int n = 0; n < 5000; ++n)
        Unasked(KbdB, 'K');
    EXPECT_EQ(q.PendingEvents().size(), TQuestionPath::MaxPendingEvents);
    EXPECT_EQ(q.PendingEvents().back().Msg, msg::KeyUp) << "the newest is kept";
}

TEST_F(PendingEventTest, OneQuestionForMergedAutoRepeatsClaimsThemAll) {
    AddKeyMacro("PadP", KbdB, 'P', 0);
    d.BuildIgnoreList();
    // A held pad key repeats five times; the program reads slowly and is asked three times.
    for (int n = 0; n < 5; ++n)
        Key(KbdB, 'P', msg::KeyDown);
    EXPECT_EQ(Ask(msg::KeyDown, hook::KeyQuestionDetail('P', 1)), -1);
    EXPECT_EQ(Ask(msg::KeyDown, hook::KeyQuestionDetail('P', 3)), -1);
    EXPECT_EQ(Ask(msg::KeyDown, 'P'), -1) << "no count: one press";
    EXPECT_THAT(q.PendingEvents(), IsEmpty());
    EXPECT_EQ(Asked(KbdB, 'P', msg::KeyUp), -1);
    EXPECT_EQ(TakeFired().size(), 5u) << "once per press, as separate questions would";
    EXPECT_EQ(Tap(KbdA, 'P'), 0) << "the main keyboard's key is not taken for the pad's";
    EXPECT_THAT(TakeFired(), IsEmpty());

    // Repeats whose Raw Input still waits behind the question; and repeats of a key that passes.
    for (int n = 0; n < 3; ++n)
        QueueInput(KeyData(KbdB, 'P', msg::KeyDown), p.Clock.Tick);
    EXPECT_EQ(Ask(msg::KeyDown, hook::KeyQuestionDetail('P', 3)), -1);
    EXPECT_THAT(q.PendingEvents(), IsEmpty());
    EXPECT_EQ(TakeFired().size(), 3u);
    for (int n = 0; n < 4; ++n)
        Key(KbdA, 'P', msg::KeyDown);
    EXPECT_EQ(Ask(msg::KeyDown, hook::KeyQuestionDetail('P', 4)), 0);
    EXPECT_THAT(q.PendingEvents(), IsEmpty());
}

} // namespace
} // namespace km::inputtest
