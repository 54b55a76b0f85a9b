#include "win32/Win32DebugOutput.h"

#include <algorithm>

#include <windows.h>

#include "win32/TextConversion.h"

namespace km::win32 {

void Win32DebugOutput::Write(const std::string& text) {
    // Log lines are nearly always ASCII, which is the same in UTF-8 and the ANSI code page: those go out
    // as they are, without a conversion. Anything else goes through UTF-16 so that the debugger shows
    // the characters the core meant.
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        OutputDebugStringA(text.c_str());
    } else {
        OutputDebugStringW(Utf8ToWide(text).c_str());
    }
}

} // namespace km::win32
