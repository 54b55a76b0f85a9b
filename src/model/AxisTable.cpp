/*
 * Maps axis names to slots of the joystick state through one fixed table. AxisRow scans the rows
 * in order, comparing names without regard to case, and AxisSlot turns the row it finds into that
 * row's slot.
 */
#include "model/AxisTable.h"

#include "base/StringUtils.h"

namespace km {

// Row and slot match only up to row 11. From row 12 on they part ("VX" is row 12 but slot 44), so
// a row from AxisRow must never be used as a slot.
const std::array<TAxisEntry, AxisCount> AxisTable = {{
    {"X", "X", 0},
    {"Y", "Y", 1},
    {"Z", "Z", 2},
    {"RX", "Rx", 3},
    {"RY", "Ry", 4},
    {"RZ", "Rz", 5},
    {"SLIDER1", "Slider1", 6},
    {"SLIDER2", "Slider2", 7},
    {"POV1", "POV1", 8},
    {"POV2", "POV2", 9},
    {"POV3", "POV3", 10},
    {"POV4", "POV4", 11},
    {"VX", "VX", 44},
    {"VY", "VY", 45},
    {"VZ", "VZ", 46},
    {"VRX", "VRx", 47},
    {"VRY", "VRy", 48},
    {"VRZ", "VRz", 49},
    {"VSLIDER1", "VSlider1", 50},
    {"VSLIDER2", "VSlider2", 51},
    {"AX", "AX", 52},
    {"AY", "AY", 53},
    {"AZ", "AZ", 54},
    {"ARX", "ARx", 55},
    {"ARY", "ARy", 56},
    {"ARZ", "ARz", 57},
    {"ASLIDER1", "ASlider1", 58},
    {"ASLIDER2", "ASlider2", 59},
    {"FRX", "FRx", 63},
    {"FRY", "FRy", 64},
    {"FRZ", "FRz", 65},
    {"FSLIDER1", "FSlider1", 66},
    {"FSLIDER2", "FSlider2", 67},
}};

int AxisRow(std::string_view name) {
    for (int row = 0; row < AxisCount; ++row)
        if (SameText(AxisTable[static_cast<std::size_t>(row)].Key, name))
            return row;
    return -1;
}

// AxisRow's -1 is passed on unchanged, so callers of either function test for one not-found value.
int AxisSlot(std::string_view name) {
    const int row = AxisRow(name);
    return row < 0 ? -1 : AxisTable[static_cast<std::size_t>(row)].Slot;
}

} // namespace km
