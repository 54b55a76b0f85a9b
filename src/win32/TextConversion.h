#pragma once
// Conversions at the boundary between the core's UTF-8 strings and the system's UTF-16 and 8-bit code
// pages. Invalid input never fails: undecodable bytes become U+FFFD, unmappable characters the code
// page's default character.
#include <string>
#include <string_view>

namespace km::win32 {

std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view wide);

// `codePage` is a Windows code page number (0 is the system ANSI code page, CP_ACP).
std::wstring CodePageToWide(unsigned codePage, std::string_view bytes);
std::string WideToCodePage(unsigned codePage, std::wstring_view wide);

} // namespace km::win32
