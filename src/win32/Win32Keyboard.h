#pragma once
// <windows.h> defines MapVirtualKey and VkKeyScan as macros for its A/W functions. The port's methods
// carry the same names, so the macros must not be in force where the port is declared or called:
// include this header after <windows.h>, and before anything else that brings in the port.
#undef MapVirtualKey
#undef VkKeyScan
#include "platform/Keyboard.h"

namespace km::win32 {

// Key injection and keyboard state through the Win32 keyboard functions, for the calling thread.
class Win32Keyboard : public IKeyboard {
public:
    void KeybdEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags, std::uintptr_t extra) override;
    std::uint32_t MapVirtualKey(std::uint32_t code, std::uint32_t mapType) override;
    std::uint16_t VkKeyScan(char ch) override;
    bool GetKeyboardState(KeyboardState& state) override;
    bool SetKeyboardState(const KeyboardState& state) override;
    std::int16_t GetKeyState(int vk) override;
    int ToAscii(std::uint32_t vk, std::uint32_t scan, const KeyboardState& state, std::string& out) override;
    void DrainKeyboardMessages() override;
};

} // namespace km::win32
