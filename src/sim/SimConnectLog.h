#pragma once
// printf-style formatting for the link's diagnostic lines, whose formats are fixed texts.
#include <string>

namespace km {

#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
std::string
FormatLine(const char* format, ...);

} // namespace km
