// keylog.exe [TITLE] [LOGFILE] [times]: a plain window that writes one line per key and mouse button
// message it receives ("KEYDOWN 65", "CHAR 97", "LBUTTONDOWN", "MOUSEWHEEL -120") to LOGFILE (default
// keylog.txt, appended). End-to-end tests type into it and poll the file, so every line is written
// through to the file at once. With "times" each line ends with " @" and the time the window procedure
// got the message, in microseconds of the performance counter (the clock keysend.exe prints).
#include <windows.h>

#include "KeyTiming.h"

#include <cstdio>
#include <cstdlib>

namespace {

HANDLE logFile = INVALID_HANDLE_VALUE;
bool withTimes = false;

void WriteLine(const char* name, long long value, bool withValue) {
    char line[96];
    char time[32] = "";
    if (withTimes)
        std::snprintf(time, sizeof time, " @%lld", tools::Microseconds());
    const int n = withValue ? std::snprintf(line, sizeof line, "%s %lld%s\n", name, value, time)
                            : std::snprintf(line, sizeof line, "%s%s\n", name, time);
    DWORD written = 0;
    // FILE_APPEND_DATA makes each write land at the end, whole, with no buffering in between.
    WriteFile(logFile, line, static_cast<DWORD>(n), &written, nullptr);
}

struct Named {
    UINT message;
    const char* name;
    bool withValue; // keys and characters carry wParam; buttons carry nothing
};
constexpr Named logged[] = {
    {WM_KEYDOWN, "KEYDOWN", true},
    {WM_KEYUP, "KEYUP", true},
    {WM_SYSKEYDOWN, "SYSKEYDOWN", true},
    {WM_SYSKEYUP, "SYSKEYUP", true},
    {WM_CHAR, "CHAR", true},
    {WM_SYSCHAR, "SYSCHAR", true},
    {WM_LBUTTONDOWN, "LBUTTONDOWN", false},
    {WM_LBUTTONUP, "LBUTTONUP", false},
    {WM_RBUTTONDOWN, "RBUTTONDOWN", false},
    {WM_RBUTTONUP, "RBUTTONUP", false},
    {WM_MBUTTONDOWN, "MBUTTONDOWN", false},
    {WM_MBUTTONUP, "MBUTTONUP", false},
};

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    for (const Named& entry : logged) {
        if (entry.message == message) {
            WriteLine(entry.name, static_cast<long long>(wParam), entry.withValue);
            // The default handling of Alt and F10 enters the window's menu mode, which would swallow
            // the keys typed next; a test peer must see every key as it comes.
            if (message == WM_SYSKEYDOWN || message == WM_SYSKEYUP || message == WM_SYSCHAR)
                return 0;
            break;
        }
    }
    switch (message) {
    case WM_MOUSEWHEEL:
        WriteLine("MOUSEWHEEL", GET_WHEEL_DELTA_WPARAM(wParam), true);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    const wchar_t* title = __argc > 1 ? __wargv[1] : L"KeyLog";
    const wchar_t* path = __argc > 2 ? __wargv[2] : L"keylog.txt";
    withTimes = __argc > 3 && lstrcmpiW(__wargv[3], L"times") == 0;
    logFile = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (logFile == INVALID_HANDLE_VALUE)
        return 2;

    // No CS_DBLCLKS: a second quick click stays a plain button press in the log.
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = L"KeymeshKeyLog";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, L"KeymeshKeyLog", title, WS_OVERLAPPEDWINDOW, 100, 100, 400, 300,
                                  nullptr, nullptr, instance, nullptr);
    if (!window)
        return 3;
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);

    // Many programs peek at their input before taking it; the peek shows a hook that asks about
    // input merely looked at as two questions for one key.
    MSG msg;
    for (;;) {
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
        if (GetMessageW(&msg, nullptr, 0, 0) <= 0)
            break;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    CloseHandle(logFile);
    return 0;
}
