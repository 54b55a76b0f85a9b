#pragma once
// Names of the window messages that input events and hook questions carry, for the diagnostic log.
#include <cstdint>
#include <string>

namespace km {

// "WM_KEYDOWN" and its kin; any other number as four upper-case hexadecimal digits of its low 16 bits.
std::string MessageName(std::uint32_t number);

} // namespace km
