#pragma once
#include "platform/HookLibrary.h"

namespace km::win32 {

// Winhook.dll, linked at build time: the program does not start without it.
class Win32HookLibrary : public IHookLibrary {
public:
    bool SetHook(WindowHandle window, std::uint32_t questionMessage) override;
    bool FreeHook() override;
    void SetDialogHandle(WindowHandle dialog) override;
};

} // namespace km::win32
