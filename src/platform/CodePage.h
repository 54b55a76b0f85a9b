#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace km {

// Conversion between UTF-8 (the core's strings) and the system ANSI code page (legacy files, peers).
class ICodePage {
public:
    virtual ~ICodePage() = default;
    virtual std::string AnsiToUtf8(const std::string& ansi) = 0;
    virtual std::string Utf8ToAnsi(const std::string& utf8) = 0;
    // Text in the Windows code page `codePage` (1250, 28592, 932, ...) as UTF-8; nothing when the
    // system does not know that code page or the bytes are not valid text in it.
    virtual std::optional<std::string> CodePageToUtf8(std::uint32_t codePage, std::string_view bytes) = 0;
};

} // namespace km
