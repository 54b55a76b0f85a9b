#include "win32/Win32Dialogs.h"

#include <windows.h>

#include "win32/TextConversion.h"

namespace km::win32 {

void Win32Dialogs::ShowMessage(const std::string& text, const std::string& caption) {
    MessageBoxW(nullptr, Utf8ToWide(text).c_str(), Utf8ToWide(caption).c_str(), MB_OK);
}

void Win32Dialogs::ShowError(const std::string& text) {
    MessageBoxW(reinterpret_cast<HWND>(owner_), Utf8ToWide(text).c_str(), L"Keymesh", MB_OK | MB_ICONERROR);
}

bool Win32Dialogs::AskWarning(const std::string& text, const std::string& caption) {
    // The system box has no Yes-and-Cancel pair: No stands for Cancel, and only Yes goes on.
    return MessageBoxW(reinterpret_cast<HWND>(owner_), Utf8ToWide(text).c_str(), Utf8ToWide(caption).c_str(),
                       MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

} // namespace km::win32
