#pragma once
// The user's names for devices: renaming a row of the device list, and giving the devices found in
// this run the names stored in a configuration file.
#include <cstddef>
#include <string>

#include "model/DeviceList.h"
#include "model/Macro.h"

namespace km {

// The caption that a device list row keeps after the user edited it to `newName`: the new name, or
// the row's current name when the new name is refused. A name that equals any row's name without
// regard to case is refused, the edited row's own included (so a change of letter case only is
// refused too); so is an empty or blank name, which would otherwise link every macro without a
// device name to this device.
std::string AcceptDeviceRename(const TDeviceList& devices, std::size_t row, const std::string& newName);

// Applies an edit of a row's caption: the accepted name becomes the device's Name and the macros are
// re-bound. Returns the caption to show; true in `renamed` when the name changed.
std::string RenameDevice(TDeviceList& devices, TMacroList& macros, std::size_t row,
                         const std::string& newName, bool* renamed = nullptr);

enum class StoredDeviceResult {
    Named,      // the device with the stored system ID took the stored name; macros re-bound
    Clash,      // another device already bears the name: the device keeps its default name
    Absent,     // no device with this system ID in this run: kept in TDeviceList::Absent
    Incomplete, // no system ID to match, or a blank name (which would link every macro without a
                // device name): skipped
};

// One device element of a configuration file. The device whose SystemID equals `systemId`
// (case-sensitive, the last such row) is the target; another row whose Name equals `name` without
// regard to case is a clash. `kind` is the family the file stored the element under; it is not
// compared with the target's kind, only kept for an absent device so it is written back in its group.
StoredDeviceResult ApplyStoredDevice(TDeviceList& devices, TMacroList& macros, DeviceKind kind,
                                     const std::string& name, const std::string& systemId);

} // namespace km
