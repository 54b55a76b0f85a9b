#pragma once
// Device records, input events and the device list.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace km {

class IRawInput;
struct RawInputData;
class TKyxGlobals;

// Every kind of device is a THIDKeyboard; the kind is told by the class (THIDJoystick first, then
// THIDMouse, else keyboard).
class THIDKeyboard {
public:
    THIDKeyboard(std::string systemId, DeviceHandle handle) : SystemID(std::move(systemId)), Handle(handle) {}
    virtual ~THIDKeyboard() = default;

    std::string Name;
    std::string SystemID;
    DeviceHandle Handle = 0;
};

class THIDMouse : public THIDKeyboard {
public:
    using THIDKeyboard::THIDKeyboard;
};

class THIDJoystick; // input/GameDeviceRecord.h

enum class DeviceKind { Keyboard, Mouse, Game };
DeviceKind KindOf(const THIDKeyboard& device);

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

// A device element of the configuration whose system ID was not present in this run. It is kept and
// written back unchanged, so that a device left unplugged for one run keeps its name.
struct TAbsentDevice {
    DeviceKind Kind = DeviceKind::Keyboard;
    std::string Name;
    std::string SystemID;
};

// The devices of the device list (ListView1), in list order: keyboards, mice, then game devices.
// The list owns the records.
class TDeviceList {
public:
    std::vector<std::unique_ptr<THIDKeyboard>> Rows;
    std::vector<TAbsentDevice> Absent;

    THIDKeyboard* Add(std::unique_ptr<THIDKeyboard> device);
    THIDKeyboard* Insert(std::size_t row, std::unique_ptr<THIDKeyboard> device);
    THIDKeyboard* FindByHandle(DeviceHandle handle) const;
    int IndexOfHandle(DeviceHandle handle) const; // -1 when none
    std::size_t Count() const { return Rows.size(); }
    THIDKeyboard& operator[](std::size_t i) const { return *Rows[i]; }
};

// Fills the device list with the keyboards and mice that Raw Input lists: keyboards first, then mice,
// each kind in enumeration order ("Kbd1", "Kbd2", ..., "Mouse1", ...). Virtual devices (an interface
// name containing "ROOT", such as a remote desktop's) and other HID devices are left out.
void EnumerateDevices(IRawInput& rawInput, TDeviceList& devices, TKyxGlobals& globals);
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
