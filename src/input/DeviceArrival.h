#pragma once
// Devices that join or leave the device list while Keymesh runs. A device keeps its row for the whole
// run: one that is removed reports nothing (a keyboard or mouse loses its raw handle, so no input and
// no macro matches it) and one that comes back takes the same row and its macros again. A new device
// gets its row, a default name, and then the name the configuration stored for its system ID.
#include <string>

#include "model/DeviceList.h"

namespace km {

class IRawInput;
class TDebugLog;
class TMacroList;

// `base`, or base + 1, base + 2, ... : the first that no row's Name equals (case-sensitive).
std::string UniqueDeviceName(const TDeviceList& devices, const std::string& base);

// Gives a device that joined after start-up the name stored for its system ID (a configuration element
// kept in devices.Absent) and links the macros that name it. True when the name was taken; a stored
// name that another row already bears is left alone.
bool TakeStoredName(TDeviceList& devices, TMacroList& macros, THIDKeyboard& device);

enum class DeviceArrival {
    Added,         // a new row
    Returned,      // a known row (same system ID) takes the new raw handle
    AlreadyListed, // the handle is in the list already
    NotListed,     // not a keyboard or mouse Keymesh lists (or its information cannot be read)
};

// A keyboard or mouse arrived (raw input device notice with its handle).
DeviceArrival RawDeviceArrived(IRawInput& rawInput, TDeviceList& devices, TMacroList& macros,
                               DeviceHandle handle, TDebugLog& log);
// A keyboard or mouse was removed: its row stays without a raw handle. Nothing when the handle names no
// row; the removed device otherwise.
THIDKeyboard* RawDeviceRemoved(TDeviceList& devices, DeviceHandle handle, TDebugLog& log);

} // namespace km
