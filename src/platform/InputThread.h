#pragma once
// The thread that receives Raw Input and answers the hook library's questions, apart from the main
// thread, so that no key of any program waits while the main thread runs a script, a dialog or a save.
#include <cstdint>
#include <string_view>

#include "platform/MessageQueue.h"
#include "platform/Types.h"

namespace km {

// What the input thread does with the messages of its window; runs on that thread only.
class IInputQuestions {
public:
    virtual ~IInputQuestions() = default;
    // WM_INPUT; `time` is the message time.
    virtual void WmInputMessage(std::intptr_t lparam, std::uint32_t time) = 0;
    // The hook question (platform/HookProtocol.h); returns the answer.
    virtual std::intptr_t WmHookMessage(std::uintptr_t wparam, std::intptr_t lparam) = 0;
    // The window in front now belongs to the program with this executable file name (empty: unknown).
    // Called when the foreground changes, never per input.
    virtual void ForegroundProgramChanged(std::string_view program) = 0;
    // AskedInputsChanged: the inputs to ask about may have changed; publishes them to the hooks.
    virtual void WmAskedInputsMessage() = 0;
    // The thread's heartbeat, a few times a second; `now` is the tick count (the message times' clock).
    virtual void Heartbeat(std::uint32_t now) = 0;
    // Keymesh can no longer follow which keys are down (the session was locked or switched away): keys
    // are released where no question reaches Keymesh. Forgets the waiting input, the noted presses and
    // the layers they hold.
    virtual void LostTrack() = 0;
};

class IInputThread {
public:
    virtual ~IInputThread() = default;
    // The window that Raw Input and the hook library address; it belongs to the input thread.
    virtual WindowHandle Window() const = 0;
    // That window's queue, read only on the input thread (the question's catch-up pass).
    virtual IMessageQueue& Queue() = 0;
    // From now on the window's input messages and questions go to `questions`; until then input is
    // dropped and every question is answered "pass".
    virtual void Attach(IInputQuestions& questions) = 0;
    // Ends the thread and destroys its window. Afterwards no call into the attached object runs or
    // will come; a hook question then fails, so its input passes. Idempotent.
    virtual void Stop() = 0;
};

} // namespace km
