#include "win32/Win32MessageQueue.h"

#include <windows.h>

namespace km::win32 {

bool Win32MessageQueue::Post(std::uint32_t msg, std::uintptr_t wparam, std::intptr_t lparam) {
    return window_ != 0 && PostMessageW(reinterpret_cast<HWND>(window_), msg, wparam, lparam) != FALSE;
}

bool Win32MessageQueue::TakeMessage(std::uint32_t msg, WindowMessage& out) {
    MSG m;
    if (window_ == 0 || !PeekMessageW(&m, reinterpret_cast<HWND>(window_), msg, msg, PM_REMOVE)) {
        return false;
    }
    out.Msg = m.message;
    out.WParam = m.wParam;
    out.LParam = m.lParam;
    out.Time = static_cast<std::uint32_t>(m.time);
    return true;
}

void Win32MessageQueue::FinishMessage(const WindowMessage& message) {
    if (window_ != 0) {
        DefWindowProcW(reinterpret_cast<HWND>(window_), message.Msg, message.WParam, message.LParam);
    }
}

} // namespace km::win32
