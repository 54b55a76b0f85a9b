/*
 * Keeps timer callbacks under ids it hands out itself and starts a native timer on hwnd_ with the
 * same id, so that WM_TIMER for that window is passed to Dispatch. Without a window, the callbacks
 * are recorded but no timer runs.
 */
#include "win32/ui/WindowTimers.h"

namespace km::win32::ui {

std::uint32_t WindowTimers::StartTimer(std::uint32_t intervalMs, Callback onTick) {
    const std::uint32_t id = next_++;
    callbacks_[id] = std::move(onTick);
    if (hwnd_ != nullptr)
        SetTimer(hwnd_, id, intervalMs == 0 ? USER_TIMER_MINIMUM : intervalMs, nullptr);
    return id;
}

void WindowTimers::StopTimer(std::uint32_t id) {
    if (callbacks_.erase(id) != 0 && hwnd_ != nullptr)
        KillTimer(hwnd_, id);
}

bool WindowTimers::Dispatch(UINT_PTR id) {
    auto it = callbacks_.find(static_cast<std::uint32_t>(id));
    if (it == callbacks_.end())
        return false;
    // The callback may stop (and so destroy) its own entry.
    Callback callback = it->second;
    if (callback)
        callback();
    return true;
}

void WindowTimers::StopAll() {
    if (hwnd_ != nullptr)
        for (const auto& [id, callback] : callbacks_)
            KillTimer(hwnd_, id);
    callbacks_.clear();
}

} // namespace km::win32::ui
