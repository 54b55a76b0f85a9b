#include "model/DeviceNames.h"

#include <algorithm>
#include <optional>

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
    // A device absent in this run keeps its name for the next: two devices of one name would meet then,
    // and the one stored second would lose its name and its macros' links.
    for (const auto& absent : devices.Absent)
        if (SameText(absent.Name, newName))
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

std::vector<StoredDeviceResult> ApplyStoredDevices(TDeviceList& devices, TMacroList& macros,
                                                   const std::vector<TStoredDevice>& stored) {
    std::vector<StoredDeviceResult> results(stored.size(), StoredDeviceResult::Incomplete);
    // The names asked for, by row: the element that asks, or none.
    std::vector<std::optional<std::size_t>> asked(devices.Count());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const TStoredDevice& element = stored[i];
        if (element.SystemID.empty() || Trim(element.Name).empty())
            continue;
        std::optional<std::size_t> target;
        for (std::size_t row = 0; row < devices.Count(); ++row)
            if (devices[row].SystemID == element.SystemID)
                target = row;
        if (!target) {
            // Kept so that a device unplugged for one run does not lose its name at the next save; a
            // later element for the same system ID replaces an earlier one.
            auto absent =
                std::find_if(devices.Absent.begin(), devices.Absent.end(),
                             [&](const TAbsentDevice& a) { return a.SystemID == element.SystemID; });
            if (absent != devices.Absent.end())
                *absent = {element.Kind, element.Name, element.SystemID};
            else
                devices.Absent.push_back({element.Kind, element.Name, element.SystemID});
            results[i] = StoredDeviceResult::Absent;
            continue;
        }
        if (asked[*target])
            results[*asked[*target]] = StoredDeviceResult::Replaced;
        asked[*target] = i;
        results[i] = StoredDeviceResult::Named;
    }

    // Refuse names until no two devices would bear one: a name clashes with a device that keeps its
    // current name or with one named by an earlier element. Every refusal gives a row back its current
    // name, which may clash anew; the current names are distinct, so this ends.
    const auto finalName = [&](std::size_t row) -> const std::string& {
        return asked[row] ? stored[*asked[row]].Name : devices[row].Name;
    };
    for (bool refused = true; refused;) {
        refused = false;
        for (std::size_t row = 0; row < devices.Count(); ++row) {
            if (!asked[row])
                continue;
            for (std::size_t other = 0; other < devices.Count(); ++other) {
                if (other == row || !SameText(finalName(other), finalName(row)))
                    continue;
                if (!asked[other] || *asked[other] < *asked[row]) {
                    results[*asked[row]] = StoredDeviceResult::Clash;
                    asked[row].reset();
                    refused = true;
                    break;
                }
            }
        }
    }

    for (std::size_t row = 0; row < devices.Count(); ++row)
        if (asked[row])
            devices[row].Name = stored[*asked[row]].Name;
    for (std::size_t row = 0; row < devices.Count(); ++row)
        if (asked[row])
            RelinkMacros(devices[row], macros);
    return results;
}

StoredDeviceResult ApplyStoredDevice(TDeviceList& devices, TMacroList& macros, DeviceKind kind,
                                     const std::string& name, const std::string& systemId) {
    return ApplyStoredDevices(devices, macros, {{kind, name, systemId}}).front();
}

} // namespace km
