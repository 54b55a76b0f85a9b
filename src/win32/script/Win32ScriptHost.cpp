#include "win32/script/Win32ScriptHost.h"

#include "platform/Types.h"
#include "win32/script/ActiveScriptControl.h"

namespace km::win32 {

std::unique_ptr<IScriptControl> Win32ScriptHost::CreateControl() {
    return std::make_unique<ActiveScriptControl>(watch_);
}

std::unique_ptr<IScriptObject> Win32ScriptHost::CreateApiObject(IKeymeshApi& api) {
    link_->Api = &api;
    link_->Watch = &watch_;
    return std::make_unique<ComScriptObject>(new KeymeshIntf(link_), link_);
}

void Win32ScriptSystem::Sleep(std::uint32_t ms) {
    ::Sleep(ms);
}

void Win32ScriptSystem::ProcessMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The loop that owns the program must still see it.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

int Win32ScriptSystem::ScreenWidth() {
    return GetSystemMetrics(SM_CXSCREEN);
}

int Win32ScriptSystem::ScreenHeight() {
    return GetSystemMetrics(SM_CYSCREEN);
}

void Win32ScriptSystem::MouseEvent(std::uint32_t flags, std::int32_t x, std::int32_t y, std::int32_t data) {
    mouse_event(flags, static_cast<DWORD>(x), static_cast<DWORD>(y), static_cast<DWORD>(data), InjectionTag);
}

} // namespace km::win32
