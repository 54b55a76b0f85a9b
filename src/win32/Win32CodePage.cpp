#include "win32/Win32CodePage.h"

#include "win32/TextConversion.h"

namespace km::win32 {

std::string Win32CodePage::AnsiToUtf8(const std::string& ansi) {
    return WideToUtf8(CodePageToWide(codePage_, ansi));
}

std::string Win32CodePage::Utf8ToAnsi(const std::string& utf8) {
    return WideToCodePage(codePage_, Utf8ToWide(utf8));
}

} // namespace km::win32
