// The real message dialog: captions as given (Unicode kept), the default button focused and first in
// the tab order, Retry wider and Ignore moved, and the answer of the button pressed.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>

#include "AdapterTestSupport.h"
#include "win32/Win32Dialogs.h"
#include "win32/Win32MessageDialog.h"

namespace km::win32 {
namespace {

using test::WaitFor;

// One button child as Inspect found it; Text is the window text at that moment, so an ampersand
// marking a mnemonic stays in it.
struct Button {
    HWND Hwnd;
    std::wstring Text;
    RECT Rect; // in the dialog's client coordinates
};

// A snapshot taken once, after the dialog is visible and before any key is posted. A field stays
// empty when nothing matched, for example Focused when no window has the focus.
struct ShownDialog {
    std::wstring Title;
    std::vector<Button> Row;   // left to right
    std::wstring FirstTabStop; // the first button in the tab order
    std::wstring Focused;      // the button with the keyboard focus
    POINT Centre{};            // of the window, in screen coordinates
    RECT WorkArea{};
};

// Reads at most 255 characters plus the terminator. Longer text is cut, and a failed call leaves
// the zeroed buffer, giving an empty string.
std::wstring TextOf(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

// Compares the window class with "Button" ignoring case; a class name longer than the buffer is
// cut and then cannot match.
bool IsButton(HWND window) {
    wchar_t name[32] = {};
    GetClassNameW(window, name, 32);
    return lstrcmpiW(name, L"Button") == 0;
}

ShownDialog Inspect(HWND dialog, DWORD thread) {
    ShownDialog shown;
    shown.Title = TextOf(dialog);
    // Walks only the dialog's direct children in Z order, which for a dialog is also the order in
    // which Tab moves through its controls.
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsButton(child))
            continue;
        RECT rect;
        GetWindowRect(child, &rect);
        // Treats the RECT as two POINTs and maps both corners from screen coordinates into the
        // dialog's client coordinates.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
        // Only the first button with WS_TABSTOP met in the walk is recorded; later ones find
        // FirstTabStop already filled.
        if (shown.FirstTabStop.empty() && (GetWindowLongPtrW(child, GWL_STYLE) & WS_TABSTOP))
            shown.FirstTabStop = TextOf(child);
        shown.Row.push_back({child, TextOf(child), rect});
    }
    // Sorting by left edge makes Row read left to right whatever the Z order, so the tests can
    // index Abort, Retry and Ignore as 0, 1 and 2.
    std::sort(shown.Row.begin(), shown.Row.end(),
              [](const Button& a, const Button& b) { return a.Rect.left < b.Rect.left; });
    GUITHREADINFO info{sizeof(info), 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {}};
    // The focus is asked of the dialog's own thread. If the call fails or nothing has the focus,
    // Focused stays empty and fails any comparison with a caption.
    if (GetGUIThreadInfo(thread, &info) && info.hwndFocus != nullptr)
        shown.Focused = TextOf(info.hwndFocus);
    RECT frame;
    GetWindowRect(dialog, &frame);
    // The midpoint of the outer frame, with integer halving, so a test may be off by one pixel.
    shown.Centre = {(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
    MONITORINFO monitor{sizeof(monitor), {}, {}, 0};
    // Takes the work area, which leaves out the taskbar, of the monitor showing the dialog, or of
    // the primary monitor if none shows it.
    GetMonitorInfoW(MonitorFromWindow(dialog, MONITOR_DEFAULTTOPRIMARY), &monitor);
    shown.WorkArea = monitor.rcWork;
    return shown;
}

// Shows the dialog on a thread of its own (it is modal), inspects it once it is visible, then presses
// `key` into it (with Alt: the character `key`). Returns what it showed and the answer.
std::pair<std::optional<ShownDialog>, MessageButton>
ShowAndPress(const MessageDialogRequest& request, const std::wstring& title, WPARAM key, bool alt = false) {
    // Set when ShowMessageDialog returns, so the wait below also ends when the dialog closed or
    // never appeared.
    std::atomic<bool> done = false;
    std::atomic<DWORD> thread = 0;
    // Starts as Help, which no test expects, so a dialog that never answered fails the answer
    // check.
    MessageButton answer = MessageButton::Help;
    // Captures the locals by reference; the join before returning keeps them alive until the
    // thread ends.
    std::thread runner([&] {
        thread = GetCurrentThreadId();
        Win32Dialogs dialogs;
        answer = dialogs.ShowMessageDialog(request);
        done = true;
    });
    HWND dialog = nullptr;
    WaitFor([&] {
        // "#32770" is the standard dialog class; the title must match exactly, so a wrong title is
        // only noticed through the timeout or through `done`.
        dialog = FindWindowW(L"#32770", title.c_str());
        return (dialog != nullptr && IsWindowVisible(dialog)) || done;
    });
    std::optional<ShownDialog> shown;
    // Inspects and presses only while the dialog is still open; otherwise `shown` stays empty and
    // the calling test reports that no dialog appeared.
    if (dialog != nullptr && !done) {
        shown = Inspect(dialog, thread);
        GUITHREADINFO info{sizeof(info), 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {}};
        GetGUIThreadInfo(thread, &info);
        // The key goes to the focused control, as a real keystroke would, and falls back to the
        // dialog when nothing has the focus.
        HWND target = info.hwndFocus != nullptr ? info.hwndFocus : dialog;
        if (alt) {
            // Bit 29 of lParam is the context code that says Alt is held, so the dialog treats the
            // character as an Alt mnemonic.
            PostMessageW(target, WM_SYSCHAR, key, 1 << 29);
        } else {
            // Both messages are posted, not sent, so the runner's modal loop handles them in order
            // on its own thread.
            PostMessageW(target, WM_KEYDOWN, key, 0);
            PostMessageW(target, WM_KEYUP, key, 0);
        }
    }
    // If no answer came in time, IDCANCEL closes the dialog so that join does not hang.
    if (!WaitFor([&] { return done.load(); }))
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); // let the thread end before the test fails
    runner.join();
    return {shown, answer};
}

// Retry is given 20 in the first extra number and Ignore 20 in the second, which the first test
// checks as Retry wider and Ignore moved right.
MessageDialogRequest ScanWarning(std::string abort, std::string retry, std::string ignore) {
    MessageDialogRequest request;
    request.Text = "Diese Taste ist bereits dem Makro „Fahrwerk“ zugeordnet.";
    // The first test expects this title back unchanged as the wide title it searches for.
    request.Title = "Warnung \xF0\x9F\x9B\xA9"; // a character beyond 16 bits: a surrogate pair
    request.Kind = MessageKind::Warning;
    request.Buttons = {{MessageButton::Abort, std::move(abort)},
                       {MessageButton::Retry, std::move(retry), 20, 0},
                       {MessageButton::Ignore, std::move(ignore), 0, 20}};
    request.Default = MessageButton::Ignore;
    return request;
}

TEST(MessageDialog, ShowsTheGivenCaptionsWithTheDefaultFocusedAndAnswersEnter) {
    const auto request = ScanWarning("Abbrechen", "Wiederholen", "Ignorieren");
    const std::wstring title = L"Warnung \U0001F6E9";
    // Enter presses the default button, so the expected answer is Ignore, not the first button.
    auto [shown, answer] = ShowAndPress(request, title, VK_RETURN);
    ASSERT_TRUE(shown.has_value()) << "no dialog appeared";
    EXPECT_EQ(shown->Title, title);
    ASSERT_EQ(shown->Row.size(), 3u);
    EXPECT_EQ(shown->Row[0].Text, L"Abbrechen");
    EXPECT_EQ(shown->Row[1].Text, L"Wiederholen");
    EXPECT_EQ(shown->Row[2].Text, L"Ignorieren");
    EXPECT_EQ(shown->Focused, L"Ignorieren");
    // Ignore is the rightmost button, yet as the default it must come first in the tab order.
    EXPECT_EQ(shown->FirstTabStop, L"Ignorieren");
    EXPECT_EQ(answer, MessageButton::Ignore);

    // Retry 20 logical pixels wider, Ignore 20 further right; the gaps between the buttons stay equal.
    const UINT dpi = std::max<UINT>(GetDpiForSystem(), 96);
    // The extra is 20 logical pixels scaled to the system DPI: at 144 dpi, MulDiv(20, 144, 96)
    // gives 30, and at 96 dpi it gives 20. The max keeps the DPI at 96 or above.
    const int extra = MulDiv(20, static_cast<int>(dpi), 96);
    const RECT& a = shown->Row[0].Rect;
    const RECT& r = shown->Row[1].Rect;
    const RECT& i = shown->Row[2].Rect;
    EXPECT_EQ(r.right - r.left, (a.right - a.left) + extra);
    EXPECT_EQ(i.right - i.left, a.right - a.left);
    // Equal gaps mean that Ignore moved right exactly as far as Retry grew.
    EXPECT_EQ(i.left - r.right, r.left - a.right);
    EXPECT_EQ(a.top, i.top);

    // Centred on the screen.
    const RECT& work = shown->WorkArea;
    // Both centres use integer halving, so up to one pixel of difference is allowed.
    EXPECT_LE(std::abs(shown->Centre.x - (work.left + work.right) / 2), 1);
    EXPECT_LE(std::abs(shown->Centre.y - (work.top + work.bottom) / 2), 1);
}

TEST(MessageDialog, ButtonsWithoutCaptionShowThePlatformsOwnAndEscapeAnswersCancel) {
    // Empty captions and an empty title make the dialog use the platform's own texts, and the
    // dialog is found by that platform title.
    auto request = ScanWarning("", "", "");
    request.Title.clear();
    request.Default = MessageButton::Retry;
    auto [shown, answer] = ShowAndPress(request, PlatformDialogTitle(MessageKind::Warning), VK_ESCAPE);
    ASSERT_TRUE(shown.has_value()) << "no dialog appeared";
    ASSERT_EQ(shown->Row.size(), 3u);
    EXPECT_EQ(shown->Row[0].Text, PlatformButtonCaption(MessageButton::Abort));
    EXPECT_EQ(shown->Row[1].Text, PlatformButtonCaption(MessageButton::Retry));
    EXPECT_EQ(shown->Row[2].Text, PlatformButtonCaption(MessageButton::Ignore));
    // Guards against the caption checks passing only because both sides are empty.
    EXPECT_FALSE(shown->Row[0].Text.empty());
    EXPECT_EQ(shown->Focused, shown->Row[1].Text);
    // Escape answers Cancel although the dialog has no Cancel button.
    EXPECT_EQ(answer, MessageButton::Cancel);
}

TEST(MessageDialog, AltAndTheUnderlinedLetterPressesThatButton) {
    const auto request = ScanWarning("&Abbrechen", "&Wiederholen", "&Ignorieren");
    // A lowercase 'w' and an uppercase 'A' must both work, so mnemonic letters match in either
    // case. Each pass opens a fresh dialog.
    for (auto [letter, expected] :
         {std::pair{L'w', MessageButton::Retry}, std::pair{L'A', MessageButton::Abort}}) {
        auto [shown, answer] = ShowAndPress(request, L"Warnung \U0001F6E9", letter, true);
        ASSERT_TRUE(shown.has_value()) << "no dialog appeared";
        EXPECT_EQ(answer, expected) << static_cast<char>(letter);
    }
}

} // namespace
} // namespace km::win32
