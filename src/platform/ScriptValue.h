#pragma once
// A value that crosses the boundary between Keymesh and a script: what an automation VARIANT holds
// when it is one of the kinds the scripts and the simulator links exchange.
#include <cstdint>
#include <string>
#include <variant>

namespace km {

// Empty, a truth value, a 32-bit or 64-bit integer, a double, or a UTF-8 text.
using TScriptValue = std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string>;

} // namespace km
