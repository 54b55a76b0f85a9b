#pragma once
// The question path: keeps the pending Raw Input events and answers the hook library's question
// whether to withhold a key or mouse message.
//
// Runs on the input thread only, which owns the window the hook asks, so that no key waits while the
// main thread is busy. It reads nothing of the macro list itself: it reads the immutable snapshot of
// the triggers that the main thread publishes after every change, and it reaches the main thread only
// by posting (firing, the test area, scan results, layer changes), so it never waits for it. All it
// shares with the main thread is in TInputHandover.
//
// The hottest code of the program: a question allocates nothing and does no logging work while the
// log is off, and never waits.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "input/InputHandover.h"
#include "input/PressedKeys.h"
#include "platform/InputThread.h"
#include "platform/Platform.h"

namespace km {

class TDebugLog;

class TQuestionPath : public IInputQuestions {
public:
    static constexpr std::uint32_t StaleAfterMs = 100;

    // `inputQueue` is the input thread's window's queue, whose waiting WM_INPUT messages the question's
    // catch-up pass takes.
    TQuestionPath(Platform& ports, IMessageQueue& inputQueue, TDebugLog& log, TInputHandover& shared);
    TQuestionPath(const TQuestionPath&) = delete;
    TQuestionPath& operator=(const TQuestionPath&) = delete;

    // WM_INPUT: `time` is the message time (GetMessageTime, or the queued message's time).
    void WmInputMessage(std::intptr_t lparam, std::uint32_t time) override;
    // The hook question (platform/HookProtocol.h): AnswerWithhold withholds the input, AnswerPass lets
    // it pass.
    std::intptr_t WmHookMessage(std::uintptr_t wparam, std::intptr_t lparam) override;
    // AskedInputsChanged: publishes to the hooks what to ask about, from the newest snapshot and the
    // scan state.
    void WmAskedInputsMessage() override;
    void ForegroundProgramChanged(std::string_view program) override;
    // Shows the test area the event that its interval held back.
    void Heartbeat(std::uint32_t now) override { shared_.ShowDeferredEvent(now); }

    // Keeps the event of an asked input until its question comes: WM_INPUT's part once the event is read.
    void KeepPendingEvent(const TInputEvent& e) { pendingEvents_.push_back(e); }
    // Oldest first.
    const std::vector<TInputEvent>& PendingEvents() const { return pendingEvents_; }
    // Mouse movements without a button that the last catch-up pass passed over.
    std::uint32_t EmptyMouseCount() const { return emptyMouseCount_; }
    // Drops the oldest pending event once it is older than StaleAfterMs.
    void PurgeStaleEvent();
    // The pending events into the diagnostic log (nothing while it is off).
    void DumpPendingEvents();

private:
    bool Logging() const;
    void Log(const std::string& line) const;
    int FindPendingEvent(std::uint16_t msg, std::intptr_t code) const;
    void RemovePendingEvent(std::size_t index);
    // PurgeStaleEvent after a question that claimed the pending event at index `claimed` (-1: none).
    void PurgeAfterQuestion(int claimed);
    void CatchUpRawInput(std::uint16_t msg, std::intptr_t code);
    // Hands the newest pending event to the main thread for the test area, and to a running scan.
    void ShowLastEvent();
    // Publishes the asked inputs to the hooks when they changed.
    void PublishAskedInputs(const TQuestionSnapshot* snapshot);

    Platform& ports_;
    IMessageQueue& inputQueue_;
    TDebugLog& log_;
    TInputHandover& shared_;
    // Removal keeps the order.
    std::vector<TInputEvent> pendingEvents_;
    std::uint32_t emptyMouseCount_ = 0;
    // The inputs the hooks were last told to ask about. Raw Input events of other inputs are not kept:
    // no question will come for them.
    hook::AskedInputs published_;
    bool publishedOnce_ = false;
    // The presses withheld, and the program in front, with its number in the snapshot of generation
    // foregroundIdOf_ (resolved again for a newer snapshot or another program).
    TPressedKeys pressed_;
    TProgramKey foreground_;
    ProgramId foregroundId_ = NoProgram;
    std::uint64_t foregroundIdOf_ = 0;
};

// The client-area twin of a non-client mouse button message (161 -> 513, ...); others unchanged.
std::uint16_t ClientAreaMessage(std::uint16_t message);

} // namespace km
