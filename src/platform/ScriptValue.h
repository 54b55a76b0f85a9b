#pragma once
// A value that crosses the boundary between Keymesh and a script: what an automation VARIANT holds
// when it is one of the kinds the scripts and the simulator links exchange.
#include <cstdint>
#include <string>
#include <variant>

namespace km {

// Empty, a truth value, a 32-bit or 64-bit integer, a single or double float, or a UTF-8 text. The
// single float is kept apart so that a value read as one (an X-Plane float dataref) reaches the script
// as VT_R4 and shows as the script expects ("0.1", not the double nearest the float).
using TScriptValue =
    std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string>;

} // namespace km
