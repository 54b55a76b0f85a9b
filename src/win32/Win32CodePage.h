#pragma once
#include "platform/CodePage.h"

namespace km::win32 {

// UTF-8 <-> an 8-bit Windows code page; characters it lacks become its default character ('?').
class Win32CodePage : public ICodePage {
public:
    // 0 (CP_ACP) is the system ANSI code page, which the legacy files and the simulator peers use.
    explicit Win32CodePage(unsigned codePage = 0) : codePage_(codePage) {}

    std::string AnsiToUtf8(const std::string& ansi) override;
    std::string Utf8ToAnsi(const std::string& utf8) override;
    std::optional<std::string> CodePageToUtf8(std::uint32_t codePage, std::string_view bytes) override;

private:
    unsigned codePage_;
};

} // namespace km::win32
