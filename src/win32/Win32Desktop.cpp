/*
 * Finds, raises and inspects top-level windows and lists running programs for the core. Names and
 * titles cross in UTF-8 and are widened for the wide-character system calls. Window handles pass
 * through as WindowHandle values and are cast back to HWND.
 */
#include "win32/Win32Desktop.h"

#include <windows.h>

#include <tlhelp32.h>

#include <algorithm>

#include "base/StringUtils.h"

#include "win32/TextConversion.h"

namespace km::win32 {

WindowHandle Win32Desktop::FindTopLevel(const std::string& className, const std::string& title) {
    // Both are always given: an empty class must not turn into "any class".
    const std::wstring wideClass = Utf8ToWide(className);
    const std::wstring wideTitle = Utf8ToWide(title);
    return reinterpret_cast<WindowHandle>(FindWindowW(wideClass.c_str(), wideTitle.c_str()));
}

WindowHandle Win32Desktop::FindTopLevelOfClass(const std::string& className) {
    if (className.empty()) {
        return 0;
    }
    return reinterpret_cast<WindowHandle>(FindWindowW(Utf8ToWide(className).c_str(), nullptr));
}

void Win32Desktop::BringToFront(WindowHandle window) {
    const HWND hwnd = reinterpret_cast<HWND>(window);
    if (!IsWindow(hwnd)) {
        return;
    }
    // A window minimized to the tray is both hidden and minimized: restore it first, then show it.
    if (IsIconic(hwnd)) {
        ShowWindow(hwnd, SW_RESTORE);
    }
    if (!IsWindowVisible(hwnd)) {
        ShowWindow(hwnd, SW_SHOW);
    }
    SetForegroundWindow(hwnd);
}

bool Win32Desktop::IsOwnWindowActive() {
    const HWND foreground = GetForegroundWindow();
    if (foreground == nullptr) {
        return false;
    }
    DWORD process = 0;
    GetWindowThreadProcessId(foreground, &process);
    // The foreground window counts as ours when its owning process is this one, whichever of our
    // windows it is.
    return process == GetCurrentProcessId();
}

ScreenPoint Win32Desktop::CursorPosition() {
    POINT point{};
    GetCursorPos(&point);
    return {point.x, point.y};
}

namespace {
BOOL CALLBACK AddVisibleTitle(HWND hwnd, LPARAM lparam) {
    // Titles are read up to 120 characters, so longer ones arrive cut to that length. Windows with
    // no title or without the visible style are skipped, and returning TRUE goes on through every
    // top-level window.
    wchar_t title[121];
    const int length = GetWindowTextW(hwnd, title, 121);
    if (length > 0 && (GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE) != 0)
        reinterpret_cast<std::vector<std::string>*>(lparam)->push_back(
            WideToUtf8(std::wstring_view(title, static_cast<std::size_t>(length))));
    return TRUE;
}
} // namespace

std::vector<std::string> Win32Desktop::VisibleWindowTitles() {
    std::vector<std::string> titles;
    EnumWindows(AddVisibleTitle, reinterpret_cast<LPARAM>(&titles));
    return titles;
}

std::vector<std::string> Win32Desktop::RunningPrograms() {
    std::vector<std::string> names;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return names;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    // Entries with process ID 0, the idle process, are left out.
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (entry.th32ProcessID != 0)
            names.push_back(WideToUtf8(entry.szExeFile));
    CloseHandle(snapshot);
    // Sorting by the upper-cased name puts names that differ only in case next to each other. The
    // case-insensitive unique then keeps one of each, so "Foo.exe" and "FOO.EXE" become one entry.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return UpperCase(a) < UpperCase(b); });
    names.erase(std::unique(names.begin(), names.end(),
                            [](const std::string& a, const std::string& b) { return SameText(a, b); }),
                names.end());
    return names;
}

} // namespace km::win32
