#pragma once
#include <string>

namespace km {

// The system debugger output (OutputDebugString).
class IDebugOutput {
public:
    virtual ~IDebugOutput() = default;
    virtual void Write(const std::string& text) = 0;
};

} // namespace km
