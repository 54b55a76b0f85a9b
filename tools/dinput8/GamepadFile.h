#pragma once
// The controllers that the stand-in DirectInput offers, as a test describes them in a text file (by
// default gamepads.txt beside the DLL, or the file named by KEYMESH_GAMEPADS). One directive a line:
//   pad N BUTTONS NAME      controller N (1-4) is attached, with BUTTONS buttons and instance name NAME
//   button N INDEX VALUE    state byte of button INDEX (0-127): 128 pressed, 0 released
//   slot N SLOT VALUE       32-bit slot SLOT (0-67) of the joystick state, e.g. 0 for X, 8 for the hat
// A controller without a pad line is not attached. Anything else, or out of range, is ignored.
// Tests replace the file as a whole (write a new file, then rename it over the old one).
#include <windows.h>

#include <array>
#include <cstdint>
#include <string>

namespace standin {

constexpr int MaxPads = 4;

struct Pad {
    bool Attached = false;
    std::uint32_t Buttons = 0;
    std::wstring Name;
    std::array<std::int32_t, 68> Slots{}; // the DIJOYSTATE2 layout
};

struct Pads {
    std::array<Pad, MaxPads> Pad;
    unsigned AttachedMask() const;
};

// Reads the file; a missing or unreadable file offers no controller.
Pads ReadPads();
GUID PadGuid(int index);         // index 0-based
int PadOfGuid(const GUID& guid); // -1 when none
// Appends a line to gamepads.log beside the pads file, for tests that check how the program called.
void LogCall(const std::string& line);

} // namespace standin
