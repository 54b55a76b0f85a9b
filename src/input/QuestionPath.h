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
    // An event that no question claimed in this time never will be: the heartbeat drops it. Well above
    // the lag of a busy program, whose questions still come, in order.
    static constexpr std::uint32_t UnclaimedAfterMs = 2000;
    // The most events kept waiting; the oldest goes when another comes.
    static constexpr std::size_t MaxPendingEvents = 1024;

    // `inputQueue` is the input thread's window's queue, whose waiting WM_INPUT messages the question's
    // catch-up pass takes.
    TQuestionPath(Platform& ports, IMessageQueue& inputQueue, TDebugLog& log, TInputHandover& shared);
    TQuestionPath(const TQuestionPath&) = delete;
    TQuestionPath& operator=(const TQuestionPath&) = delete;

    // WM_INPUT: `time` is the message time (GetMessageTime, or the queued message's time).
    void WmInputMessage(std::intptr_t lparam, std::uint32_t time) override;
    // The hook question (platform/HookProtocol.h): AnswerWithhold withholds the input, AnswerPass lets
    // it pass. A key press question may stand for several merged auto-repeats (hook::QuestionRepeat):
    // it claims that many presses of one device, all answered as the first.
    std::intptr_t WmHookMessage(std::uintptr_t wparam, std::intptr_t lparam) override;
    // AskedInputsChanged: publishes to the hooks what to ask about, from the newest snapshot and the
    // scan state.
    void WmAskedInputsMessage() override;
    void ForegroundProgramChanged(std::string_view program) override;
    // Shows the test area the event that its interval held back, drops the events no question claimed
    // in time, and forgets the presses of devices that left the list.
    void Heartbeat(std::uint32_t now) override;
    // The session was locked or switched away: forgets the waiting events, the noted presses and the
    // layers they hold.
    void LostTrack() override;

    // Keeps the event of an asked input until its question comes: WM_INPUT's part once the event is read.
    void KeepPendingEvent(const TInputEvent& e);
    // Oldest first.
    const std::vector<TInputEvent>& PendingEvents() const { return pendingEvents_; }
    // Mouse movements without a button that the last catch-up pass passed over.
    std::uint32_t EmptyMouseCount() const { return emptyMouseCount_; }
    // Drops the oldest pending event once it is older than StaleAfterMs.
    void PurgeStaleEvent();
    // The pending events into the diagnostic log (nothing while it is off).
    void DumpPendingEvents();

private:
    // What a question's event came to: the answer, and the layer its press holds.
    struct Judged {
        std::intptr_t Answer = 0;
        LayerId Held = BaseLayer;
        int Slot = -1;
    };

    bool Logging() const;
    void Log(const std::string& line) const;
    int FindPendingEvent(std::uint16_t msg, std::intptr_t code) const;
    // The press events of `first`'s device, key and message after it, up to `count` with it.
    int CountRepeats(std::size_t first, int count) const;
    // A claimed event leaves the list.
    void RemovePendingEvent(std::size_t index);
    // An event that no question will claim leaves the list: a release among them ends its press's note.
    void DropPendingEvent(std::size_t index, const char* why);
    // Keyboard events of the device of the event at `index` that are older than it: their questions
    // would have come first. Returns the event's index afterwards.
    std::size_t DropOlderEventsOfDevice(std::size_t index);
    // PurgeStaleEvent after a question that claimed the pending event at index `claimed` (-1: none).
    void PurgeAfterQuestion(int claimed);
    // Reads the WM_INPUT messages waiting in the queue until `enough` says so, or none is left.
    template <class Enough>
    void CatchUpRawInput(Enough&& enough);
    // Fires and carries out the macro of `e`, and takes the note of a release; notes nothing.
    Judged Judge(const TInputEvent& e, const TQuestionSnapshot& triggers);
    void NotePress(const TInputEvent& e, const Judged& judged, std::intptr_t answer);
    // The release of `e` happened without a question that takes its press's note: the note goes, and
    // the layer it held ends.
    void ForgetRelease(const TInputEvent& e);
    void EndHold(int slot, LayerId layer);
    void ForgetSlot(int slot);
    // Forgets the notes of devices that `snapshot` no longer lists.
    void ForgetRemovedDevices(const TQuestionSnapshot& snapshot);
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
    // The presses answered, and the program in front, with its number in the snapshot of generation
    // foregroundIdOf_ (resolved again for a newer snapshot or another program).
    TPressedKeys pressed_;
    std::uint64_t notesCheckedOf_ = 0; // the snapshot generation the notes' devices were checked against
    TProgramKey foreground_;
    ProgramId foregroundId_ = NoProgram;
    std::uint64_t foregroundIdOf_ = 0;
};

// The client-area twin of a non-client mouse button message (161 -> 513, ...); others unchanged.
std::uint16_t ClientAreaMessage(std::uint16_t message);

} // namespace km
