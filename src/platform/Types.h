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
constexpr std::uint32_t KeyDown = hook::wm::KeyDown;
constexpr std::uint32_t KeyUp = hook::wm::KeyUp;
constexpr std::uint32_t SysKeyDown = hook::wm::SysKeyDown;
constexpr std::uint32_t SysKeyUp = hook::wm::SysKeyUp;
constexpr std::uint32_t LButtonDown = hook::wm::LButtonDown;
constexpr std::uint32_t LButtonUp = hook::wm::LButtonUp;
constexpr std::uint32_t RButtonDown = hook::wm::RButtonDown;
constexpr std::uint32_t RButtonUp = hook::wm::RButtonUp;
constexpr std::uint32_t MButtonDown = hook::wm::MButtonDown;
constexpr std::uint32_t MButtonUp = hook::wm::MButtonUp;
constexpr std::uint32_t MouseWheel = hook::wm::MouseWheel;
constexpr std::uint32_t DeviceChange = 537; // WM_DEVICECHANGE
} // namespace msg

// Extra information carried by every input event that Keymesh injects.
constexpr std::uintptr_t InjectionTag = 13;

} // namespace km
