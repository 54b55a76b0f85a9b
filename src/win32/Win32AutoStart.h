#pragma once
// The per-user Run entry (HKCU\Software\Microsoft\Windows\CurrentVersion\Run): the value "Keymesh"
// holding the quoted path of keymesh.exe, as the installer writes it.
#include <string>

#include "platform/AutoStart.h"

namespace km::win32 {

class Win32AutoStart : public IAutoStart {
public:
    // This program under the value "Keymesh"; tests name another value and program.
    Win32AutoStart();
    Win32AutoStart(std::wstring valueName, std::wstring programPath);

    bool IsOn() const override;
    bool SetOn(bool on) override;

private:
    std::wstring valueName_;
    std::wstring programPath_;
};

} // namespace km::win32
