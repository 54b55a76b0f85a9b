#pragma once
// The named axes of a game controller's state: the one table through which every look-up by name goes
// (script calls, axis handlers, the axis monitor). The three force axes FX, FY, FZ have no entry.
#include <array>
#include <string_view>

namespace km {

struct TAxisEntry {
    std::string_view Key;         // upper case; names are matched against it without regard to case
    std::string_view DisplayName; // shown in the monitor and log lines, passed to handlers
    int Slot;                     // slot of the joystick state
};

inline constexpr int AxisCount = 33;
extern const std::array<TAxisEntry, AxisCount> AxisTable;

// The row of the axis table whose key equals `name` without regard to case; -1 when none.
int AxisRow(std::string_view name);
// The state slot of the named axis; -1 when the name is not in the table.
int AxisSlot(std::string_view name);

} // namespace km
