/*
 * Tells a device record's kind from its dynamic class, and keeps the list's owned records. Lookup
 * by raw input handle is a linear scan that Add and Insert rely on for no ordering.
 */
#include "model/DeviceList.h"

#include "model/GameDeviceRecord.h"

namespace km {

DeviceKind KindOf(const THIDKeyboard& device) {
    if (dynamic_cast<const THIDJoystick*>(&device))
        return DeviceKind::Game;
    if (dynamic_cast<const THIDMouse*>(&device))
        return DeviceKind::Mouse;
    return DeviceKind::Keyboard;
}

THIDKeyboard* TDeviceList::Add(std::unique_ptr<THIDKeyboard> device) {
    Rows.push_back(std::move(device));
    return Rows.back().get();
}

THIDKeyboard* TDeviceList::Insert(std::size_t row, std::unique_ptr<THIDKeyboard> device) {
    // A row past the end is clamped, so the device is appended.
    if (row > Rows.size())
        row = Rows.size();
    return Rows.insert(Rows.begin() + static_cast<std::ptrdiff_t>(row), std::move(device))->get();
}

THIDKeyboard* TDeviceList::FindByHandle(DeviceHandle handle) const {
    int i = IndexOfHandle(handle);
    return i < 0 ? nullptr : Rows[i].get();
}

// The first matching row wins. Game records default to handle 0, so a lookup of 0 finds the first
// of them.
int TDeviceList::IndexOfHandle(DeviceHandle handle) const {
    for (std::size_t i = 0; i < Rows.size(); ++i)
        if (Rows[i]->Handle == handle)
            return static_cast<int>(i);
    return -1;
}

} // namespace km
