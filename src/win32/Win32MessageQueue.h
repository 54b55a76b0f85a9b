#pragma once
#include "platform/MessageQueue.h"
#include "platform/Types.h"

namespace km::win32 {

// The queue of the main window. The window is created after the ports, so it is bound later; until
// then nothing can be posted or taken (a null window would mean the thread's queue, not the window's).
class Win32MessageQueue : public IMessageQueue {
public:
    void SetWindow(WindowHandle window) { window_ = window; }
    WindowHandle Window() const { return window_; }

    bool Post(std::uint32_t msg, std::uintptr_t wparam, std::intptr_t lparam) override;
    bool TakeMessage(std::uint32_t msg, WindowMessage& out) override;
    void FinishMessage(const WindowMessage& message) override;

private:
    WindowHandle window_ = 0;
};

} // namespace km::win32
