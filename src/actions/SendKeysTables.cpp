#include "actions/SendKeysTables.h"

#include <algorithm>

namespace km::sndkey {

const std::array<KeyName, 64> KeyNames = {{
    {"BKSP", 0x08},      {"BS", 0x08},         {"BACKSPACE", 0x08}, {"BREAK", 0x03},
    {"CAPSLOCK", 0x14},  {"CLEAR", 0x0C},      {"DEL", 0x2E},       {"DELETE", 0x2E},
    {"DOWN", 0x28},      {"END", 0x23},        {"ENTER", 0x0D},     {"ESC", 0x1B},
    {"ESCAPE", 0x1B},    {"F1", 0x70},         {"F2", 0x71},        {"F3", 0x72},
    {"F4", 0x73},        {"F5", 0x74},         {"F6", 0x75},        {"F7", 0x76},
    {"F8", 0x77},        {"F9", 0x78},         {"F10", 0x79},       {"F11", 0x7A},
    {"F12", 0x7B},       {"F13", 0x7C},        {"F14", 0x7D},       {"F15", 0x7E},
    {"F16", 0x7F},       {"F17", 0x80},        {"F18", 0x81},       {"F19", 0x82},
    {"F20", 0x83},       {"F21", 0x84},        {"F22", 0x85},       {"F23", 0x86},
    {"F24", 0x87},       {"HELP", 0x2F},       {"HOME", 0x24},      {"INS", 0x2D},
    {"LEFT", 0x25},      {"NUM0", 0x60},       {"NUM1", 0x61},      {"NUM2", 0x62},
    {"NUM3", 0x63},      {"NUM4", 0x64},       {"NUM5", 0x65},      {"NUM6", 0x66},
    {"NUM7", 0x67},      {"NUM8", 0x68},       {"NUM9", 0x69},      {"NUMDECIMAL", 0x6E},
    {"NUMDIVIDE", 0x6F}, {"NUMLOCK", 0x90},    {"NUMMINUS", 0x6D},  {"NUMMULTIPLY", 0x6A},
    {"NUMPLUS", 0x6B},   {"PGDN", 0x22},       {"PGUP", 0x21},      {"PRTSC", 0x2A}, // VK_PRINT
    {"RIGHT", 0x27},     {"SCROLLLOCK", 0x91}, {"TAB", 0x09},       {"UP", 0x26},
}};

// Navigation keys only: right Ctrl and Alt, the Windows keys and the numeric pad's divide key are
// deliberately sent without the flag, which is what stored sequences were written against.
constexpr std::array<std::uint8_t, 10> ExtendedKeys = {0x21, 0x22, 0x23, 0x24, 0x25,
                                                       0x26, 0x27, 0x28, 0x2D, 0x2E};

const std::array<std::uint8_t, ModifierSlotCount> ModifierKeys = {
    0x11, 0x12, 0x10, 0x5B, 0x09, // ^ % + # & : Ctrl, Alt, Shift, left Windows, Tab
    0xA2, 0xA4, 0xA0, 0x5B, 0x09, // with < : left Ctrl, left Alt, left Shift, left Windows, Tab
    0xA3, 0xA5, 0xA1, 0x5C, 0x09, // with > : right Ctrl, right Alt, right Shift, right Windows, Tab
};

std::optional<std::uint8_t> FindKeyName(std::string_view name) {
    for (const auto& row : KeyNames)
        if (row.Name == name)
            return row.Code;
    return std::nullopt;
}

bool IsExtendedKey(std::uint8_t code) {
    return std::find(ExtendedKeys.begin(), ExtendedKeys.end(), code) != ExtendedKeys.end();
}

} // namespace km::sndkey
