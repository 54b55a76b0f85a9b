/*
 * Converts between a Windows code page and UTF-16 in two passes for each direction. The first
 * call, with no buffer, asks the system for the output length, and the second fills a string of
 * exactly that size. Empty input, input longer than INT_MAX and input the system rejects all give
 * an empty string, so callers cannot tell a failure from empty input.
 */
#include "win32/TextConversion.h"

#include <climits>

#include <windows.h>

namespace km::win32 {

namespace {

// The conversion functions take int lengths; longer input is not something the program handles.
bool FitsInt(std::size_t size) {
    return size <= static_cast<std::size_t>(INT_MAX);
}

} // namespace

std::wstring CodePageToWide(unsigned codePage, std::string_view bytes) {
    if (bytes.empty() || !FitsInt(bytes.size())) {
        return {};
    }
    const int length = static_cast<int>(bytes.size());
    const int needed = MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
    if (needed <= 0) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    const int written = MultiByteToWideChar(codePage, 0, bytes.data(), length, wide.data(), needed);
    // The second call may write fewer units than it measured, or fail; the string is cut to what
    // was written, down to empty.
    wide.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return wide;
}

std::string WideToCodePage(unsigned codePage, std::wstring_view wide) {
    if (wide.empty() || !FitsInt(wide.size())) {
        return {};
    }
    const int length = static_cast<int>(wide.size());
    const int needed = WideCharToMultiByte(codePage, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) {
        return {};
    }
    std::string bytes(static_cast<std::size_t>(needed), '\0');
    const int written =
        WideCharToMultiByte(codePage, 0, wide.data(), length, bytes.data(), needed, nullptr, nullptr);
    bytes.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return bytes;
}

std::wstring Utf8ToWide(std::string_view utf8) {
    return CodePageToWide(CP_UTF8, utf8);
}

std::string WideToUtf8(std::wstring_view wide) {
    return WideToCodePage(CP_UTF8, wide);
}

} // namespace km::win32
