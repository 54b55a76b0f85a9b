/*
 * Handles keyboards and mice that arrive or leave during the run, working on the device list's
 * rows. RawDeviceArrived filters the notice, then either gives a known system ID its new handle or
 * builds a new row. A new row gets a default name and a place by kind, and TakeStoredName may then
 * swap in a name kept from the configuration. RawDeviceRemoved only clears a row's handle.
 */
#include "input/DeviceArrival.h"

#include <algorithm>

#include "base/DebugLog.h"
#include "base/StringUtils.h"
#include "model/DeviceNames.h"
#include "model/Macro.h"
#include "platform/RawInput.h"

namespace km {

namespace {
constexpr std::string_view LogCategory = "GEN";

// Compares without regard to case, unlike UniqueDeviceName.
bool NameTaken(const TDeviceList& devices, const std::string& name) {
    return std::any_of(devices.Rows.begin(), devices.Rows.end(),
                       [&](const auto& row) { return SameText(row->Name, name); });
}

// The default name of the n-th device of a kind ("Kbd3"), moved on while another row bears it.
std::string DefaultName(const TDeviceList& devices, const char* prefix, DeviceKind kind) {
    // Counts the rows of the kind before the new device is inserted. With two keyboards listed the
    // first try is "Kbd3", and if a row is already named "kbd3" the next is "Kbd4".
    int n = 1;
    for (const auto& row : devices.Rows)
        n += KindOf(*row) == kind ? 1 : 0;
    std::string name = prefix + std::to_string(n);
    while (NameTaken(devices, name))
        name = prefix + std::to_string(++n);
    return name;
}

// Keyboards, then mice, then game devices: a new keyboard goes after the last keyboard, a new mouse
// after the last keyboard or mouse.
std::size_t InsertRow(const TDeviceList& devices, DeviceKind kind) {
    // With rows Kbd, Kbd, Mouse, Game, a keyboard goes to row 2 and a mouse to row 3; with an
    // empty list both go to row 0.
    std::size_t row = 0;
    for (std::size_t i = 0; i < devices.Count(); ++i) {
        const DeviceKind k = KindOf(devices[i]);
        if (k == DeviceKind::Keyboard || (kind == DeviceKind::Mouse && k == DeviceKind::Mouse))
            row = i + 1;
    }
    return row;
}
} // namespace

std::string UniqueDeviceName(const TDeviceList& devices, const std::string& base) {
    std::string candidate = base;
    // With "Pad" and "Pad1" taken, "Pad2" is returned.
    for (int n = 1;; ++n) {
        const bool taken = std::any_of(devices.Rows.begin(), devices.Rows.end(),
                                       [&](const auto& row) { return row->Name == candidate; });
        if (!taken)
            return candidate;
        candidate = base + std::to_string(n);
    }
}

bool TakeStoredName(TDeviceList& devices, TMacroList& macros, THIDKeyboard& device) {
    auto stored = std::find_if(devices.Absent.begin(), devices.Absent.end(),
                               [&](const TAbsentDevice& a) { return a.SystemID == device.SystemID; });
    if (stored == devices.Absent.end())
        return false;
    // Copied out and searched again below: ApplyStoredDevice receives the whole list, so the
    // iterator `stored` is not relied on afterwards.
    const TAbsentDevice element = *stored;
    if (ApplyStoredDevice(devices, macros, element.Kind, element.Name, element.SystemID) !=
        StoredDeviceResult::Named)
        return false;
    // The device now carries the name; the next save writes it from its row.
    devices.Absent.erase(
        std::find_if(devices.Absent.begin(), devices.Absent.end(),
                     [&](const TAbsentDevice& a) { return a.SystemID == element.SystemID; }));
    return true;
}

DeviceArrival RawDeviceArrived(IRawInput& rawInput, TDeviceList& devices, TMacroList& macros,
                               DeviceHandle handle, TDebugLog& log) {
    // Handle 0 and a handle already listed end here, so a listed handle never gets a second row.
    if (handle == 0 || devices.IndexOfHandle(handle) >= 0)
        return handle == 0 ? DeviceArrival::NotListed : DeviceArrival::AlreadyListed;
    const std::optional<RawDeviceEntry> entry = rawInput.DeviceInfo(handle);
    if (!entry || (entry->Type != RimTypeKeyboard && entry->Type != RimTypeMouse))
        return DeviceArrival::NotListed;
    const std::string systemId = UpperCase(entry->Name);
    // A system ID containing "ROOT" gets no row.
    if (systemId.find("ROOT") != std::string::npos)
        return DeviceArrival::NotListed;
    const DeviceKind kind = entry->Type == RimTypeKeyboard ? DeviceKind::Keyboard : DeviceKind::Mouse;
    const std::string handleText = std::to_string(handle);
    for (const auto& row : devices.Rows) {
        // Kind is compared as well as the system ID, so a keyboard and a mouse with the same ID
        // keep separate rows.
        if (row->SystemID == systemId && KindOf(*row) == kind) {
            row->Handle = handle;
            log.DebugLog("Device back: " + row->Name + " (" + handleText + ")", LogCategory);
            return DeviceArrival::Returned;
        }
    }
    std::unique_ptr<THIDKeyboard> device;
    if (kind == DeviceKind::Keyboard)
        device = std::make_unique<THIDKeyboard>(systemId, handle);
    else
        device = std::make_unique<THIDMouse>(systemId, handle);
    device->Name = DefaultName(devices, kind == DeviceKind::Keyboard ? "Kbd" : "Mouse", kind);
    THIDKeyboard* added = devices.Insert(InsertRow(devices, kind), std::move(device));
    // The result is not needed: without a stored name the default stays, and the log below shows
    // whichever name the row ended with.
    TakeStoredName(devices, macros, *added);
    log.DebugLog("Device arrived: " + added->Name + " (" + handleText + "): " + systemId, LogCategory);
    return DeviceArrival::Added;
}

THIDKeyboard* RawDeviceRemoved(TDeviceList& devices, DeviceHandle handle, TDebugLog& log) {
    THIDKeyboard* device = handle == 0 ? nullptr : devices.FindByHandle(handle);
    if (!device)
        return nullptr;
    // Handle 0 is no raw device: nothing matches it, and the system may hand the old handle to another.
    device->Handle = 0;
    log.DebugLog("Device removed: " + device->Name, LogCategory);
    return device;
}

} // namespace km
