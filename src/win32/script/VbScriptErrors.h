#pragma once
#include <string>

namespace km::win32 {

// The standard text of a VBScript error number (run-time and compile errors); empty for a number
// without one. Wine's VBScript reports errors without text.
std::string VbScriptErrorText(unsigned number);

} // namespace km::win32
