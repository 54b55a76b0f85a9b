/*
 * Exercises the message queue and desktop adapters on real windows of the test thread.
 * Win32MessageQueue posts to the window it is bound to and takes back only one message number,
 * oldest first, leaving the rest in order; unbound, or bound to a destroyed window, it posts
 * nothing. Win32Desktop finds top-level windows by class and title, lists visible titled windows,
 * brings a window to the front from several states and tells whether this process owns the
 * foreground. DrainAppMessages reads back what is left in the queue, so that order can be checked.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <functional>

#include "AdapterTestSupport.h"
#include "win32/Win32Desktop.h"
#include "win32/Win32MessageQueue.h"

namespace km::win32 {
namespace {

using test::TestWindow;
using test::WaitFor;

// The WM_APP messages waiting for `window`, oldest first, as (number, wparam) pairs.
std::vector<std::pair<UINT, WPARAM>> DrainAppMessages(HWND window) {
    std::vector<std::pair<UINT, WPARAM>> left;
    MSG m;
    // Removes messages in the order they were posted, limited to WM_APP through WM_APP + 0xFF for
    // this window.
    while (PeekMessageW(&m, window, WM_APP, WM_APP + 0xFF, PM_REMOVE)) {
        left.emplace_back(m.message, m.wParam);
    }
    return left;
}

TEST(MessageQueue, TakeMessageTakesOnlyThatNumberOldestFirstAndLeavesTheRestInOrder) {
    TestWindow window(L"KmQueueTest", L"queue");
    Win32MessageQueue queue;
    queue.SetWindow(window.Handle());
    const std::uint32_t wanted = WM_APP + 5;
    const DWORD before = GetTickCount();
    ASSERT_TRUE(queue.Post(WM_APP + 1, 1, 10));
    // A negative lParam checks that the sign survives the round trip.
    ASSERT_TRUE(queue.Post(wanted, 2, -20));
    ASSERT_TRUE(queue.Post(WM_APP + 2, 3, 30));
    ASSERT_TRUE(queue.Post(wanted, 4, 40));
    ASSERT_TRUE(queue.Post(WM_APP + 1, 5, 50));

    WindowMessage first, second, none;
    ASSERT_TRUE(queue.TakeMessage(wanted, first));
    ASSERT_TRUE(queue.TakeMessage(wanted, second));
    // Only two messages of that number were posted, so a third take finds none.
    EXPECT_FALSE(queue.TakeMessage(wanted, none));

    EXPECT_EQ(first.Msg, wanted);
    EXPECT_EQ(first.WParam, 2u);
    EXPECT_EQ(first.LParam, -20);
    EXPECT_EQ(second.WParam, 4u);
    EXPECT_EQ(second.LParam, 40);
    // Message time is on the tick-count clock.
    EXPECT_LE(first.Time - before, GetTickCount() - before);
    const std::vector<std::pair<UINT, WPARAM>> rest = {{WM_APP + 1, 1}, {WM_APP + 2, 3}, {WM_APP + 1, 5}};
    EXPECT_EQ(DrainAppMessages(window.Get()), rest);
}

TEST(MessageQueue, TakesNothingOfAnotherWindowOfTheSameThread) {
    TestWindow mine(L"KmQueueTest", L"mine");
    TestWindow other(L"KmQueueTest", L"other");
    Win32MessageQueue queue;
    queue.SetWindow(mine.Handle());
    // Posted directly to the other window of the same thread, so TakeMessage must filter by its
    // own window.
    ASSERT_TRUE(PostMessageW(other.Get(), WM_APP + 5, 7, 0));

    WindowMessage taken;
    EXPECT_FALSE(queue.TakeMessage(WM_APP + 5, taken));
    // The other window's message is still there, untaken.
    EXPECT_EQ(DrainAppMessages(other.Get()), (std::vector<std::pair<UINT, WPARAM>>{{WM_APP + 5, 7}}));
}

TEST(MessageQueue, WithoutALiveWindowNothingIsPostedOrTaken) {
    Win32MessageQueue queue;
    WindowMessage taken;
    // Unbound: a null window would mean the thread's own queue, where the main loop would lose them.
    EXPECT_FALSE(queue.Post(WM_APP + 5, 1, 1));
    EXPECT_FALSE(queue.TakeMessage(WM_APP + 5, taken));
    // A window handle of -1 makes PeekMessage look only at messages posted with no window, that
    // is, to the thread queue.
    EXPECT_TRUE(DrainAppMessages(reinterpret_cast<HWND>(-1)).empty()) << "posted to the thread queue";

    WindowHandle gone;
    {
        TestWindow window(L"KmQueueTest", L"gone");
        // Keeps the handle of a window that is destroyed when this block ends.
        gone = window.Handle();
    }
    queue.SetWindow(gone);
    // Binding a dead handle is accepted, but posting to it fails.
    EXPECT_FALSE(queue.Post(WM_APP + 5, 1, 1));
}

TEST(Desktop, FindTopLevelNeedsBothClassAndTitle) {
    TestWindow window(L"KmFindTest", L"Keymesh Tästfenster");
    Win32Desktop desktop;
    const struct {
        const char* className;
        const char* title;
        bool found;
    } cases[] = {
        {"KmFindTest", "Keymesh Tästfenster", true},
        {"KmOtherClass", "Keymesh Tästfenster", false},
        {"", "Keymesh Tästfenster", false},
        {"KmFindTest", "Keymesh", false},
        {"KmFindTest", "", false},
    };
    for (const auto& c : cases) {
        // An empty class or title is no wildcard, and the title must match as a whole, not as a
        // prefix.
        EXPECT_EQ(desktop.FindTopLevel(c.className, c.title), c.found ? window.Handle() : 0)
            << c.className << " / " << c.title;
    }
}

TEST(Desktop, FindTopLevelOfClassIgnoresTheTitle) {
    TestWindow window(L"KmFindTest", L"Keymesh for FS");
    Win32Desktop desktop;
    EXPECT_EQ(desktop.FindTopLevelOfClass("KmFindTest"), window.Handle());
    EXPECT_EQ(desktop.FindTopLevelOfClass("KmOtherClass"), 0u);
    EXPECT_EQ(desktop.FindTopLevelOfClass(""), 0u);
}

TEST(Desktop, VisibleWindowTitlesListsShownTitledWindowsOnly) {
    TestWindow shown(L"KmTitlesTest", L"Keymesh title test \u00e9");
    TestWindow hidden(L"KmTitlesTest", L"Keymesh hidden title test");
    TestWindow untitled(L"KmTitlesTest", L"");
    // 150 characters, longer than the 120 kept in the list.
    TestWindow longTitle(L"KmTitlesTest", std::wstring(150, L'k').c_str());
    ShowWindow(shown.Get(), SW_SHOWNOACTIVATE);
    ShowWindow(untitled.Get(), SW_SHOWNOACTIVATE);
    ShowWindow(longTitle.Get(), SW_SHOWNOACTIVATE);
    const auto titles = Win32Desktop().VisibleWindowTitles();
    const auto has = [&](const std::string& title) {
        return std::find(titles.begin(), titles.end(), title) != titles.end();
    };
    // Titles come back as UTF-8.
    EXPECT_TRUE(has("Keymesh title test \xc3\xa9"));
    EXPECT_FALSE(has("Keymesh hidden title test"));
    // A window that is shown but has no title is left out.
    EXPECT_FALSE(has(""));
    EXPECT_TRUE(has(std::string(120, 'k'))); // cut at 120 characters
}

TEST(Desktop, BringToFrontShowsRestoresAndActivatesTheWindow) {
    TestWindow front(L"KmFrontTest", L"front");
    const struct {
        const char* name;
        std::function<void(HWND)> prepare;
    } cases[] = {
        {"hidden", [](HWND) {}},
        {"minimized", [](HWND w) { ShowWindow(w, SW_MINIMIZE); }},
        {"minimized, then hidden (in the tray)",
         [](HWND w) {
             ShowWindow(w, SW_MINIMIZE);
             // Minimized and then hidden, so the window is neither visible nor on the taskbar.
             ShowWindow(w, SW_HIDE);
         }},
        {"behind another window",
         [&front](HWND w) {
             ShowWindow(w, SW_SHOWNORMAL);
             ShowWindow(front.Get(), SW_SHOWNORMAL);
             SetForegroundWindow(front.Get());
             // Waits until the other window really is in front, so the target starts behind it.
             WaitFor([&] { return GetForegroundWindow() == front.Get(); });
         }},
    };
    Win32Desktop desktop;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh target window, destroyed at the end of its pass.
        TestWindow window(L"KmFrontTest", L"target");
        c.prepare(window.Get());
        // Lets the show and hide messages be handled before BringToFront acts.
        test::PumpMessages();

        desktop.BringToFront(window.Handle());

        // The change of foreground can happen after BringToFront returns, so this waits for it.
        EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == window.Get(); }));
        EXPECT_TRUE(IsWindowVisible(window.Get()));
        EXPECT_FALSE(IsIconic(window.Get()));
    }
}

TEST(Desktop, OwnWindowIsActiveOnlyWhileAWindowOfThisProcessIsInFront) {
    Win32Desktop desktop;
    TestWindow window(L"KmActiveTest", L"own");
    ShowWindow(window.Get(), SW_SHOWNORMAL);
    SetForegroundWindow(window.Get());
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == window.Get(); }));
    EXPECT_TRUE(desktop.IsOwnWindowActive());

    // A window of another process stays in front for the rest of the test.
    const test::ForeignForegroundWindow foreign;
    ASSERT_TRUE(foreign.InFront);
    EXPECT_FALSE(desktop.IsOwnWindowActive());
}

} // namespace
} // namespace km::win32
