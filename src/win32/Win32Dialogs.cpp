#include "win32/Win32Dialogs.h"

#include <windows.h>

#include "win32/TextConversion.h"
#include "win32/Win32MessageDialog.h"

namespace km::win32 {

void Win32Dialogs::ShowMessage(const std::string& text, const std::string& caption) {
    MessageBoxW(nullptr, Utf8ToWide(text).c_str(), Utf8ToWide(caption).c_str(), MB_OK);
}

void Win32Dialogs::ShowError(const std::string& text) {
    MessageBoxW(reinterpret_cast<HWND>(owner_), Utf8ToWide(text).c_str(), L"Keymesh", MB_OK | MB_ICONERROR);
}

MessageButton Win32Dialogs::ShowMessageDialog(const MessageDialogRequest& request) {
    return RunMessageDialog(reinterpret_cast<HWND>(owner_), request);
}

} // namespace km::win32
