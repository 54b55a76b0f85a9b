#include "model/DeviceNames.h"

#include "base/StringUtils.h"

namespace km {

std::string AcceptDeviceRename(const TDeviceList& devices, std::size_t row, const std::string& newName) {
    if (row >= devices.Count())
        return newName;
    const std::string& current = devices[row].Name;
    if (Trim(newName).empty())
        return current;
    for (const auto& device : devices.Rows)
        if (SameText(device->Name, newName))
            return current;
    return newName;
}

std::string RenameDevice(TDeviceList& devices, TMacroList& macros, std::size_t row,
                         const std::string& newName, bool* renamed) {
    const std::string accepted = AcceptDeviceRename(devices, row, newName);
    const bool changed = row < devices.Count() && accepted != devices[row].Name;
    if (changed) {
        devices[row].Name = accepted;
        RelinkMacros(devices[row], macros);
    }
    if (renamed)
        *renamed = changed;
    return accepted;
}

StoredDeviceResult ApplyStoredDevice(TDeviceList& devices, TMacroList& macros, DeviceKind kind,
                                     const std::string& name, const std::string& systemId) {
    if (systemId.empty() || Trim(name).empty())
        return StoredDeviceResult::Incomplete;
    THIDKeyboard* target = nullptr;
    for (const auto& device : devices.Rows)
        if (device->SystemID == systemId)
            target = device.get();
    if (!target) {
        // Kept so that a device unplugged for one run does not lose its name at the next save; a
        // later element for the same system ID replaces an earlier one.
        for (auto& absent : devices.Absent) {
            if (absent.SystemID == systemId) {
                absent = {kind, name, systemId};
                return StoredDeviceResult::Absent;
            }
        }
        devices.Absent.push_back({kind, name, systemId});
        return StoredDeviceResult::Absent;
    }
    for (const auto& device : devices.Rows)
        if (device.get() != target && SameText(device->Name, name))
            return StoredDeviceResult::Clash;
    target->Name = name;
    RelinkMacros(*target, macros);
    return StoredDeviceResult::Named;
}

} // namespace km
