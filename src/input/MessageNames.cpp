/*
 * Names window message numbers for log lines, by a linear search of a small table, with a
 * hexadecimal fallback.
 */
#include "input/MessageNames.h"

#include <cstdio>

#include "platform/Types.h"

namespace km {

namespace {
struct NamedMessage {
    std::uint32_t Number;
    const char* Name;
};

const NamedMessage MessageNames[] = {
    {msg::KeyDown, "WM_KEYDOWN"},         {msg::KeyUp, "WM_KEYUP"},
    {msg::SysKeyDown, "WM_SYSKEYDOWN"},   {msg::SysKeyUp, "WM_SYSKEYUP"},
    {msg::LButtonDown, "WM_LBUTTONDOWN"}, {msg::LButtonUp, "WM_LBUTTONUP"},
    {msg::RButtonDown, "WM_RBUTTONDOWN"}, {msg::RButtonUp, "WM_RBUTTONUP"},
    {msg::MButtonDown, "WM_MBUTTONDOWN"}, {msg::MButtonUp, "WM_MBUTTONUP"},
    {msg::MouseWheel, "WM_MOUSEWHEEL"},
};
} // namespace

std::string MessageName(std::uint32_t number) {
    for (const auto& m : MessageNames)
        if (m.Number == number)
            return m.Name;
    // Eight bytes hold four digits and the terminator. Masking to 16 bits keeps the text at four
    // digits: 0x10203 prints as 0203.
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(number & 0xFFFF));
    return hex;
}

} // namespace km
