#pragma once
// Platform handles as the core sees them: opaque pointer-sized values.
#include <cstdint>

#include "platform/HookProtocol.h" // Keymesh's own message numbers

namespace km {

using WindowHandle = std::uintptr_t; // HWND
using DeviceHandle = std::uintptr_t; // raw input device HANDLE

// Window messages of the platform that the core names.
namespace msg {
constexpr std::uint32_t QueryEndSession = 0x11;  // WM_QUERYENDSESSION
constexpr std::uint32_t EndSession = 0x16;       // WM_ENDSESSION
constexpr std::uint32_t InputDeviceChange = 254; // WM_INPUT_DEVICE_CHANGE: WParam 1 arrival, 2 removal
constexpr std::uint32_t Input = 255;             // WM_INPUT
constexpr std::uint32_t KeyDown = 256;
constexpr std::uint32_t KeyUp = 257;
constexpr std::uint32_t SysKeyDown = 260;
constexpr std::uint32_t SysKeyUp = 261;
constexpr std::uint32_t LButtonDown = 513;
constexpr std::uint32_t LButtonUp = 514;
constexpr std::uint32_t RButtonDown = 516;
constexpr std::uint32_t RButtonUp = 517;
constexpr std::uint32_t MButtonDown = 519;
constexpr std::uint32_t MButtonUp = 520;
constexpr std::uint32_t MouseWheel = 522;
constexpr std::uint32_t DeviceChange = 537; // WM_DEVICECHANGE
} // namespace msg

// Extra information carried by every input event that Keymesh injects.
constexpr std::uintptr_t InjectionTag = 13;

} // namespace km
