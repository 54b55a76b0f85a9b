#include "win32/Win32HookLibrary.h"

#include "Winhook.h"

namespace km::win32 {

bool Win32HookLibrary::SetHook(WindowHandle window, std::uint32_t questionMessage) {
    return ::SetHook(reinterpret_cast<HWND>(window), questionMessage) != FALSE;
}

bool Win32HookLibrary::FreeHook() {
    return ::FreeHook() != FALSE;
}

void Win32HookLibrary::SetDialogHandle(WindowHandle dialog) {
    ::SetDialogHandle(reinterpret_cast<HWND>(dialog));
}

} // namespace km::win32
