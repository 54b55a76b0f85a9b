#pragma once
#include <atomic>
#include <cstdint>
#include <thread>

#include "platform/InputThread.h"
#include "win32/Win32MessageQueue.h"

namespace km::win32 {

// A thread with a message-only window of its own: Raw Input and the hook's questions go there, so that
// they are answered while the main thread runs a script, a modal dialog or a save. It never waits for
// the main thread (the attached object only posts to it). It also keeps the hook library's heartbeat
// fresh, so that after an unanswered question the hooks ask again as soon as this thread runs, and it
// sets and frees the hooks: the system runs the hooks of programs of the other bitness on the thread
// that set them, and this one never runs a script or a dialog. Notices
// of keyboards and mice coming and going, which Raw Input sends to the same window, go on to the main
// window, whose device list they change. It keeps the program in front current for the questions:
// told by the system's foreground-change event, and checked again with each heartbeat in case an event
// went missing, never asked per key. A lock or switch of the session tells the attached object that
// the keys down can no longer be followed.
class Win32InputThread : public IInputThread {
public:
    // Starts the thread and returns once its window exists; throws when it cannot be made.
    explicit Win32InputThread(WindowHandle mainWindow);
    ~Win32InputThread() override;
    Win32InputThread(const Win32InputThread&) = delete;
    Win32InputThread& operator=(const Win32InputThread&) = delete;

    WindowHandle Window() const override { return window_; }
    IMessageQueue& Queue() override { return queue_; }
    void Attach(IInputQuestions& questions) override;
    void Stop() override;

    // Runs `work(context)` on the input thread and returns its result; the caller waits (the input
    // thread never waits for another thread, so this cannot deadlock). From the input thread itself it
    // runs at once.
    bool RunOnThread(bool (*work)(void*), void* context);

    // The window procedure's work, on the input thread; false leaves the message to the default.
    bool HandleMessage(std::uint32_t msg, std::uintptr_t wparam, std::intptr_t lparam, std::intptr_t& result);

    // The foreground may have changed: tells the attached object the program in front when its window
    // differs from the last one told. Input thread.
    void CheckForeground();

private:
    void Run(std::atomic<int>& state);

    std::atomic<IInputQuestions*> questions_{nullptr};
    Win32MessageQueue queue_;
    WindowHandle window_ = 0;
    WindowHandle lastForeground_ = 0; // input thread
    const WindowHandle mainWindow_;
    std::thread thread_;
};

} // namespace km::win32
