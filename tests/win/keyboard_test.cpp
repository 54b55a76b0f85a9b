#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "win32/Win32Keyboard.h" // first after <windows.h>: it removes two of its macros

#include "actions/SendKeys.h"
#include "platform/Types.h"

namespace {

class RecordingDialogs : public km::IDialogs {
public:
    std::vector<std::string> Shown;
    void ShowMessage(const std::string& text, const std::string& caption) override {
        Shown.push_back(caption + ": " + text);
    }
    void ShowError(const std::string& text) override { Shown.push_back(text); }
    std::optional<std::string> OpenFileName(const std::string&, const std::string&) override { return {}; }
    km::MessageButton ShowMessageDialog(const km::MessageDialogRequest& request) override {
        Shown.push_back(request.Text);
        return request.Default;
    }
};

// What the test window received.
struct Received {
    std::wstring Chars;
    int KeyDowns = 0;
    int UntaggedKeyDowns = 0; // key-downs whose extra information was not the injection tag
    std::vector<WPARAM> KeyUps;
};
Received* g_received = nullptr;

LRESULT CALLBACK TestWindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (g_received && msg == WM_CHAR)
        g_received->Chars += static_cast<wchar_t>(wparam);
    if (g_received && msg == WM_KEYDOWN) {
        ++g_received->KeyDowns;
        if (static_cast<std::uintptr_t>(GetMessageExtraInfo()) != km::InjectionTag)
            ++g_received->UntaggedKeyDowns;
    }
    if (g_received && msg == WM_KEYUP)
        g_received->KeyUps.push_back(wparam);
    return DefWindowProcW(hwnd, msg, wparam, lparam);
}

void PumpAll() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Pumps this thread's messages until `done` holds or the time-out passes; true when it holds.
template <typename Condition>
bool PumpUntil(Condition done, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        PumpAll();
        if (done())
            return true;
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs - elapsed < 20 ? timeoutMs - elapsed : 20,
                                  QS_ALLINPUT);
    }
}

// A visible top-level window of this thread that holds the keyboard focus.
class FocusedWindow : public testing::Test {
protected:
    void SetUp() override {
        WNDCLASSW wc{};
        wc.lpfnWndProc = TestWindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"KeymeshKeyboardTest";
        RegisterClassW(&wc); // a second registration in the same process fails harmlessly
        window = CreateWindowExW(0, wc.lpszClassName, L"Keymesh keyboard test", WS_OVERLAPPEDWINDOW, 100, 100,
                                 300, 200, nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(window, nullptr);
        ShowWindow(window, SW_SHOW);
        UpdateWindow(window);
        // The window manager decides when the new window becomes active; ask again while waiting.
        const bool focused = PumpUntil(
            [this] {
                if (GetForegroundWindow() != window)
                    SetForegroundWindow(window);
                SetFocus(window);
                return GetForegroundWindow() == window && GetFocus() == window;
            },
            5000);
        ASSERT_TRUE(focused) << "the test window never got the keyboard focus";
        WaitForXKeyState();
        g_received = &received;
    }
    // When the X focus reaches the window, Wine copies the X server's modifier state over its own,
    // some milliseconds after the window became active here; a Shift injected before that is
    // forgotten. So hold an injected Shift until Wine drops it. When it is not dropped, the copy came
    // before the probe, and the probe is let go.
    static void WaitForXKeyState() {
        keybd_event(VK_SHIFT, static_cast<BYTE>(MapVirtualKeyA(VK_SHIFT, 0)), 0, 0);
        if (!PumpUntil([] { return (GetAsyncKeyState(VK_SHIFT) & 0x8000) == 0; }, 500))
            keybd_event(VK_SHIFT, static_cast<BYTE>(MapVirtualKeyA(VK_SHIFT, 0)), KEYEVENTF_KEYUP, 0);
        PumpAll();
    }

    void TearDown() override {
        g_received = nullptr;
        if (window)
            DestroyWindow(window);
        PumpAll();
    }

    HWND window = nullptr;
    Received received;
    km::win32::Win32Keyboard keyboard;
    RecordingDialogs dialogs;
};

TEST_F(FocusedWindow, SendKeysTypesIntoTheFocusedWindow) {
    ASSERT_TRUE(km::SendKeys(keyboard, dialogs, "aB{ENTER}", true));
    // With wait, every key was handled by the window before SendKeys returned.
    EXPECT_EQ(received.Chars, L"aB\r");
    PumpUntil([this] { return received.Chars.size() >= 3; }, 3000);
    EXPECT_EQ(received.Chars, L"aB\r");
    EXPECT_EQ(received.KeyDowns, 4); // a, Shift, b, Enter
    EXPECT_EQ(received.UntaggedKeyDowns, 0);
    EXPECT_TRUE(dialogs.Shown.empty());
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0) << "Shift left down";
}

TEST_F(FocusedWindow, HeldModifiersAreLetGoWhenTheTextStopsAtAnOpenBrace) {
    EXPECT_FALSE(km::SendKeys(keyboard, dialogs, "+(a{TAB", true));
    PumpUntil([this] { return !received.Chars.empty(); }, 3000);
    EXPECT_EQ(received.Chars, L"A");
    EXPECT_EQ(dialogs.Shown, std::vector<std::string>{"SendKeys: No Close"});
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0) << "Shift left down";
}

// The focused program sees one NumLock press whatever the count, and the toggle follows it.
TEST_F(FocusedWindow, NumLockReachesTheFocusedWindowOnceAndToggles) {
    const SHORT before = GetKeyState(VK_NUMLOCK) & 1;
    ASSERT_TRUE(km::SendKeys(keyboard, dialogs, "{NUMLOCK 3}", true));
    PumpUntil([this] { return !received.KeyUps.empty(); }, 3000);
    EXPECT_EQ(received.KeyDowns, 1);
    EXPECT_EQ(received.UntaggedKeyDowns, 0);
    EXPECT_EQ(received.KeyUps, std::vector<WPARAM>{VK_NUMLOCK});
    EXPECT_EQ(GetKeyState(VK_NUMLOCK) & 1, before ^ 1);

    ASSERT_TRUE(km::SendKeys(keyboard, dialogs, "{NUMLOCK}", true));
    PumpUntil([this] { return received.KeyUps.size() >= 2; }, 3000);
    EXPECT_EQ(GetKeyState(VK_NUMLOCK) & 1, before);
}

// VkKeyScan and ToAscii are each other's inverse for the characters the key syntax types.
TEST(Win32Keyboard, VkKeyScanAndToAsciiAgree) {
    km::win32::Win32Keyboard keyboard;
    for (char c : std::string("aZ5;/ {}+~")) {
        const std::uint16_t key = keyboard.VkKeyScan(c);
        ASSERT_NE(key, 0xFFFF) << c;
        const std::uint8_t vk = key & 0xFF;
        km::KeyboardState state{};
        if (key & 0x100)
            state[VK_SHIFT] = 0x80;
        std::string out;
        EXPECT_EQ(keyboard.ToAscii(vk, keyboard.MapVirtualKey(vk, 0), state, out), 1) << c;
        EXPECT_EQ(out, std::string(1, c));
    }
    EXPECT_EQ(keyboard.VkKeyScan('\xE9'), 0xFFFF);
}

} // namespace
