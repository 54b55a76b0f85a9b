#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include "platform/Types.h"

namespace km {

constexpr std::uint32_t RimTypeMouse = 0;
constexpr std::uint32_t RimTypeKeyboard = 1;
constexpr std::uint32_t RimTypeHid = 2;

struct RawDeviceEntry {
    DeviceHandle Handle = 0;
    std::uint32_t Type = 0; // RIM_TYPE* from the device information
    std::string Name;       // device interface name as the system gives it
};

struct RawKeyboardData {
    std::uint16_t MakeCode = 0;
    std::uint16_t Flags = 0;
    std::uint16_t VKey = 0;
    std::uint32_t Message = 0;
    std::uint32_t ExtraInformation = 0;
};

struct RawMouseData {
    std::uint16_t Flags = 0;
    std::uint16_t ButtonFlags = 0;
    std::uint16_t ButtonData = 0;
    std::int32_t LastX = 0;
    std::int32_t LastY = 0;
    std::uint32_t ExtraInformation = 0;
};

struct RawInputData {
    std::uint32_t Type = 0; // RimTypeMouse, RimTypeKeyboard, RimTypeHid
    DeviceHandle Device = 0;
    RawKeyboardData Keyboard;
    RawMouseData Mouse;
};

class IRawInput {
public:
    virtual ~IRawInput() = default;
    // Keyboards, mice and other devices in the system's order; entries whose name could not be read
    // are left out. Nothing when the list itself is not available.
    virtual std::optional<std::vector<RawDeviceEntry>> ListDevices() = 0;
    // The entry of one device; nothing when its name cannot be read (it may be gone again).
    virtual std::optional<RawDeviceEntry> DeviceInfo(DeviceHandle device) = 0;
    // Keyboard and mouse input for this window, also while it is in the background, and notices of
    // keyboards and mice that arrive or are removed.
    virtual void Register(WindowHandle target) = 0;
    // The data of one WM_INPUT message (its LParam). False when it cannot be read or its size is not
    // the one announced.
    virtual bool Read(std::intptr_t lparam, RawInputData& out) = 0;
};

} // namespace km
