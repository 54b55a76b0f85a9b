#pragma once
// UTF-8 <-> UTF-16 at the boundary of the Win32 user interface.
#include <windows.h>

#include <string>
#include <string_view>

#include "win32/TextConversion.h"

namespace km::win32::ui {

// Short names for the conversions of win32/TextConversion, which the user-interface host calls often.
inline std::wstring Widen(std::string_view text) {
    return Utf8ToWide(text);
}
inline std::string Narrow(std::wstring_view text) {
    return WideToUtf8(text);
}

// The text of a window (control), as UTF-8.
inline std::string WindowText(HWND hwnd) {
    const int length = GetWindowTextLengthW(hwnd);
    if (length <= 0)
        return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(hwnd, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return Narrow(text);
}

} // namespace km::win32::ui
