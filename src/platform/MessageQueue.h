#pragma once
#include <cstdint>
#include <functional>

namespace km {

struct WindowMessage {
    std::uint32_t Msg = 0;
    std::uintptr_t WParam = 0;
    std::intptr_t LParam = 0;
    std::uint32_t Time = 0; // message time, tick-count clock
};

// The main window's message queue.
class IMessageQueue {
public:
    virtual ~IMessageQueue() = default;
    // Posts a message to the main window; false when the queue refused it.
    virtual bool Post(std::uint32_t msg, std::uintptr_t wparam, std::intptr_t lparam) = 0;
    // Takes the oldest waiting message with this number out of the queue (PeekMessage with
    // PM_REMOVE filtered to one number); every other message stays where it is. False when none waits.
    virtual bool TakeMessage(std::uint32_t msg, WindowMessage& out) = 0;
    // Gives a message taken with TakeMessage the system's default handling once the program is done
    // with it (a WM_INPUT message's data is released there).
    virtual void FinishMessage(const WindowMessage& message) = 0;
};

// Window timers: callbacks run on the main thread from the message loop.
class ITimers {
public:
    using Callback = std::function<void()>;
    virtual ~ITimers() = default;
    // Starts a periodic timer; returns its id (never 0).
    virtual std::uint32_t StartTimer(std::uint32_t intervalMs, Callback onTick) = 0;
    virtual void StopTimer(std::uint32_t id) = 0;
};

} // namespace km
