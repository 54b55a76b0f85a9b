#pragma once
// The input thread of the native tests, run on the test's own thread. It hands Raw Input, hook
// questions and the program in front to the attached object as the real thread's window does: a
// question while nothing is attached (before the dispatcher exists, after Stop) passes, and the
// notices posted to its window are handled before the next input, as an idle thread has by then.
#include <cstdint>
#include <string_view>

#include "platform/InputThread.h"
#include "platform/RawInput.h"

namespace km::fakes {

class FakeClock;
class FakeRawInput;
class FakeMessageQueue;

class FakeInputThread : public IInputThread {
public:
    static constexpr WindowHandle Handle = 0x600;

    FakeInputThread(FakeRawInput& rawInput, FakeClock& clock, FakeMessageQueue& window)
        : rawInput_(rawInput), clock_(clock), window_(window) {}

    WindowHandle Window() const override { return Handle; }
    IMessageQueue& Queue() override;
    void Attach(IInputQuestions& questions) override { questions_ = &questions; }
    void Stop() override {
        questions_ = nullptr;
        ++StopCalls;
    }
    int StopCalls = 0;
    bool Attached() const { return questions_ != nullptr; }

    // A WM_INPUT message with this data, handled now at the clock's message time.
    void Input(const RawInputData& data);
    // A WM_INPUT message with this data left waiting in the window's queue (a question's catch-up pass
    // takes it), with its own message time.
    void QueueInput(const RawInputData& data, std::uint32_t time);
    // The hook's question about a message (WParam) and its key code or the mouse's report flag
    // (LParam); the answer.
    std::intptr_t Ask(std::uintptr_t message, std::intptr_t code);
    // The window in front changed to a window of this program (a path or a file name; empty: unknown).
    void ForegroundChanged(std::string_view program);
    // The thread's heartbeat at the clock's tick count.
    void Heartbeat();
    // The session was locked (or switched away), as the system tells the thread's window.
    void SessionLocked();
    // Handles the AskedInputsChanged notices waiting in the window's queue; every other message stays.
    void HandleNotices();

private:
    FakeRawInput& rawInput_;
    FakeClock& clock_;
    FakeMessageQueue& window_;
    IInputQuestions* questions_ = nullptr;
};

} // namespace km::fakes
