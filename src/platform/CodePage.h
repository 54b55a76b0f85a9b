#pragma once
#include <string>

namespace km {

// Conversion between UTF-8 (the core's strings) and the system ANSI code page (legacy files, peers).
class ICodePage {
public:
    virtual ~ICodePage() = default;
    virtual std::string AnsiToUtf8(const std::string& ansi) = 0;
    virtual std::string Utf8ToAnsi(const std::string& utf8) = 0;
};

} // namespace km
