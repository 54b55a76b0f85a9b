#pragma once
// The text of a window as the core's UTF-8 (the conversions themselves are in win32/TextConversion).
#include <windows.h>

#include <string>
#include <string_view>

#include "win32/TextConversion.h"

namespace km::win32::ui {

// The text of a window (control), as UTF-8.
inline std::string WindowText(HWND hwnd) {
    const int length = GetWindowTextLengthW(hwnd);
    if (length <= 0)
        return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(hwnd, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return WideToUtf8(text);
}

} // namespace km::win32::ui
