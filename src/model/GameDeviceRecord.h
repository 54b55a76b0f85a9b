#pragma once
// The record of one game controller in the device list. It stands beside keyboards and mice, so a
// macro names it as its trigger device like any other; the game device manager reads it on every tick.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "model/AxisTable.h"
#include "model/DeviceList.h"
#include "platform/GameInput.h"

namespace km {

// The axis handlers of one controller: at most one procedure per row of the axis table. An empty
// procedure is no entry.
class TAxisHandlers {
public:
    bool Empty() const { return count_ == 0; }
    int Count() const { return count_; }
    const std::string& Procedure(int row) const { return procedures_[static_cast<std::size_t>(row)]; }
    bool Has(int row) const { return !procedures_[static_cast<std::size_t>(row)].empty(); }
    // Replaces the row's entry; an empty procedure removes it.
    void Set(int row, std::string procedure);
    // False when the row had no entry.
    bool Remove(int row);

private:
    std::array<std::string, AxisCount> procedures_;
    int count_ = 0;
};

class THIDJoystick : public THIDKeyboard {
public:
    // A game device has no raw input handle; `handle` is only there for tests that build device lists.
    explicit THIDJoystick(std::string systemId, DeviceHandle handle = 0);

    std::int32_t ButtonCount = 0; // as the capabilities report it; may exceed the 128 of the state
    TAxisHandlers AxisHandlers;
    std::unique_ptr<IGameDevice> Device;
    GameGuid Instance;
    TJoyState State{};
    std::array<std::int32_t, TJoyState::SlotCount> Thresholds{};
    std::array<std::int32_t, TJoyState::SlotCount> LastReported{};
    // False while the controller is missing from the system's list; its row stays.
    bool Connected = true;

    // The buttons that the state can carry: ButtonCount bounded by 0 and 128. Every use of a button
    // index goes through this bound.
    int UsableButtons() const;
    // For 1 <= number <= UsableButtons: the raw state byte (0 released, 128 pressed); -1 otherwise.
    std::int32_t ButtonState(std::int32_t number) const;
    // The state slot of the named axis; -99 when the name is not in the axis table.
    std::int32_t AxisValue(std::string_view name) const;
};

// The system ID of a game device: the instance GUID as upper-case hexadecimal in four groups,
// "XXXXXXXX:XXXX:XXXX:XXXXXXXXXXXXXXXX" (35 characters).
std::string GameSystemID(const GameGuid& guid);

} // namespace km
