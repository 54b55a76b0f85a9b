/*
 * Shows message boxes, the file-open dialog and custom message dialogs, converting UTF-8 text to
 * UTF-16. Every dialog except ShowMessage is owned by the window set through SetOwner, or by none
 * while that is 0.
 */
#include "win32/Win32Dialogs.h"

#include <windows.h>
#include <commdlg.h>

#include "win32/TextConversion.h"
#include "win32/Win32MessageDialog.h"

namespace km::win32 {

void Win32Dialogs::ShowMessage(const std::string& text, const std::string& caption) {
    // ShowMessage passes no owner, so its box stands apart from the main window.
    MessageBoxW(nullptr, Utf8ToWide(text).c_str(), Utf8ToWide(caption).c_str(), MB_OK);
}

void Win32Dialogs::ShowError(const std::string& text) {
    MessageBoxW(reinterpret_cast<HWND>(owner_), Utf8ToWide(text).c_str(), L"Keymesh", MB_OK | MB_ICONERROR);
}

std::optional<std::string> Win32Dialogs::OpenFileName(const std::string& filter,
                                                      const std::string& defaultExt) {
    // The dialog wants the pairs separated by NULs and the list ended by two.
    std::wstring filters = Utf8ToWide(filter);
    for (auto& c : filters)
        if (c == L'|')
            c = L'\0';
    filters.append(2, L'\0');
    const std::wstring extension = Utf8ToWide(defaultExt);
    // 32768 characters holds the longest extended-length path. The dialog writes the chosen name
    // here with a terminating zero, and c_str() later cuts the string at that zero.
    std::wstring file(32768, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = reinterpret_cast<HWND>(owner_);
    dialog.lpstrFilter = filters.c_str();
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!GetOpenFileNameW(&dialog))
        return std::nullopt;
    return WideToUtf8(file.c_str());
}

MessageButton Win32Dialogs::ShowMessageDialog(const MessageDialogRequest& request) {
    return RunMessageDialog(reinterpret_cast<HWND>(owner_), request);
}

} // namespace km::win32
