// The hook library's decisions, walked as tables of steps: each step is what one program's hook sees
// and what it must do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HookRules.h"

namespace km::hook {
namespace {

// --- The message number a key transition posts ---

struct KeyStep {
    // What names the step in mismatch messages; Message is the window message the step must
    // produce.
    const char* What;
    unsigned Vk;
    bool Released, AltDown;
    std::uint32_t Message;
};

// Feeds the steps to one TProgramInput in order, because the Alt rule depends on the keys seen
// before. It returns an empty string when every step matches, and otherwise one line per mismatch.
std::string Walk(const std::vector<KeyStep>& steps) {
    TProgramInput program;
    std::string mismatches;
    for (const KeyStep& s : steps) {
        const std::uint32_t got = program.KeyMessage({s.Vk, s.Released, s.AltDown});
        if (got != s.Message)
            mismatches += std::string(s.What) + ": " + std::to_string(got) + " instead of " +
                          std::to_string(s.Message) + "\n";
    }
    return mismatches;
}

// F10, and any key under Alt, post the system messages. Alt released after another key posts a
// plain KeyUp, while Alt pressed and released alone posts SysKeyUp. Ctrl under Alt posts a plain
// KeyDown but a SysKeyUp on release.
TEST(HookKeyMessage, FollowsTheSystemsAltAndF10Rules) {
    constexpr unsigned A = 'A';
    // Each inner sequence starts from a fresh program, so no Alt state leaks between sequences.
    const std::vector<std::vector<KeyStep>> sequences = {
        {{"plain press", A, false, false, wm::KeyDown}, {"plain release", A, true, false, wm::KeyUp}},
        {{"F10 press", vk::F10, false, false, wm::SysKeyDown},
         {"F10 release", vk::F10, true, false, wm::SysKeyUp}},
        {{"Alt alone", vk::Alt, false, true, wm::SysKeyDown},
         {"Alt alone released", vk::Alt, true, false, wm::SysKeyUp}},
        {{"Alt", vk::LAlt, false, true, wm::SysKeyDown},
         {"A under Alt", A, false, true, wm::SysKeyDown},
         {"A released under Alt", A, true, true, wm::SysKeyUp},
         {"Alt after another key", vk::LAlt, true, false, wm::KeyUp}},
        {{"Alt", vk::Alt, false, true, wm::SysKeyDown},
         {"Ctrl under Alt", vk::RControl, false, true, wm::KeyDown},
         {"Ctrl released under Alt", vk::RControl, true, true, wm::SysKeyUp},
         {"Alt after Ctrl", vk::Alt, true, false, wm::KeyUp}},
        {{"Alt", vk::RAlt, false, true, wm::SysKeyDown},
         {"F10 under Alt", vk::F10, false, true, wm::SysKeyDown},
         {"F10 released", vk::F10, true, true, wm::SysKeyUp},
         {"Alt after F10", vk::RAlt, true, false, wm::KeyUp}},
    };
    for (const auto& steps : sequences)
        EXPECT_EQ("", Walk(steps)) << "sequence starting with " << steps.front().What;
}

// Under Ctrl+Alt the system posts the plain messages, which the flags do not show; the hook reads no
// keyboard state, so its question may name the WM_SYS variant. Whatever it names, the question is the
// same transition as the event: every key, every flag, every state the Alt rule leaves behind.
TEST(HookKeyMessage, EveryQuestionIsTheSameTransitionAsWhatTheSystemPosts) {
    // Covers 256 key codes times 8 flag combinations: bit 0 is a release, bit 1 is Alt down, and
    // bit 2 means Alt was first pressed alone.
    std::string wrong;
    for (unsigned key = 0; key < 256; ++key)
        for (int flags = 0; flags < 8; ++flags) {
            const bool released = flags & 1, altDown = flags & 2, altPressedAlone = flags & 4;
            TProgramInput program;
            // Puts the program in the state left by a lone Alt press before the key under test.
            if (altPressedAlone)
                program.KeyMessage({vk::Alt, false, true});
            const std::uint32_t asked = program.KeyMessage({key, released, altDown});
            const std::uint32_t posted[] = {wm::KeyDown, wm::SysKeyDown, wm::KeyUp, wm::SysKeyUp};
            // The question must match each posted message of the same direction and no message of
            // the other: KeyDown matches SysKeyDown, never KeyUp.
            for (std::uint32_t system : posted)
                if (SameKeyTransition(asked, system) !=
                    ((system == wm::KeyUp || system == wm::SysKeyUp) == released))
                    wrong += std::to_string(key) + "/" + std::to_string(flags) + " ";
        }
    EXPECT_EQ("", wrong);
    // A mouse message never matches a key message, in either order.
    EXPECT_FALSE(SameKeyTransition(wm::LButtonDown, wm::KeyDown));
    EXPECT_FALSE(SameKeyTransition(wm::KeyDown, wm::LButtonDown));
}

// The question's LParam for a key: the key code and the repeat count of the hook's flags.
TEST(HookKeyQuestion, CarriesTheKeyAndTheRepeatCount) {
    // Vk and Repeat go into KeyQuestionDetail; Key and ReadRepeat are what QuestionKey and
    // QuestionRepeat must read back.
    struct Row {
        unsigned Vk, Repeat;
        unsigned Key, ReadRepeat;
    };
    // A repeat count of 0 reads back as 1, a code of 0x1FF keeps its low byte 0xFF, and a repeat
    // of 0xFFFF is clamped to 0x7FFF.
    const Row rows[] = {
        {'A', 1, 'A', 1},           {'A', 0, 'A', 1} /* none given: one */,
        {0xFF, 5, 0xFF, 5},         {0x1FF, 2, 0xFF, 2} /* the code is one byte */,
        {'K', 0x7FFF, 'K', 0x7FFF}, {'K', 0xFFFF, 'K', 0x7FFF} /* clamped */,
    };
    for (const Row& r : rows) {
        const std::intptr_t detail = KeyQuestionDetail(r.Vk, r.Repeat);
        EXPECT_EQ(QuestionKey(detail), r.Key) << r.Vk << "x" << r.Repeat;
        EXPECT_EQ(QuestionRepeat(detail), r.ReadRepeat) << r.Vk << "x" << r.Repeat;
        // Clamping the repeat count to 0x7FFF keeps the detail non-negative.
        EXPECT_GE(detail, 0) << "never read back as a negative number";
    }
    // The hook's flags: repeat count in bits 0-15, the scan code and the other flags above.
    EXPECT_EQ(RepeatCountOf(0xC0150003u), 3u);
    // 'Q' carries zero in its repeat bits, and a zero repeat count reads as 1.
    EXPECT_EQ(QuestionKey('Q'), unsigned{'Q'}) << "a plain key code is a question for one transition";
    EXPECT_EQ(QuestionRepeat('Q'), 1u);
}

// --- Which windows are Keymesh's pop-ups ---

TEST(HookKeymeshPopup, IsDecidedByTheWindowsProcess) {
    // Only the difference between the two process numbers matters here.
    constexpr std::uint32_t Keymesh = 40, Simulator = 77;
    struct Row {
        const char* What;
        // A window counts as a pop-up only when its process is Keymesh's and at least one of its
        // two flags is set.
        TargetWindow Window;
        bool Popup;
    };
    const Row rows[] = {
        {"Keymesh's trigger dialog", {Keymesh, true, true}, true},
        {"an unowned window of the trigger dialog's", {Keymesh, true, false}, true},
        {"a message box of Keymesh's main window", {Keymesh, false, true}, true},
        {"Keymesh's main window", {Keymesh, false, false}, false},
        // Its hook runs in Keymesh's process (the other bitness), its window is not Keymesh's.
        {"a dialog of a 32-bit simulator", {Simulator, false, true}, false},
        {"a simulator's window, whatever the dialog", {Simulator, true, true}, false},
        {"no window", {0, false, false}, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(IsKeymeshPopup(r.Window, Keymesh), r.Popup) << r.What;
}

// --- Whether an input is asked about ---

struct AskStep {
    const char* What;
    unsigned Code;
    bool Release, Wanted;
    std::uint32_t Heartbeat;
    bool Asks;
    // Answered by default, so steps that do not name an end leave later questions open.
    QuestionEnd End = QuestionEnd::Answered; // how the question ends, when one is asked
    std::uint32_t EndsAt = 0;
};

// Reports each input the program asks about that the step does not expect, or the reverse. After
// every asked step it records how the question ended, as the hook does once the wait is over.
std::string Walk(TProgramInput& program, const std::vector<AskStep>& steps) {
    std::string mismatches;
    for (const AskStep& s : steps) {
        const bool asks = program.ShouldAsk(s.Code, s.Release, s.Wanted, s.Heartbeat);
        if (asks != s.Asks)
            mismatches += std::string(s.What) + (asks ? ": asked\n" : ": not asked\n");
        if (asks)
            program.NoteQuestionEnd(s.End, s.EndsAt);
    }
    return mismatches;
}

constexpr unsigned K = 'K', L = 'L';

// A release is asked only when its press was asked. The wheel (code 0) has no press to pair with,
// so it is asked whenever it is wanted. The left button released after an unasked press passes
// unasked.
TEST(HookShouldAsk, AsksOnlyAboutWantedInputAndPairsReleasesWithTheirPress) {
    TProgramInput program;
    EXPECT_EQ("", Walk(program, {
                                    {"wanted press", K, false, true, 10, true},
                                    {"wanted release", K, true, true, 11, true},
                                    {"unwanted press", L, false, false, 12, false},
                                    {"unwanted release", L, true, false, 13, false},
                                    // The key became a trigger while held: its release still passes.
                                    {"press before the key was wanted", K, false, false, 14, false},
                                    {"release after", K, true, true, 15, false},
                                    {"the next press", K, false, true, 16, true},
                                    {"the next release", K, true, true, 17, true},
                                    {"wheel, unwanted", 0, false, false, 18, false},
                                    {"wheel, wanted", 0, false, true, 19, true},
                                    {"left button", vk::LButton, false, false, 20, false},
                                    {"left button released, now wanted", vk::LButton, true, true, 21, false},
                                }));
}

// Without this forgetting, the note left by the unwanted press would let the release at step 3
// pass unasked.
TEST(HookShouldAsk, AnAskedPressForgetsAnOldNoteOfItsKey) {
    // The release of a press that passed unasked went to another program; this program's next press
    // is asked, so its release must be asked too.
    TProgramInput program;
    EXPECT_EQ("", Walk(program, {
                                    {"unwanted press", K, false, false, 1, false},
                                    {"press, now wanted", K, false, true, 2, true},
                                    {"its release", K, true, true, 3, true},
                                }));
}

// After a question that ended unanswered at 200, nothing is asked until a heartbeat later than 200
// arrives. This includes the release of the press asked at 100.
TEST(HookShouldAsk, AfterAnUnansweredQuestionWaitsForANewerHeartbeat) {
    TProgramInput program;
    EXPECT_EQ("", Walk(program, {
                                    {"press, unanswered at 200", K, false, true, 100, true,
                                     QuestionEnd::Unanswered, 200},
                                    {"its release passes with its press", K, true, true, 100, false},
                                    {"no sign of life since", L, false, true, 150, false},
                                    {"its release", L, true, true, 150, false},
                                    {"heartbeat as old as the question", K, false, true, 200, false},
                                    {"its release", K, true, true, 200, false},
                                    {"heartbeat newer", K, false, true, 201, true},
                                    {"asked again", K, true, true, 202, true},
                                }));
    // Tick counts wrap: a heartbeat just past zero is newer than a question just before it.
    TProgramInput wrapped;
    // The comparison uses the wrapped difference: 5 minus 0xFFFFFFF0 is 21, so 5 is newer, and
    // 0xFFFFFF80 is 0x70 before the question, so it is older.
    EXPECT_EQ("", Walk(wrapped, {
                                    {"unanswered just before the wrap", K, false, true, 0xFFFFFF00u, true,
                                     QuestionEnd::Unanswered, 0xFFFFFFF0u},
                                    {"heartbeat older", L, false, true, 0xFFFFFF80u, false},
                                    {"heartbeat after the wrap", K, false, true, 5, true},
                                }));
}

// A refused question stops every later question of that program, whatever the heartbeat, until
// Reset.
TEST(HookShouldAsk, ARefusedQuestionEndsTheQuestionsOfThatProgram) {
    TProgramInput program;
    EXPECT_EQ("", Walk(program, {
                                    {"refused", K, false, true, 1, true, QuestionEnd::Refused, 2},
                                    {"its release", K, true, true, 3, false},
                                    {"a fresh heartbeat changes nothing", L, false, true, 1000, false},
                                }));
    // Reset clears the refusal, so the next wanted input is asked again.
    program.Reset(); // a new session
    EXPECT_EQ("", Walk(program, {{"after a new session", K, false, true, 1001, true}}));
}

TEST(HookMouseQuestion, DoubleClicksAndNonClientButtonsAreAskedAsPresses) {
    struct Row {
        std::uint32_t Message, Number;
        unsigned Button;
        bool Release;
        std::uint32_t AskBit, ClientTwin;
    };
    // Double clicks are asked under their button's down message. Only some non-client messages
    // name a client twin: NcMButtonDblClk maps to NcMButtonDown with twin 0. Movement, the
    // horizontal wheel and key messages yield all zeros, so they are not asked about.
    const Row rows[] = {
        {wm::LButtonDown, wm::LButtonDown, vk::LButton, false, AskLeftButton, 0},
        {wm::LButtonDblClk, wm::LButtonDown, vk::LButton, false, AskLeftButton, 0},
        {wm::RButtonUp, wm::RButtonUp, vk::RButton, true, AskRightButton, 0},
        {wm::MButtonUp, wm::MButtonUp, vk::MButton, true, AskMiddleButton, 0},
        {wm::NcLButtonDown, wm::NcLButtonDown, vk::LButton, false, AskLeftButton, wm::LButtonDown},
        {wm::NcRButtonDown, wm::NcRButtonDown, vk::RButton, false, AskRightButton, wm::RButtonDown},
        {wm::NcMButtonDblClk, wm::NcMButtonDown, vk::MButton, false, AskMiddleButton, 0},
        {wm::NcLButtonUp, wm::NcLButtonUp, vk::LButton, true, AskLeftButton, wm::LButtonUp},
        {wm::NcMButtonUp, wm::NcMButtonUp, vk::MButton, true, AskMiddleButton, wm::MButtonUp},
        {wm::MouseWheel, wm::MouseWheel, 0, false, AskWheel, 0},
        {0x200 /* movement */, 0, 0, false, 0, 0},
        {0x20E /* horizontal wheel */, 0, 0, false, 0, 0},
        {0xA0 /* non-client movement */, 0, 0, false, 0, 0},
        {wm::KeyDown, 0, 0, false, 0, 0},
    };
    for (const Row& r : rows) {
        const MouseQuestion q = MouseQuestionOf(r.Message);
        EXPECT_EQ(q.Number, r.Number) << r.Message;
        EXPECT_EQ(q.Button, r.Button) << r.Message;
        EXPECT_EQ(q.Release, r.Release) << r.Message;
        EXPECT_EQ(q.AskBit, r.AskBit) << r.Message;
        EXPECT_EQ(q.ClientTwin, r.ClientTwin) << r.Message;
    }
}

// --- When a program looks for a newer Keymesh ---

TEST(HookSessionWatch, LooksWithoutStateAndWhileTheHeartbeatIsStaleAtAMeasuredPace) {
    struct Step {
        const char* What;
        bool HaveState;
        std::uint32_t Heartbeat, Now;
        bool Looks;
    };
    // Shifts every heartbeat and current tick by start, so the same steps test different tick
    // origins.
    const auto walk = [](std::uint32_t start, const std::vector<Step>& steps) {
        TSessionWatch watch;
        std::string mismatches;
        for (const Step& s : steps)
            if (watch.ShouldLookUp(s.HaveState, start + s.Heartbeat, start + s.Now) != s.Looks)
                mismatches += std::string(s.What) + (s.Looks ? ": did not look\n" : ": looked\n");
        return mismatches;
    };
    // The watch looks on the first input without state and not again 1 ms later. It also looks
    // when a heartbeat is more than StaleHeartbeatMs old, and after that at most once per
    // SessionLookupIntervalMs while the heartbeat stays stale.
    const std::vector<Step> steps = {
        {"the first input, no state", false, 0, 5, true},
        {"no state, right after", false, 0, 6, false},
        {"state found, fresh heartbeat", true, 100, 110, false},
        {"heartbeat as old as allowed", true, 100, 100 + StaleHeartbeatMs, false},
        {"heartbeat stale (a killed Keymesh)", true, 100, 101 + StaleHeartbeatMs, true},
        {"still stale, too soon", true, 100, 150 + StaleHeartbeatMs, false},
        {"still stale, a pace later", true, 100, 101 + StaleHeartbeatMs + SessionLookupIntervalMs, true},
        {"the new Keymesh beats", true, 1500, 1510, false},
        {"its session freed", false, 1500, 1700, true},
    };
    EXPECT_EQ("", walk(1000, steps));
    EXPECT_EQ("", walk(0xFFFFFF00u, steps)) << "across the tick count's wrap";
    // A start of 0u - 5 is 0xFFFFFFFB, so the first step's Now of 5 lands on tick 0.
    EXPECT_EQ("", walk(0u - 5, steps)) << "the first look at tick 0";
}

TEST(HookStateNames, AreThePrefixWithTheSessionAndTheLogonSession) {
    // The mapping name is the prefix followed by 16 zero-padded uppercase hex digits. The
    // directory value is "State" followed by the plain decimal number, up to 4294967295.
    EXPECT_EQ(std::wstring(StateMappingName(0x0123456789ABCDEFull).Text),
              std::wstring(StateMappingPrefix) + L"0123456789ABCDEF");
    EXPECT_EQ(std::wstring(StateMappingName(7).Text), std::wstring(StateMappingPrefix) + L"0000000000000007");
    EXPECT_EQ(std::wstring(DirectoryValueName(0).Text), L"State0");
    EXPECT_EQ(std::wstring(DirectoryValueName(4294967295u).Text), L"State4294967295");
}

} // namespace
} // namespace km::hook
