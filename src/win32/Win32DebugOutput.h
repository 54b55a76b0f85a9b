#pragma once
#include "platform/DebugOutput.h"

namespace km::win32 {

// Lines for a debugger attached to the program (OutputDebugString).
class Win32DebugOutput : public IDebugOutput {
public:
    void Write(const std::string& text) override;
};

} // namespace km::win32
