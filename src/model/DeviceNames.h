#pragma once
// The user's names for devices: renaming a row of the device list, and giving the devices found in
// this run the names stored in a configuration file.
#include <cstddef>
#include <string>
#include <vector>

#include "model/DeviceList.h"
#include "model/Macro.h"

namespace km {

// The caption that a device list row keeps after the user edited it to `newName`: the new name, or
// the row's current name when the new name is refused. A name that equals any row's name without
// regard to case is refused, the edited row's own included (so a change of letter case only is
// refused too), and so is the name of a device kept from the configuration though absent in this
// run; so is an empty or blank name, which would otherwise link every macro without a device name to
// this device.
std::string AcceptDeviceRename(const TDeviceList& devices, std::size_t row, const std::string& newName);

// Applies an edit of a row's caption: the accepted name becomes the device's Name and the macros are
// re-bound. Returns the caption to show; true in `renamed` when the name changed.
std::string RenameDevice(TDeviceList& devices, TMacroList& macros, std::size_t row,
                         const std::string& newName, bool* renamed = nullptr);

enum class StoredDeviceResult {
    Named,      // the device with the stored system ID took the stored name; macros re-bound
    Clash,      // another device bears the name: the device keeps its default name
    Replaced,   // a later element for the same device names it
    Absent,     // no device with this system ID in this run: kept in TDeviceList::Absent
    Incomplete, // no system ID to match, or a blank name (which would link every macro without a
                // device name): skipped
};

// One device element of a configuration file, with the family it was stored under.
struct TStoredDevice {
    DeviceKind Kind = DeviceKind::Keyboard;
    std::string Name;
    std::string SystemID;
};

// Gives the devices of this run the names that a configuration file stores for them; one result per
// element. The device whose SystemID equals the element's (case-sensitive, the last such row) is its
// target; `Kind` is not compared with the target's kind, only kept for an absent device so that it is
// written back in its group. A later element for the same device replaces an earlier one.
// The names are given together: a name is refused (a clash) only when another device ends up bearing
// it, without regard to case: a device that keeps its current name, or one named by an earlier
// element. So a file in which the user swapped or reused default names reads back as written; taken
// one element at a time, the default name of a device that is renamed later would refuse the name,
// and the macros would be linked to the wrong device or to none.
std::vector<StoredDeviceResult> ApplyStoredDevices(TDeviceList& devices, TMacroList& macros,
                                                   const std::vector<TStoredDevice>& stored);

// ApplyStoredDevices of a single element.
StoredDeviceResult ApplyStoredDevice(TDeviceList& devices, TMacroList& macros, DeviceKind kind,
                                     const std::string& name, const std::string& systemId);

} // namespace km
