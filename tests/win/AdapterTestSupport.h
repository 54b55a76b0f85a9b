#pragma once
// Small helpers for the adapter tests: a scratch folder, test windows and waiting for a condition.
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <windows.h>

#include "platform/Types.h"
#include "win32/TextConversion.h"

namespace km::test {

// A fresh folder under the temporary folder, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder() {
        static int counter = 0;
        Root = std::filesystem::temp_directory_path() /
               (L"km_adapters_" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++counter));
        std::filesystem::remove_all(Root);
        std::filesystem::create_directories(Root);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(Root, ignored);
    }

    // The UTF-8 path of `name` in this folder, as the core would pass it.
    std::string Path(const std::wstring& name) const { return win32::WideToUtf8((Root / name).wstring()); }

    std::vector<std::wstring> Names() const {
        std::vector<std::wstring> names;
        for (const auto& entry : std::filesystem::directory_iterator(Root)) {
            names.push_back(entry.path().filename().wstring());
        }
        return names;
    }

    std::filesystem::path Root;
};

// A top-level window of its own class, hidden until the test shows it.
class TestWindow {
public:
    TestWindow(const wchar_t* className, const wchar_t* title) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = className;
        RegisterClassW(&wc); // a second registration of the same class fails harmlessly
        hwnd_ = CreateWindowW(className, title, WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, nullptr, nullptr,
                              wc.hInstance, nullptr);
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;
    ~TestWindow() { DestroyWindow(hwnd_); }

    HWND Get() const { return hwnd_; }
    WindowHandle Handle() const { return reinterpret_cast<WindowHandle>(hwnd_); }

private:
    HWND hwnd_ = nullptr;
};

// Dispatches this thread's waiting messages so that window state changes take effect.
inline void PumpMessages() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

// Polls `condition` (pumping messages in between) until it holds or the time is up.
template <class Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        PumpMessages();
        if (condition()) {
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// A window of another process in the foreground (Wine's notepad), for as long as this object lives.
// Keymesh normally runs in the background behind such a window. Wine also delivers no injected input at
// all, not even raw input, while no window is in front, which is the state after an earlier test closed
// its own window.
class ForeignForegroundWindow {
public:
    ForeignForegroundWindow() {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        wchar_t commandLine[] = L"notepad.exe";
        if (!CreateProcessW(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &process_)) {
            return;
        }
        InFront = WaitFor(
            [&] {
                window_ = FindWindowW(L"Notepad", nullptr);
                if (window_ != nullptr && GetForegroundWindow() != window_) {
                    SetForegroundWindow(window_);
                }
                return window_ != nullptr && GetForegroundWindow() == window_;
            },
            std::chrono::seconds(15));
    }
    ForeignForegroundWindow(const ForeignForegroundWindow&) = delete;
    ForeignForegroundWindow& operator=(const ForeignForegroundWindow&) = delete;
    ~ForeignForegroundWindow() {
        if (process_.hProcess != nullptr) {
            TerminateProcess(process_.hProcess, 0);
            WaitForSingleObject(process_.hProcess, 5000);
            CloseHandle(process_.hThread);
            CloseHandle(process_.hProcess);
        }
    }

    bool InFront = false;

private:
    PROCESS_INFORMATION process_{};
    HWND window_ = nullptr;
};

} // namespace km::test
