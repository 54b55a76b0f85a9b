// hookhost.exe LOGFILE [RULE ...]: sets the hook of the hook library on a hidden window of its own and
// answers the questions as a stand-in for a Keymesh that wants to be asked about every key and mouse
// button. Rules:
//   NUMBER   (decimal or 0x hex) a virtual-key code whose key questions are answered -1
//   mNUMBER  a mouse message number (513, 516, ...) whose questions are answered -1, even when the
//            library only reports it, to show that reported input is never withheld
//   dialog   also shows a window titled "HookHostDialog" and hands it to SetDialogHandle
//   delayN   answers each question only N milliseconds after it arrived (logged at arrival): a
//            slow or hung Keymesh, whose late answers must not hold the input of other programs
//   asknone  has the hooks ask about nothing (the hooks are set, every input passes in the program)
//   noraw    registers no Raw Input
//   nohook   sets no hook
// (these take Keymesh's costs apart for the latency bench: the hooks being there, the questions, Raw
// Input)
// Writes to LOGFILE (appended): "READY" once the hook is set (or "SETHOOK FAILED", exit 3), one line
// per question "Q <wParam> <lParam> -> <answer>" (for a key its code, and "*<count>" after it when the
// question stands for several merged auto-repeats), one per Raw Input key event "R <message> <vk>",
// mouse buttons received by the dialog window "DIALOG LBUTTONDOWN", and "FREE <result>" on close.
// Closes on WM_CLOSE to its hidden window (class KeymeshHookHost, title "HookHost").
#include <windows.h>

#include <Winhook.h>

#include "platform/HookProtocol.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <vector>

namespace {

constexpr UINT questionMessage = km::hook::QuestionMessage;

HANDLE logFile = INVALID_HANDLE_VALUE;
std::vector<WPARAM> withheldKeys;
std::vector<WPARAM> withheldMouse;
DWORD answerDelayMs = 0;

void Log(const char* format, ...) {
    char line[128];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    DWORD written = 0;
    WriteFile(logFile, line, static_cast<DWORD>(n), &written, nullptr);
}

bool Listed(const std::vector<WPARAM>& list, WPARAM value) {
    for (WPARAM entry : list)
        if (entry == value)
            return true;
    return false;
}

LRESULT Answer(WPARAM message, LPARAM detail) {
    const bool key = km::hook::IsKeyMessage(static_cast<std::uint32_t>(message));
    const bool withhold =
        key ? Listed(withheldKeys, km::hook::QuestionKey(detail)) : Listed(withheldMouse, message);
    const LRESULT answer = withhold ? km::hook::AnswerWithhold : km::hook::AnswerPass;
    if (key && km::hook::QuestionRepeat(detail) > 1)
        Log("Q %u %u*%u -> %lld\n", static_cast<unsigned>(message), km::hook::QuestionKey(detail),
            km::hook::QuestionRepeat(detail), static_cast<long long>(answer));
    else
        Log("Q %u %lld -> %lld\n", static_cast<unsigned>(message),
            static_cast<long long>(key ? km::hook::QuestionKey(detail) : detail),
            static_cast<long long>(answer));
    if (answerDelayMs)
        Sleep(answerDelayMs);
    return answer;
}

void LogRawKey(LPARAM handle) {
    RAWINPUT input;
    UINT size = sizeof input;
    if (GetRawInputData(reinterpret_cast<HRAWINPUT>(handle), RID_INPUT, &input, &size,
                        sizeof(RAWINPUTHEADER)) != static_cast<UINT>(-1) &&
        input.header.dwType == RIM_TYPEKEYBOARD)
        Log("R %u %u\n", input.data.keyboard.Message, input.data.keyboard.VKey);
}

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case questionMessage:
        return Answer(wParam, lParam);
    case WM_INPUT:
        LogRawKey(lParam);
        break;
    case WM_TIMER:
        KeepAlive(); // as Keymesh's input thread: the hooks ask again after an unanswered question
        return 0;
    case WM_CLOSE:
        Log("FREE %d\n", FreeHook() ? 1 : 0);
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
        Log("DIALOG LBUTTONDOWN\n");
        return 0;
    case WM_RBUTTONDOWN:
        Log("DIALOG RBUTTONDOWN\n");
        return 0;
    case WM_RBUTTONUP:
        Log("DIALOG RBUTTONUP\n");
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

HWND MakeWindow(HINSTANCE instance, const wchar_t* className, const wchar_t* title, WNDPROC proc, DWORD style,
                int x) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = proc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = className;
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, className, title, style, x, 100, 300, 200, nullptr, nullptr, instance, nullptr);
}

// Wakes for every message, Raw Input among them, as Keymesh's input thread does.
void RunMessageLoop() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    if (__argc < 2)
        return 2;
    logFile =
        CreateFileW(__wargv[1], FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (logFile == INVALID_HANDLE_VALUE)
        return 2;
    bool dialog = false, askNone = false, rawInput = true, hook = true;
    for (int i = 2; i < __argc; ++i) {
        const wchar_t* rule = __wargv[i];
        if (std::wcscmp(rule, L"dialog") == 0)
            dialog = true;
        else if (std::wcscmp(rule, L"asknone") == 0)
            askNone = true;
        else if (std::wcscmp(rule, L"noraw") == 0)
            rawInput = false;
        else if (std::wcscmp(rule, L"nohook") == 0)
            hook = false;
        else if (std::wcsncmp(rule, L"delay", 5) == 0)
            answerDelayMs = std::wcstoul(rule + 5, nullptr, 10);
        else if (rule[0] == L'm')
            withheldMouse.push_back(std::wcstoul(rule + 1, nullptr, 0));
        else
            withheldKeys.push_back(std::wcstoul(rule, nullptr, 0));
    }

    HWND host = MakeWindow(instance, L"KeymeshHookHost", L"HookHost", HostProc, WS_OVERLAPPEDWINDOW, 0);
    if (!host)
        return 3;
    // Key events of the whole desktop, so a test can compare the message numbers the system posts
    // with those the library derives.
    const RAWINPUTDEVICE keyboard{1, 6, RIDEV_INPUTSINK, host};
    if (rawInput)
        RegisterRawInputDevices(&keyboard, 1, sizeof keyboard);
    if (hook && !SetHook(host, questionMessage)) {
        Log("SETHOOK FAILED\n");
        return 3;
    }
    // A stand-in for a Keymesh that wants to be asked about everything.
    km::hook::AskedInputs asked;
    if (!askNone)
        asked.AddEverything();
    if (hook)
        SetAskedInputs(reinterpret_cast<const DWORD*>(asked.Keys), asked.Mouse);
    SetTimer(host, 1, 50, nullptr);
    if (dialog)
        SetDialogHandle(MakeWindow(instance, L"KeymeshHookHostDialog", L"HookHostDialog", DialogProc,
                                   WS_OVERLAPPEDWINDOW | WS_VISIBLE, 520));
    Log("READY\n");

    RunMessageLoop();
    CloseHandle(logFile);
    return 0;
}
