#pragma once
// Raw Input: the keyboards and mice that the system lists, and the key and button transitions of
// WM_INPUT messages.
#include <cstdint>
#include <string>

#include "model/DeviceList.h"
#include "platform/Types.h"

namespace km {

class IRawInput;
struct RawInputData;
class TDebugLog;

constexpr std::uint8_t EventKindKeyboard = 0;
constexpr std::uint8_t EventKindMouse = 1;

// One key or button transition from a WM_INPUT message.
struct TInputEvent {
    std::uint8_t Kind = 0;
    DeviceHandle Device = 0; // for a game button captured by a scan: the THIDJoystick record
    std::uint16_t Code = 0;
    std::uint16_t Msg = 0;
    std::uint8_t Down = 0;
    std::uint32_t Time = 0;
};

// Fills the device list with the keyboards and mice that Raw Input lists: keyboards first, then mice,
// each kind in enumeration order ("Kbd1", "Kbd2", ..., "Mouse1", ...). Virtual devices (an interface
// name containing "ROOT", such as a remote desktop's) and other HID devices are left out.
void EnumerateDevices(IRawInput& rawInput, TDeviceList& devices, TDebugLog& log);
// Keyboard and mouse input for `window`, also while it is in the background.
void RegisterRawInput(IRawInput& rawInput, WindowHandle window);

enum class RawInputResult {
    Event,     // a key or button transition: `event` is filled
    Discarded, // keyboard or mouse data that is no transition Keymesh handles (still logged)
    Movement,  // mouse data without button flags: only counted
    Ignored    // other data types
};

// Turns the data of one WM_INPUT message, received at message time `time`, into an input event.
RawInputResult ParseRawInput(const RawInputData& data, std::uint32_t time, TInputEvent& event);
// The diagnostic line of a keyboard or mouse WM_INPUT message (Event and Discarded results).
std::string RawInputLogLine(const RawInputData& data, std::uint32_t time);

} // namespace km
