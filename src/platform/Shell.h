#pragma once
#include <string>
#include "platform/Types.h"

namespace km {

class IShell {
public:
    virtual ~IShell() = default;
    // The shell's default verb on `program` with `arguments` (ShellExecute, SW_SHOWNORMAL). The result
    // is not reported: a program that cannot be started shows nothing.
    virtual void Open(WindowHandle owner, const std::string& program, const std::string& arguments) = 0;
};

} // namespace km
