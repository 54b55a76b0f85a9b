#include "win32/Win32CodePage.h"

#include <climits>

#include <windows.h>

#include "win32/TextConversion.h"

namespace km::win32 {

std::string Win32CodePage::AnsiToUtf8(const std::string& ansi) {
    return WideToUtf8(CodePageToWide(codePage_, ansi));
}

std::string Win32CodePage::Utf8ToAnsi(const std::string& utf8) {
    return WideToCodePage(codePage_, Utf8ToWide(utf8));
}

std::optional<std::string> Win32CodePage::CodePageToUtf8(std::uint32_t codePage, std::string_view bytes) {
    // 0 and the other symbolic numbers (CP_ACP, CP_OEMCP, CP_THREAD_ACP) would name no fixed encoding.
    if (codePage < 37 || !IsValidCodePage(codePage) || bytes.size() > static_cast<std::size_t>(INT_MAX))
        return std::nullopt;
    if (bytes.empty())
        return std::string();
    const int length = static_cast<int>(bytes.size());
    // A byte that is no character of the code page makes the document unreadable, as in any XML
    // parser. Some code pages (ISO-2022, GB18030 on older systems) take no flags at all.
    DWORD flags = MB_ERR_INVALID_CHARS;
    int needed = MultiByteToWideChar(codePage, flags, bytes.data(), length, nullptr, 0);
    if (needed <= 0 && GetLastError() == ERROR_INVALID_FLAGS) {
        flags = 0;
        needed = MultiByteToWideChar(codePage, flags, bytes.data(), length, nullptr, 0);
    }
    if (needed <= 0)
        return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    if (MultiByteToWideChar(codePage, flags, bytes.data(), length, wide.data(), needed) != needed)
        return std::nullopt;
    return WideToUtf8(wide);
}

} // namespace km::win32
