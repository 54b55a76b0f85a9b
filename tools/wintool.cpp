// wintool.exe: top-level window checks for shell tests (a console program, so its output reaches the
// shell through wine). CLASS or TITLE "*" matches any.
//   wintool find CLASS TITLE              prints the handle; exit 0 when found, else 1
//   wintool close CLASS TITLE             posts WM_CLOSE; exit 1 when there is no such window
//   wintool wait CLASS TITLE SECONDS      exit 0 as soon as the window exists, 1 after SECONDS
//   wintool waitgone CLASS TITLE SECONDS  exit 0 as soon as it is gone, 1 after SECONDS
//   wintool state CLASS TITLE             prints visible, minimized or hidden; exit 1 when missing
//   wintool text CLASS TITLE              prints the window's text, then each descendant's non-empty text,
//                                         one a line (a message box's message, a dialog's labels)
//   wintool ping CLASS TITLE SECONDS      exit 0 once the window exists and its thread answers a sent
//                                         message, that is once it reads its message queue; 1 after SECONDS
//   wintool endsession CLASS TITLE        sends what Windows sends at a log-off: WM_QUERYENDSESSION, then
//                                         WM_ENDSESSION (TRUE); prints the first answer; exit 0 when the
//                                         window agreed and both messages were handled
// Bad usage exits with 2.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

const wchar_t* AnyIfStar(const wchar_t* text) {
    return std::wcscmp(text, L"*") == 0 ? nullptr : text;
}

HWND Find(const wchar_t* windowClass, const wchar_t* title) {
    return FindWindowW(AnyIfStar(windowClass), AnyIfStar(title));
}

// Polls rather than sleeping a fixed time, so a test waits only as long as it must.
int WaitFor(const wchar_t* windowClass, const wchar_t* title, const wchar_t* seconds, bool present) {
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(_wtof(seconds) * 1000);
    for (;;) {
        if ((Find(windowClass, title) != nullptr) == present)
            return 0;
        if (GetTickCount64() >= deadline)
            return 1;
        Sleep(20);
    }
}

// WM_GETTEXT rather than GetWindowText: the latter reads no control of another process.
std::wstring TextOf(HWND window) {
    wchar_t text[4096] = L"";
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, ARRAYSIZE(text), reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                        5000, &copied);
    return text;
}

// As UTF-8, whatever the console's code page: the shell compares it with its own text.
void PrintLine(const std::wstring& text) {
    std::string bytes(text.size() * 3, '\0');
    bytes.resize(static_cast<std::size_t>(
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                            static_cast<int>(bytes.size()), nullptr, nullptr)));
    bytes += '\n';
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

BOOL CALLBACK PrintChildText(HWND child, LPARAM) {
    const std::wstring text = TextOf(child);
    if (!text.empty())
        PrintLine(text);
    return TRUE;
}

int Usage() {
    std::fputs("usage: wintool find|close|state|text|endsession CLASS TITLE | wait|waitgone|ping CLASS TITLE "
               "SECONDS\n",
               stderr);
    return 2;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4)
        return Usage();
    const wchar_t* command = argv[1];
    const wchar_t* windowClass = argv[2];
    const wchar_t* title = argv[3];
    if (std::wcscmp(command, L"wait") == 0 || std::wcscmp(command, L"waitgone") == 0) {
        if (argc < 5)
            return Usage();
        return WaitFor(windowClass, title, argv[4], command[4] == L'\0');
    }
    if (std::wcscmp(command, L"ping") == 0) {
        if (argc < 5)
            return Usage();
        // The window may not be there yet: a program that is starting creates it first.
        const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(_wtof(argv[4]) * 1000);
        if (WaitFor(windowClass, title, argv[4], true) != 0)
            return 1;
        const ULONGLONG now = GetTickCount64();
        DWORD_PTR answer = 0;
        return SendMessageTimeoutW(Find(windowClass, title), WM_NULL, 0, 0, SMTO_NORMAL,
                                   static_cast<UINT>(deadline > now ? deadline - now : 1), &answer)
                   ? 0
                   : 1;
    }
    HWND window = Find(windowClass, title);
    if (std::wcscmp(command, L"find") == 0) {
        if (!window)
            return 1;
        std::printf("0x%llx\n", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)));
        return 0;
    }
    if (std::wcscmp(command, L"close") == 0)
        return window && PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 1;
    if (std::wcscmp(command, L"endsession") == 0) {
        if (!window)
            return 1;
        DWORD_PTR agreed = 0, ended = 0;
        if (!SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 10000,
                                 &agreed))
            return 1;
        std::printf("%s\n", agreed ? "agreed" : "refused");
        if (!agreed)
            return 1;
        return SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, 10000, &ended)
                   ? 0
                   : 1;
    }
    if (std::wcscmp(command, L"state") == 0) {
        if (!window)
            return 1;
        std::puts(!IsWindowVisible(window) ? "hidden" : IsIconic(window) ? "minimized" : "visible");
        return 0;
    }
    if (std::wcscmp(command, L"text") == 0) {
        if (!window)
            return 1;
        PrintLine(TextOf(window));
        EnumChildWindows(window, PrintChildText, 0);
        return 0;
    }
    return Usage();
}
