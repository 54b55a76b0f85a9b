#include "win32/Win32InputThread.h"

#include <windows.h>
#include <wtsapi32.h>

#include <iterator>
#include <stdexcept>
#include <string>

#include "Winhook.h"
#include "platform/HookProtocol.h"
#include "win32/TextConversion.h"

namespace km::win32 {

namespace {

const wchar_t ClassName[] = L"KeymeshInput";
// Posted by Stop: ends the loop between two questions, never inside one.
constexpr UINT StopMessage = WM_APP + 1;
// Sent by RunOnThread: WParam the function, LParam its argument.
constexpr UINT RunMessage = WM_APP + 2;
constexpr UINT_PTR HeartbeatTimer = 1;
// Well below the hook's time-out, so that the questions resume soon after the thread runs again.
constexpr UINT HeartbeatMs = 50;

// The thread's object for the foreground event, which carries no context of its own.
thread_local Win32InputThread* foregroundWatcher = nullptr;

void CALLBACK ForegroundEvent(HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD) {
    if (foregroundWatcher)
        foregroundWatcher->CheckForeground();
}

// The executable file name of the process that owns `window`; empty when it cannot be read.
std::string ProgramOfWindow(HWND window) {
    DWORD processId = 0;
    if (!window || !GetWindowThreadProcessId(window, &processId) || processId == 0)
        return {};
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process)
        return {};
    wchar_t path[MAX_PATH * 2];
    DWORD size = static_cast<DWORD>(std::size(path));
    const BOOL read = QueryFullProcessImageNameW(process, 0, path, &size);
    CloseHandle(process);
    if (!read)
        return {};
    std::wstring_view name(path, size);
    if (const auto slash = name.find_last_of(L"\\/"); slash != std::wstring_view::npos)
        name.remove_prefix(slash + 1);
    return WideToUtf8(name);
}

LRESULT CALLBACK InputWindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    auto* self = reinterpret_cast<Win32InputThread*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    std::intptr_t result = 0;
    if (self && self->HandleMessage(msg, wparam, lparam, result))
        return static_cast<LRESULT>(result);
    return DefWindowProcW(hwnd, msg, wparam, lparam);
}

} // namespace

Win32InputThread::Win32InputThread(WindowHandle mainWindow) : mainWindow_(mainWindow) {
    // 0 starting, 1 running, -1 failed.
    std::atomic<int> state{0};
    thread_ = std::thread([this, &state] { Run(state); });
    while (state.load(std::memory_order_acquire) == 0)
        Sleep(1);
    if (state.load() < 0) {
        thread_.join();
        throw std::runtime_error("Cannot create the input window");
    }
}

Win32InputThread::~Win32InputThread() {
    Stop();
}

void Win32InputThread::Run(std::atomic<int>& state) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = InputWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = ClassName;
    RegisterClassW(&windowClass); // fails harmlessly when registered already
    HWND hwnd = CreateWindowExW(0, ClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    if (!hwnd) {
        state.store(-1, std::memory_order_release);
        return;
    }
    // Questions hold the input of every program: they come first on a busy machine.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    window_ = reinterpret_cast<WindowHandle>(hwnd);
    queue_.SetWindow(window_);
    KeepAlive();
    SetTimer(hwnd, HeartbeatTimer, HeartbeatMs, nullptr);
    foregroundWatcher = this;
    HWINEVENTHOOK foregroundHook = SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr,
                                                   ForegroundEvent, 0, 0, WINEVENT_OUTOFCONTEXT);
    // A locked or switched-away session releases its keys where no question reaches Keymesh.
    WTSRegisterSessionNotification(hwnd, NOTIFY_FOR_THIS_SESSION);
    state.store(1, std::memory_order_release); // after this `state` is gone

    // Raw Input is read as it comes. Reading it only when a question needs it would save a wake-up per
    // event, but it puts the reading of a whole burst on the way of the question that follows the burst:
    // under load that question outlasted the hooks' time-out and trigger keys passed.
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.hwnd == hwnd && msg.message == StopMessage)
            break;
        DispatchMessageW(&msg);
    }
    if (foregroundHook)
        UnhookWinEvent(foregroundHook);
    foregroundWatcher = nullptr;
    WTSUnRegisterSessionNotification(hwnd);
    KillTimer(hwnd, HeartbeatTimer);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    DestroyWindow(hwnd);
}

void Win32InputThread::Attach(IInputQuestions& questions) {
    questions_.store(&questions, std::memory_order_release);
}

void Win32InputThread::Stop() {
    if (!thread_.joinable())
        return;
    // A full queue refuses the message for a moment; the thread empties it.
    while (!PostMessageW(reinterpret_cast<HWND>(window_), StopMessage, 0, 0))
        Sleep(1);
    thread_.join();
    questions_.store(nullptr, std::memory_order_release);
}

bool Win32InputThread::RunOnThread(bool (*work)(void*), void* context) {
    return SendMessageW(reinterpret_cast<HWND>(window_), RunMessage, reinterpret_cast<WPARAM>(work),
                        reinterpret_cast<LPARAM>(context)) != 0;
}

bool Win32InputThread::HandleMessage(std::uint32_t msg, std::uintptr_t wparam, std::intptr_t lparam,
                                     std::intptr_t& result) {
    IInputQuestions* questions = questions_.load(std::memory_order_acquire);
    // No exception may unwind through the system's frames; a failed question lets the input pass.
    try {
        switch (msg) {
        case WM_INPUT:
            if (questions)
                questions->WmInputMessage(lparam, static_cast<std::uint32_t>(GetMessageTime()));
            return false; // the system's default handling releases the input's data
        case km::msg::HookQuestion:
            result = questions ? questions->WmHookMessage(wparam, lparam) : hook::AnswerPass;
            return true;
        case km::msg::AskedInputsChanged:
            if (questions)
                questions->WmAskedInputsMessage();
            return true;
        case RunMessage:
            result = reinterpret_cast<bool (*)(void*)>(wparam)(reinterpret_cast<void*>(lparam)) ? 1 : 0;
            return true;
        case WM_INPUT_DEVICE_CHANGE:
            PostMessageW(reinterpret_cast<HWND>(mainWindow_), msg, wparam, lparam);
            return true;
        case WM_WTSSESSION_CHANGE:
            if (questions && (wparam == WTS_SESSION_LOCK || wparam == WTS_CONSOLE_DISCONNECT ||
                              wparam == WTS_REMOTE_DISCONNECT))
                questions->LostTrack();
            return true;
        case WM_TIMER:
            if (wparam != HeartbeatTimer)
                return false;
            KeepAlive();
            CheckForeground();
            if (questions)
                questions->Heartbeat(GetTickCount());
            return true;
        default:
            return false;
        }
    } catch (...) {
        result = hook::AnswerPass;
        return msg != WM_INPUT;
    }
}

void Win32InputThread::CheckForeground() {
    IInputQuestions* questions = questions_.load(std::memory_order_acquire);
    const HWND foreground = GetForegroundWindow();
    const auto handle = reinterpret_cast<WindowHandle>(foreground);
    // Until an object is attached nothing is told, so the first check after it tells.
    if (!questions || handle == lastForeground_)
        return;
    lastForeground_ = handle;
    try {
        questions->ForegroundProgramChanged(ProgramOfWindow(foreground));
    } catch (...) {
        // No exception may unwind through the system's frames; the next change tells again.
    }
}

} // namespace km::win32
