// The Button trigger dialog in real windows: a row for every button, each with its down and up choice,
// and the first ten rows shown whole in the scroll box before any scrolling.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>

#include "model/Macro.h"
#include "platform/Dialogs.h"
#include "ui/dialogs/GameTriggerForm.h"
#include "ui/toolkit/Toolkit.h"
#include "win32/ui/FormHost.h"

namespace {

using km::ui::TLabel;
using km::ui::TPanel;
using km::ui::TRadioButton;

// Answers every dialog request without showing anything; a message dialog returns its default
// button, so no window blocks the test.
class NoDialogs : public km::IDialogs {
public:
    void ShowMessage(const std::string&, const std::string&) override {}
    void ShowError(const std::string&) override {}
    std::optional<std::string> OpenFileName(const std::string&, const std::string&) override { return {}; }
    km::MessageButton ShowMessageDialog(const km::MessageDialogRequest& request) override {
        return request.Default;
    }
};

// Returns at most 127 characters of a window's text, which is enough for the short captions
// checked here.
std::wstring TextOf(HWND hwnd) {
    wchar_t buffer[128] = {};
    GetWindowTextW(hwnd, buffer, 128);
    return buffer;
}

TEST(GameTriggerDialog, EveryButtonHasARowAndTenRowsShowWhole) {
    NoDialogs dialogs;
    km::TGameTriggerForm dialog(dialogs);
    km::TKeyboardMacro scanned;
    // The loaded macro names button index 2 going down, so only row 2's down choice is expected to
    // be checked.
    scanned.ButtonIndex = 2;
    scanned.Direction = 0;
    // A count of 12 is two more rows than the box shows whole, so the box has to scroll.
    dialog.LoadMacro(scanned, "Stick", 12);
    km::win32::ui::FormHost host(dialog.View());
    // Destroying the hosted window must not end the test's message loop.
    host.QuitOnDestroy = false;
    dialog.View().Show();

    auto& view = dialog.View();
    HWND box = host.WindowOf(view.Get<TPanel>("ScrollBox1"));
    ASSERT_NE(box, nullptr);
    RECT shown{};
    GetClientRect(box, &shown);
    // Converts the box's client rectangle to screen coordinates, the same coordinates
    // GetWindowRect gives for the controls.
    MapWindowPoints(box, nullptr, reinterpret_cast<POINT*>(&shown), 2);
    for (int n = 0; n < 12; ++n) {
        const std::string row = std::to_string(n);
        SCOPED_TRACE("row " + std::to_string(n + 1));
        HWND label = host.WindowOf(view.Get<TLabel>("LabelButton" + row));
        HWND down = host.WindowOf(view.Get<TRadioButton>("Button" + row + "Down"));
        HWND up = host.WindowOf(view.Get<TRadioButton>("Button" + row + "Up"));
        ASSERT_TRUE(label && down && up);
        EXPECT_EQ(TextOf(label), L"Button " + std::to_wstring(n + 1));
        EXPECT_EQ(TextOf(down), L"down");
        EXPECT_EQ(TextOf(up), L"up");
        EXPECT_EQ(SendMessageW(down, BM_GETCHECK, 0, 0), n == 2 ? BST_CHECKED : BST_UNCHECKED);
        // Rows with index 10 and 11 lie below the visible area, so they are checked only for
        // existence, text and check state.
        if (n >= 10)
            continue;
        for (HWND control : {label, down, up}) {
            RECT r{};
            GetWindowRect(control, &r);
            EXPECT_TRUE(r.top >= shown.top && r.bottom <= shown.bottom)
                << "control " << r.top << ".." << r.bottom << " outside the box " << shown.top << ".."
                << shown.bottom;
        }
    }
    // Twelve rows do not fit: the box scrolls.
    SCROLLINFO info{sizeof(info), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(box, SB_VERT, &info));
    // nMax is the last position of the range, so nMax + 1 is the content height, which must exceed
    // the page for scrolling to be possible.
    EXPECT_GT(info.nMax + 1, static_cast<int>(info.nPage));
    dialog.View().Hide();
}

} // namespace
