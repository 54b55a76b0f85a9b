#pragma once
// Window timers of one window: WM_TIMER messages of that window run the callbacks.
#include <windows.h>

#include <map>

#include "platform/MessageQueue.h"

namespace km::win32::ui {

class WindowTimers : public km::ITimers {
public:
    void SetWindow(HWND hwnd) { hwnd_ = hwnd; }
    std::uint32_t StartTimer(std::uint32_t intervalMs, Callback onTick) override;
    void StopTimer(std::uint32_t id) override;
    // Runs the timer's callback for a WM_TIMER; false when the id is not one of ours.
    bool Dispatch(UINT_PTR id);
    void StopAll();

private:
    HWND hwnd_ = nullptr;
    std::map<std::uint32_t, Callback> callbacks_;
    // Ids of our own range, so that other timers of the window (if any) are left alone.
    std::uint32_t next_ = 0x4B00;
};

} // namespace km::win32::ui
