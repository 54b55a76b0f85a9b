#include <windows.h>

#include "win32/Win32Keyboard.h" // after <windows.h>: it removes two of its macros

namespace km::win32 {

void Win32Keyboard::KeybdEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags,
                               std::uintptr_t extra) {
    keybd_event(vk, scan, flags, static_cast<ULONG_PTR>(extra));
}

std::uint32_t Win32Keyboard::MapVirtualKey(std::uint32_t code, std::uint32_t mapType) {
    return MapVirtualKeyA(code, mapType);
}

std::uint16_t Win32Keyboard::VkKeyScan(char ch) {
    // SHORT -1 (no key) becomes 0xFFFF, as the core expects.
    return static_cast<std::uint16_t>(VkKeyScanA(ch));
}

bool Win32Keyboard::GetKeyboardState(KeyboardState& state) {
    return ::GetKeyboardState(state.data()) != FALSE;
}

bool Win32Keyboard::SetKeyboardState(const KeyboardState& state) {
    KeyboardState copy = state; // the function takes a non-const buffer, though it only reads it
    return ::SetKeyboardState(copy.data()) != FALSE;
}

std::int16_t Win32Keyboard::GetKeyState(int vk) {
    return ::GetKeyState(vk);
}

int Win32Keyboard::ToAscii(std::uint32_t vk, std::uint32_t scan, const KeyboardState& state,
                           std::string& out) {
    WORD chars[2] = {};
    const int result = ::ToAscii(vk, scan, state.data(), chars, 0);
    // A dead key (negative result) leaves its spacing character in the buffer.
    const int count = result < 0 ? 1 : (result > 2 ? 2 : result);
    out.clear();
    for (int i = 0; i < count; ++i)
        out += static_cast<char>(chars[i] & 0xFF);
    return result;
}

void Win32Keyboard::DrainKeyboardMessages() {
    // WM_KEYFIRST..WM_KEYLAST: translating a key posts its WM_CHAR into the same range, so the loop
    // also hands the characters to the window before it returns.
    constexpr UINT KeyFirst = 0x100;
    constexpr UINT KeyLast = 0x109;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, KeyFirst, KeyLast, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

} // namespace km::win32
