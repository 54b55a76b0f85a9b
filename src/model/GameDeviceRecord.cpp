/*
 * Implements the game controller record. The axis-handler table keeps a running count of its
 * non-empty entries. Button and axis reads are bounded before they touch the state. GameSystemID
 * formats the instance GUID as the record's system ID.
 */
#include "model/GameDeviceRecord.h"

#include <algorithm>
#include <cstdio>

namespace km {

void TAxisHandlers::Set(int row, std::string procedure) {
    std::string& entry = procedures_[static_cast<std::size_t>(row)];
    // The count moves by the change in occupancy. Replacing a filled row with another procedure
    // leaves it as it is, and emptying a filled row lowers it by one.
    count_ += (procedure.empty() ? 0 : 1) - (entry.empty() ? 0 : 1);
    entry = std::move(procedure);
}

bool TAxisHandlers::Remove(int row) {
    std::string& entry = procedures_[static_cast<std::size_t>(row)];
    if (entry.empty())
        return false;
    entry.clear();
    --count_;
    return true;
}

THIDJoystick::THIDJoystick(std::string systemId, DeviceHandle handle)
    : THIDKeyboard(std::move(systemId), handle) {}

int THIDJoystick::UsableButtons() const {
    return std::clamp<std::int32_t>(ButtonCount, 0, TJoyState::MaxButtons);
}

std::int32_t THIDJoystick::ButtonState(std::int32_t number) const {
    // Numbers are 1-based and the state array is 0-based, so number 1 reads Buttons[0].
    if (number < 1 || number > UsableButtons())
        return -1;
    return State.Buttons[static_cast<std::size_t>(number - 1)];
}

std::int32_t THIDJoystick::AxisValue(std::string_view name) const {
    const int slot = AxisSlot(name);
    return slot < 0 ? -99 : State.Slot(slot);
}

std::string GameSystemID(const GameGuid& g) {
    char text[40];
    std::snprintf(text, sizeof text, "%08X:%04X:%04X:%02X%02X%02X%02X%02X%02X%02X%02X",
                  static_cast<unsigned>(g.Data1), static_cast<unsigned>(g.Data2),
                  static_cast<unsigned>(g.Data3), g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4],
                  g.Data4[5], g.Data4[6], g.Data4[7]);
    return text;
}

} // namespace km
