#include "win32/ui/MessageLoop.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "win32/ui/HostDefs.h"
#include "win32/ui/WideText.h"

namespace km::win32::ui {

namespace {

// All of this belongs to the one user-interface thread.
std::deque<std::string> pendingErrors;
ErrorPresenter presenter;
std::string applicationTitle;
std::vector<HWND> dialogWindows;

void StandardErrorBox(const std::string& text) {
    const std::wstring title = Utf8ToWide(applicationTitle.empty() ? std::string("Error") : applicationTitle);
    MessageBoxW(GetActiveWindow(), Utf8ToWide(text).c_str(), title.c_str(), MB_OK | MB_ICONERROR);
}

bool IsNavigationMessage(MSG& msg) {
    if (msg.hwnd == nullptr || msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST)
        return false;
    for (HWND dialog : dialogWindows) {
        if (msg.hwnd != dialog && !IsChild(dialog, msg.hwnd))
            continue;
        // Tool buttons are no windows, so the dialog keys never find their mnemonics.
        if (msg.message == WM_SYSCHAR && SendMessageW(dialog, detail::kMnemonicMessage, msg.wParam, 0) != 0)
            return true;
        // The form's own order of controls and pages, which the dialog keys do not know.
        if (msg.message == WM_KEYDOWN && SendMessageW(dialog, detail::kNavigateMessage, msg.wParam,
                                                      reinterpret_cast<LPARAM>(msg.hwnd)) != 0)
            return true;
        if (IsDialogMessageW(dialog, &msg))
            return true;
    }
    return false;
}

} // namespace

void SetErrorPresenter(ErrorPresenter p) {
    presenter = std::move(p);
}

void ReportHandlerError(const std::string& text) {
    try {
        pendingErrors.push_back(text);
    } catch (...) {
        return; // out of memory: nothing sensible to show
    }
    // The loop may be waiting in GetMessage while sent messages run inside it.
    PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
}

void ShowPendingErrors() {
    while (!pendingErrors.empty()) {
        const std::string text = std::move(pendingErrors.front());
        pendingErrors.pop_front();
        try {
            if (presenter)
                presenter(text);
            else
                StandardErrorBox(text);
        } catch (...) {
            // A presenter that fails cannot show its own failure either.
        }
    }
}

int RunMessageLoop() {
    MSG msg{};
    for (;;) {
        ShowPendingErrors();
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0)
            return static_cast<int>(msg.wParam);
        if (got == -1)
            return -1;
        if (IsNavigationMessage(msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

bool RunModalLoop(const std::function<bool()>& done) {
    MSG msg{};
    while (!done()) {
        ShowPendingErrors();
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        if (got == -1)
            return false;
        if (IsNavigationMessage(msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return true;
}

void SetApplicationTitle(const std::string& title) {
    applicationTitle = title;
    for (HWND window : dialogWindows)
        SendMessageW(window, detail::kApplicationTitleMessage, 0, 0);
}

const std::string& ApplicationTitle() {
    return applicationTitle;
}

void AddDialogWindow(HWND hwnd) {
    if (std::find(dialogWindows.begin(), dialogWindows.end(), hwnd) == dialogWindows.end())
        dialogWindows.push_back(hwnd);
}

void RemoveDialogWindow(HWND hwnd) {
    dialogWindows.erase(std::remove(dialogWindows.begin(), dialogWindows.end(), hwnd), dialogWindows.end());
}

} // namespace km::win32::ui
