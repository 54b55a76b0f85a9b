/*
 * Sets up and fills the axis grid: BuildAxisGrid sizes it and writes the headers, then each
 * RefreshAxisGrid call rewrites the value cells, asking a device for the axis named in column 0 of
 * each row.
 */
#include "ui/AxisMonitor.h"

#include <string>

namespace km {

void BuildAxisGrid(ui::TStringGrid& grid, const std::vector<THIDJoystick*>& devices) {
    grid.SetSize(static_cast<int>(devices.size()) + 1, AxisCount + 1);
    grid.SetCell(0, 0, "");
    for (int row = 0; row < AxisCount; ++row)
        grid.SetCell(0, row + 1, std::string(AxisTable[static_cast<std::size_t>(row)].DisplayName));
    for (std::size_t k = 0; k < devices.size(); ++k)
        grid.SetCell(static_cast<int>(k) + 1, 0, devices[k]->Name);
}

void RefreshAxisGrid(ui::TStringGrid& grid, const std::vector<THIDJoystick*>& devices) {
    const int columns = grid.ColCount();
    // Stops at the grid's last column, so devices beyond the built width are skipped.
    for (std::size_t k = 0; k < devices.size() && static_cast<int>(k) + 1 < columns; ++k)
        for (int row = 1; row < grid.RowCount(); ++row)
            grid.SetCell(static_cast<int>(k) + 1, row,
                         std::to_string(devices[k]->AxisValue(grid.Cell(0, row))));
}

} // namespace km
