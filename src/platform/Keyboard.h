#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace km {

using KeyboardState = std::array<std::uint8_t, 256>;

constexpr std::uint32_t KeyEventExtendedKey = 1;
constexpr std::uint32_t KeyEventKeyUp = 2;

// Key injection and the calling thread's keyboard state.
class IKeyboard {
public:
    virtual ~IKeyboard() = default;
    virtual void KeybdEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags,
                            std::uintptr_t extra) = 0;
    virtual std::uint32_t MapVirtualKey(std::uint32_t code, std::uint32_t mapType) = 0;
    // VkKeyScanA: low byte the virtual-key code, high byte the shift state; 0xFFFF for no key.
    virtual std::uint16_t VkKeyScan(char ch) = 0;
    virtual bool GetKeyboardState(KeyboardState& state) = 0;
    virtual bool SetKeyboardState(const KeyboardState& state) = 0;
    virtual std::int16_t GetKeyState(int vk) = 0;
    // ToAscii with flags 0: the translated characters in `out`; returns ToAscii's result.
    virtual int ToAscii(std::uint32_t vk, std::uint32_t scan, const KeyboardState& state,
                        std::string& out) = 0;
    // Takes the calling thread's waiting keyboard messages out of its queue and dispatches them.
    virtual void DrainKeyboardMessages() = 0;
};

} // namespace km
