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
    const char* What;
    unsigned Vk;
    bool Released, AltDown, ControlDown;
    std::uint32_t Message;
};

std::string Walk(const std::vector<KeyStep>& steps) {
    TProgramInput program;
    std::string mismatches;
    for (const KeyStep& s : steps) {
        const std::uint32_t got = program.KeyMessage({s.Vk, s.Released, s.AltDown, s.ControlDown});
        if (got != s.Message)
            mismatches += std::string(s.What) + ": " + std::to_string(got) + " instead of " +
                          std::to_string(s.Message) + "\n";
    }
    return mismatches;
}

TEST(HookKeyMessage, FollowsTheSystemsAltAndF10Rules) {
    constexpr unsigned A = 'A';
    const std::vector<std::vector<KeyStep>> sequences = {
        {{"plain press", A, false, false, false, wm::KeyDown},
         {"plain release", A, true, false, false, wm::KeyUp}},
        {{"F10 press", vk::F10, false, false, false, wm::SysKeyDown},
         {"F10 release", vk::F10, true, false, false, wm::SysKeyUp}},
        {{"Alt alone", vk::Alt, false, true, false, wm::SysKeyDown},
         {"Alt alone released", vk::Alt, true, false, false, wm::SysKeyUp}},
        {{"Alt", vk::LAlt, false, true, false, wm::SysKeyDown},
         {"A under Alt", A, false, true, false, wm::SysKeyDown},
         {"A released under Alt", A, true, true, false, wm::SysKeyUp},
         {"Alt after another key", vk::LAlt, true, false, false, wm::KeyUp}},
        {{"Ctrl", vk::Control, false, false, true, wm::KeyDown},
         {"Alt under Ctrl", vk::Alt, false, true, true, wm::KeyDown},
         {"A under Ctrl+Alt", A, false, true, true, wm::KeyDown},
         {"A released under Ctrl+Alt", A, true, true, true, wm::KeyUp},
         {"Alt released under Ctrl", vk::Alt, true, false, true, wm::KeyUp},
         {"Ctrl released", vk::Control, true, false, false, wm::KeyUp}},
        {{"Alt", vk::Alt, false, true, false, wm::SysKeyDown},
         {"Ctrl under Alt", vk::RControl, false, true, true, wm::KeyDown},
         {"Ctrl released under Alt", vk::RControl, true, true, false, wm::SysKeyUp},
         {"Alt after Ctrl", vk::Alt, true, false, false, wm::KeyUp}},
        {{"Alt", vk::RAlt, false, true, false, wm::SysKeyDown},
         {"F10 under Alt", vk::F10, false, true, false, wm::SysKeyDown},
         {"F10 released", vk::F10, true, true, false, wm::SysKeyUp},
         {"Alt after F10", vk::RAlt, true, false, false, wm::KeyUp}},
    };
    for (const auto& steps : sequences)
        EXPECT_EQ("", Walk(steps)) << "sequence starting with " << steps.front().What;
}

// Every transition for which the library does not read Ctrl's state gives the same message, and leaves
// the same state behind (seen in the message of an Alt release that follows), whatever Ctrl's state.
TEST(HookKeyMessage, ControlsStateIsReadWheneverItMatters) {
    std::string differences;
    for (unsigned key = 0; key < 256; ++key)
        for (int flags = 0; flags < 8; ++flags) {
            const bool released = flags & 1, altDown = flags & 2, altPressedAlone = flags & 4;
            if (UsesControlState({key, released, altDown, false}))
                continue;
            std::uint32_t messages[2][2];
            for (bool control : {false, true}) {
                TProgramInput program;
                if (altPressedAlone)
                    program.KeyMessage({vk::Alt, false, true, false});
                messages[control][0] = program.KeyMessage({key, released, altDown, control});
                messages[control][1] = program.KeyMessage({vk::Alt, true, false, false});
            }
            if (messages[0][0] != messages[1][0] || messages[0][1] != messages[1][1])
                differences += std::to_string(key) + "/" + std::to_string(flags) + " ";
        }
    EXPECT_EQ("", differences);
}

// --- Whether an input is asked about ---

struct AskStep {
    const char* What;
    unsigned Code;
    bool Release, Wanted;
    std::uint32_t Heartbeat;
    bool Asks;
    QuestionEnd End = QuestionEnd::Answered; // how the question ends, when one is asked
    std::uint32_t EndsAt = 0;
};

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
    EXPECT_EQ("", Walk(wrapped, {
                                    {"unanswered just before the wrap", K, false, true, 0xFFFFFF00u, true,
                                     QuestionEnd::Unanswered, 0xFFFFFFF0u},
                                    {"heartbeat older", L, false, true, 0xFFFFFF80u, false},
                                    {"heartbeat after the wrap", K, false, true, 5, true},
                                }));
}

TEST(HookShouldAsk, ARefusedQuestionEndsTheQuestionsOfThatProgram) {
    TProgramInput program;
    EXPECT_EQ("", Walk(program, {
                                    {"refused", K, false, true, 1, true, QuestionEnd::Refused, 2},
                                    {"its release", K, true, true, 3, false},
                                    {"a fresh heartbeat changes nothing", L, false, true, 1000, false},
                                }));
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

} // namespace
} // namespace km::hook
