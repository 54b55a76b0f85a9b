#pragma once
// The device records and the device list: what Keymesh knows of each keyboard, mouse and game device.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace km {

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

class THIDJoystick; // model/GameDeviceRecord.h

enum class DeviceKind { Keyboard, Mouse, Game };
DeviceKind KindOf(const THIDKeyboard& device);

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

} // namespace km
