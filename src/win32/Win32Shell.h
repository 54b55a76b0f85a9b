#pragma once
#include "platform/Shell.h"

namespace km::win32 {

class Win32Shell : public IShell {
public:
    void Open(WindowHandle owner, const std::string& program, const std::string& arguments) override;
};

} // namespace km::win32
