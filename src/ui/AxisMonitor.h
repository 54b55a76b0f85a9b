#pragma once
// The "Game axis" monitor of the Script tools page: one row per named axis, one column per game device.
#include <vector>

#include "model/GameDeviceRecord.h"
#include "ui/toolkit/Toolkit.h"

namespace km {

// Column 0 holds the axis display names under an empty header; column k (from 1) belongs to the k-th
// device, with its Name in row 0. 34 rows: the header and the 33 axes in table order.
void BuildAxisGrid(ui::TStringGrid& grid, const std::vector<THIDJoystick*>& devices);
// Writes every device's current axis values (decimal) into its column.
void RefreshAxisGrid(ui::TStringGrid& grid, const std::vector<THIDJoystick*>& devices);

} // namespace km
