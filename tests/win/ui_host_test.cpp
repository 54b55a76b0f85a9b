// The Win32 host against real controls: model changes reach the native controls, native notifications
// reach the components, and errors thrown by handlers are shown by the loop, which carries on.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <richedit.h>

#include <string>
#include <vector>

#include "base/Errors.h"
#include "platform/Types.h"
#include "ui/toolkit/Toolkit.h"
#include "win32/ui/FormHost.h"
#include "win32/ui/MessageLoop.h"

using namespace km::ui;
using km::win32::ui::FormHost;

namespace {

// Reads at most 511 characters plus the terminator; longer texts are cut, and a failed read leaves
// the zeroed buffer, an empty string.
std::wstring TextOf(HWND hwnd) {
    wchar_t buffer[512] = {};
    GetWindowTextW(hwnd, buffer, 512);
    return buffer;
}

// LVM_GETITEMTEXTW copies the text of the given item and column into the LVITEM's buffer; column 0
// is the row's caption, column 1 the first sub-item.
std::wstring ListViewText(HWND hwnd, int item, int column) {
    wchar_t buffer[256] = {};
    LVITEMW entry{};
    entry.iSubItem = column;
    entry.pszText = buffer;
    entry.cchTextMax = 256;
    SendMessageW(hwnd, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&entry));
    return buffer;
}

// Sends a control's notification to its parent, as the control does itself.
void Notify(HWND control, UINT code) {
    // NMHDR holds the sender's handle, its control id and the notification code; SendMessage
    // delivers it to the parent before returning.
    NMHDR header{control, static_cast<UINT_PTR>(GetDlgCtrlID(control)), code};
    SendMessageW(GetParent(control), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

// Packs the control id into the low word of wParam and the notification code into the high word,
// with the control's handle in lParam, as a control reports BN_CLICKED or LBN_SELCHANGE.
void Command(HWND control, WORD code) {
    SendMessageW(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
                 reinterpret_cast<LPARAM>(control));
}

// The model is built in member order: the edit-side controls on the first page, the list view and
// rich edit on the second, the action and timer without windows; SetUp creates the FormHost only
// after the model is laid out.
struct Host : ::testing::Test {
    TForm form{"HostTestForm"};
    TAction& action = form.Add<TAction>("Go");
    TToolBar& bar = form.Add<TToolBar>("Bar");
    TPageControl& pages = form.Add<TPageControl>("Pages");
    TTabSheet& first = pages.Add<TTabSheet>("First");
    TTabSheet& second = pages.Add<TTabSheet>("Second");
    TEdit& edit = first.Add<TEdit>("Edit");
    TButton& button = first.Add<TButton>("Button");
    TCheckBox& check = first.Add<TCheckBox>("Check");
    TRadioButton& radioA = first.Add<TRadioButton>("RadioA");
    TRadioButton& radioB = first.Add<TRadioButton>("RadioB");
    TListBox& list = first.Add<TListBox>("List");
    TComboBox& combo = first.Add<TComboBox>("Combo");
    TListView& view = second.Add<TListView>("View");
    TRichEdit& rich = second.Add<TRichEdit>("Rich");
    TTimer& timer = form.Add<TTimer>("Timer");
    std::unique_ptr<FormHost> host;
    std::vector<std::string> events;
    std::vector<std::string> errors;

    void SetUp() override {
        form.SetCaption("Host test");
        form.SetBounds(0, 0, 500, 400);
        bar.AddButton(action);
        pages.SetAlign(TAlign::Client);
        // Controls stack 30 pixels apart from the top: the edit at 8, the button at 38, down to
        // the combo box at 188.
        int top = 8;
        for (TControl* control :
             std::vector<TControl*>{&edit, &button, &check, &radioA, &radioB, &list, &combo}) {
            control->SetBounds(8, top, 200, 24);
            top += 30;
        }
        view.SetAlign(TAlign::Top);
        view.SetSize(0, 120);
        view.AddColumn("Name", 100);
        view.AddColumn("Type", 100);
        // Label editing must be allowed for the rename tests to open an editor.
        view.SetReadOnly(false);
        rich.SetAlign(TAlign::Client);
        // Kept off until a test enables it, so no tick arrives in a message loop run for another
        // reason.
        timer.SetEnabled(false);
        host = std::make_unique<FormHost>(form);
        // With this off, destroying the window does not end a message loop; the close test turns
        // it on to see the loop end.
        host->QuitOnDestroy = false;
        form.Show();
        // Errors are collected here instead of being shown, so tests can compare them.
        km::win32::ui::SetErrorPresenter([this](const std::string& text) { errors.push_back(text); });
    }
    void TearDown() override {
        // The host, and with it the native windows, goes first while the model's components are
        // still alive.
        host.reset();
        km::win32::ui::SetErrorPresenter(nullptr);
    }
    // WindowOf maps a component to its native window; a missing one is reported with the
    // component's name but still returned.
    HWND Native(const TComponent& component) const {
        HWND hwnd = host->WindowOf(component);
        EXPECT_NE(hwnd, nullptr) << component.Name();
        return hwnd;
    }
    // The label is captured by value so the handler keeps it after Record returns.
    TNotifyEvent Record(const std::string& what) {
        return [this, what] { events.push_back(what); };
    }
};

TEST_F(Host, CreatesTheWindowOfTheFormsClassWithItsCaption) {
    wchar_t className[64] = {};
    GetClassNameW(host->Handle(), className, 64);
    // The window class is the form's name with a T in front: HostTestForm gives THostTestForm.
    EXPECT_STREQ(className, L"THostTestForm");
    EXPECT_EQ(TextOf(host->Handle()), L"Host test");
    EXPECT_TRUE(IsWindowVisible(host->Handle()));
    form.SetCaption("Renamed");
    EXPECT_EQ(TextOf(host->Handle()), L"Renamed");
    form.Hide();
    EXPECT_FALSE(IsWindowVisible(host->Handle()));
}

TEST_F(Host, TextTravelsBothWays) {
    edit.OnChange = Record("change");
    // The literal is split so that the e is not read as another hex digit of \x9F.
    edit.SetText("Gr\xC3\xBC\xC3\x9F"
                 "e"); // UTF-8 in the model, UTF-16 in the control
    EXPECT_EQ(TextOf(Native(edit)), L"Gr\u00FC\u00DFe");
    SetWindowTextW(Native(edit), L"typed \u00E9");
    EXPECT_EQ(edit.Text(), "typed \xC3\xA9");
    // The text set from the model and the text typed into the control each raise OnChange once.
    EXPECT_EQ(events, (std::vector<std::string>{"change", "change"}));

    rich.SetText("line one\r\nline two");
    EXPECT_EQ(TextOf(Native(rich)), L"line one\r\nline two");
}

TEST_F(Host, ClicksReachHandlersAndActions) {
    button.OnClick = Record("button");
    action.OnExecute = Record("action");
    // BM_CLICK makes the button send BN_CLICKED itself and Command sends a second one, hence two
    // button events.
    SendMessageW(Native(button), BM_CLICK, 0, 0);
    Command(Native(button), BN_CLICKED);

    HWND toolbar = Native(bar);
    TBBUTTON first{};
    ASSERT_TRUE(SendMessageW(toolbar, TB_GETBUTTON, 0, reinterpret_cast<LPARAM>(&first)));
    // A toolbar button's command runs the action's OnExecute; once the action is disabled, the
    // second command produces nothing, leaving one action event.
    SendMessageW(GetParent(toolbar), WM_COMMAND, MAKEWPARAM(first.idCommand, BN_CLICKED),
                 reinterpret_cast<LPARAM>(toolbar));
    action.SetEnabled(false);
    EXPECT_FALSE(SendMessageW(toolbar, TB_ISBUTTONENABLED, static_cast<WPARAM>(first.idCommand), 0));
    SendMessageW(GetParent(toolbar), WM_COMMAND, MAKEWPARAM(first.idCommand, BN_CLICKED),
                 reinterpret_cast<LPARAM>(toolbar));
    EXPECT_EQ(events, (std::vector<std::string>{"button", "button", "action"}));
}

TEST_F(Host, CheckAndRadioStatesFollowTheModel) {
    check.OnClick = Record("check");
    SendMessageW(Native(check), BM_CLICK, 0, 0);
    EXPECT_TRUE(check.Checked());
    EXPECT_EQ(SendMessageW(Native(check), BM_GETCHECK, 0, 0), BST_CHECKED);
    check.SetChecked(false);
    EXPECT_EQ(SendMessageW(Native(check), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // The user's click and the SetChecked(false) from code both report through OnClick.
    EXPECT_EQ(events.size(), 2u);

    radioA.SetChecked(true);
    // Radio buttons are exclusive: clicking B unchecks A in the model and in the native control
    // alike.
    SendMessageW(Native(radioB), BM_CLICK, 0, 0);
    EXPECT_TRUE(radioB.Checked());
    EXPECT_FALSE(radioA.Checked());
    EXPECT_EQ(SendMessageW(Native(radioA), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageW(Native(radioB), BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(Host, ListsMirrorItemsAndReportTheUsersSelection) {
    list.Items().Add("one");
    list.Items().Add("three");
    list.Items().Insert(1, "two");
    list.OnClick = Record("list");
    HWND native = Native(list);
    ASSERT_EQ(SendMessageW(native, LB_GETCOUNT, 0, 0), 3);
    wchar_t text[32] = {};
    SendMessageW(native, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, L"two");
    // LB_SETCURSEL sends no notification, so the selection change is reported by hand.
    SendMessageW(native, LB_SETCURSEL, 2, 0);
    Command(native, LBN_SELCHANGE);
    EXPECT_EQ(list.ItemIndex(), 2);
    // Deleting row 0 moves the native selection from row 2 to row 1 along with the item.
    list.Items().Delete(0);
    EXPECT_EQ(SendMessageW(native, LB_GETCURSEL, 0, 0), 1);

    combo.SetStyle(TComboStyle::DropDownList);
    combo.Items().Add("VBScript");
    combo.Items().Add("JScript");
    combo.OnChange = Record("combo");
    // In a drop-down list, setting the text selects the item that carries it, here JScript at
    // index 1.
    combo.SetText("JScript");
    EXPECT_EQ(SendMessageW(Native(combo), CB_GETCURSEL, 0, 0), 1);
    SendMessageW(Native(combo), CB_SETCURSEL, 0, 0);
    Command(Native(combo), CBN_SELCHANGE);
    EXPECT_EQ(combo.Text(), "VBScript");
    // Only the user's changes raise events: the items added and the text set from code raise none.
    EXPECT_EQ(events, (std::vector<std::string>{"list", "combo"}));
}

TEST_F(Host, RefusedLabelEditKeepsTheOldCaption) {
    view.AddItem("Keyboard", {"Keyboard"});
    view.AddItem("Pad", {"Keyboard"});
    // The handler may rewrite the caption; setting it back to the row's current caption refuses
    // the edit.
    view.OnEdited = [&](int index, std::string& caption) {
        if (caption == "Pad")
            caption = view.Item(index).Caption;
    };
    // The view lies on the second page, which must be shown before its labels can be edited.
    pages.SetActivePage(&second);
    HWND native = Native(view);
    EXPECT_EQ(ListViewText(native, 1, 1), L"Keyboard");

    // Label editing needs the focus; Enter in the editor ends the edit, and the list view then
    // tells its parent.
    auto editTo = [&](const wchar_t* text) {
        SetFocus(native);
        HWND editor = reinterpret_cast<HWND>(SendMessageW(native, LVM_EDITLABELW, 0, 0));
        ASSERT_NE(editor, nullptr);
        SetWindowTextW(editor, text);
        SendMessageW(editor, WM_KEYDOWN, VK_RETURN, 0);
    };
    editTo(L"Pad");
    EXPECT_EQ(view.Item(0).Caption, "Keyboard");
    EXPECT_EQ(ListViewText(native, 0, 0), L"Keyboard");
    editTo(L"Left hand");
    EXPECT_EQ(view.Item(0).Caption, "Left hand");
    EXPECT_EQ(ListViewText(native, 0, 0), L"Left hand");

    view.SetItemCaption(1, "Renamed in code");
    EXPECT_EQ(ListViewText(native, 1, 0), L"Renamed in code");
}

TEST_F(Host, PagesFollowTheTabsAndTheModel) {
    second.OnShow = Record("show");
    pages.OnChange = Record("change");
    HWND tabs = Native(pages);
    EXPECT_TRUE(IsWindowVisible(Native(first)));
    EXPECT_FALSE(IsWindowVisible(Native(second)));

    // TabCtrl_SetCurSel sends no notification, so TCN_SELCHANGE is sent by hand; the new page's
    // OnShow comes before the control's OnChange.
    TabCtrl_SetCurSel(tabs, 1);
    Notify(tabs, TCN_SELCHANGE);
    EXPECT_EQ(pages.ActivePage(), &second);
    EXPECT_FALSE(IsWindowVisible(Native(first)));
    EXPECT_TRUE(IsWindowVisible(Native(second)));
    EXPECT_EQ(events, (std::vector<std::string>{"show", "change"}));

    pages.SetActivePageIndex(0);
    EXPECT_EQ(TabCtrl_GetCurSel(tabs), 0);
    EXPECT_TRUE(IsWindowVisible(Native(first)));
}

TEST_F(Host, CaretMovesBothWaysInRichEdits) {
    pages.SetActivePage(&second);
    rich.SetText("first\r\nsecond line");
    rich.SetCaret(1, 3);
    CHARRANGE range{};
    SendMessageW(Native(rich), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    const LONG lineStart = static_cast<LONG>(SendMessageW(Native(rich), EM_LINEINDEX, 1, 0));
    EXPECT_EQ(range.cpMin, lineStart + 3);

    rich.OnSelChange = Record("caret");
    SendMessageW(Native(rich), EM_SETSEL, 2, 2);
    EXPECT_EQ(rich.CaretLine(), 0);
    EXPECT_EQ(rich.CaretColumn(), 2);
    EXPECT_EQ(events, (std::vector<std::string>{"caret"}));
}

TEST_F(Host, ErrorsFromHandlersAreShownAndTheLoopGoesOn) {
    constexpr UINT kThrow = WM_APP + 5;
    constexpr UINT kAfter = WM_APP + 6;
    bool after = false;
    // Returning true means the message was handled and result is its answer; false leaves it to
    // the host.
    host->OnMessage = [&](UINT msg, WPARAM, LPARAM, LRESULT& result) {
        if (msg == kThrow)
            throw km::Error("from a message");
        if (msg == km::msg::HookQuestion) {
            result = -1;
            return true;
        }
        if (msg != kAfter)
            return false;
        after = true;
        PostQuitMessage(0);
        return true;
    };
    button.OnClick = [] { throw km::Error("boom"); };
    // The presenter posts kAfter only after the second error, so the loop reaches the quit only
    // once both errors were shown.
    km::win32::ui::SetErrorPresenter([&](const std::string& text) {
        errors.push_back(text);
        if (errors.size() == 2)
            PostMessageW(host->Handle(), kAfter, 0, 0);
    });

    EXPECT_EQ(SendMessageW(host->Handle(), km::msg::HookQuestion, 256, 65), -1);
    // Posted, so it throws later inside the loop; the click below throws at once, which is why
    // "boom" comes first.
    PostMessageW(host->Handle(), kThrow, 0, 0);
    SendMessageW(Native(button), BM_CLICK, 0, 0); // the exception stops inside the window procedure
    // RunMessageLoop returns the exit code given to PostQuitMessage.
    EXPECT_EQ(km::win32::ui::RunMessageLoop(), 0);
    EXPECT_EQ(errors, (std::vector<std::string>{"boom", "from a message"}));
    EXPECT_TRUE(after);
}

TEST_F(Host, TimersRunOnTheWindowAndStopThemselves) {
    int ticks = 0;
    timer.SetInterval(10);
    // The third tick stops the timer and ends the loop, so exactly three ticks run.
    timer.OnTimer = [&] {
        if (++ticks == 3) {
            timer.SetEnabled(false);
            PostQuitMessage(0);
        }
    };
    timer.SetEnabled(true);
    EXPECT_EQ(km::win32::ui::RunMessageLoop(), 0);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(timer.Running());
}

TEST_F(Host, CloseAsksTheFormAndDestroyingEndsTheLoop) {
    bool allow = false;
    bool destroyed = false;
    // While this answers false, WM_CLOSE leaves the window and the form open.
    form.OnCloseQuery = [&] { return allow; };
    form.OnDestroy = [&] { destroyed = true; };
    HWND window = host->Handle();
    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_FALSE(form.Closed());

    allow = true;
    // Now destroying the window posts the quit that lets RunMessageLoop return.
    host->QuitOnDestroy = true;
    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(form.Closed());
    EXPECT_EQ(km::win32::ui::RunMessageLoop(), 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(host->Handle(), nullptr);
}

TEST_F(Host, MinimizeReachesTheFormAndRestoreComesFromIt) {
    // A minimized window shows the application's title; restoring brings the form's caption back.
    km::win32::ui::SetApplicationTitle("Host test application");
    int minimized = 0;
    form.OnMinimize = [&] {
        ++minimized;
        form.Hide(); // as minimizing to the tray does
    };
    SendMessageW(host->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_EQ(minimized, 1);
    EXPECT_EQ(form.WindowState(), TWindowState::Minimized);
    EXPECT_FALSE(IsWindowVisible(host->Handle()));
    EXPECT_EQ(TextOf(host->Handle()), L"Host test application");     // what the task bar shows
    km::win32::ui::SetApplicationTitle("abc Host test application"); // the buffer grew meanwhile
    EXPECT_EQ(TextOf(host->Handle()), L"abc Host test application");

    form.BringToFront();
    EXPECT_TRUE(IsWindowVisible(host->Handle()));
    EXPECT_FALSE(IsIconic(host->Handle()));
    EXPECT_EQ(form.WindowState(), TWindowState::Normal);
    EXPECT_EQ(minimized, 1);
    EXPECT_EQ(TextOf(host->Handle()), L"Host test");
    // Reset to empty so later tests see the form's own caption.
    km::win32::ui::SetApplicationTitle("");
}

TEST_F(Host, TrayIconClicksReachTheComponent) {
    auto& tray = form.Add<TTrayIcon>("Tray");
    // A tray icon added after the host was built is not picked up, so the host is built again.
    host.reset(); // the host finds the tray icon when it is created
    host = std::make_unique<FormHost>(form);
    host->QuitOnDestroy = false;
    tray.OnClick = Record("click");
    tray.OnDblClick = Record("double");
    tray.SetHint("Keymesh");
    tray.SetVisible(true);
    tray.BalloonHint = "Buffer: abc";
    tray.ShowBalloonHint();
    // lParam carries the mouse message as the tray icon reports it; these five messages must give
    // exactly the three events below.
    for (UINT mouse : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP, WM_MOUSEMOVE})
        SendMessageW(host->Handle(), FormHost::TrayCallbackMessage, 1, mouse);
    tray.SetVisible(false);
    EXPECT_EQ(events, (std::vector<std::string>{"click", "double", "click"}));
}

} // namespace

namespace {

// A key press as the loop receives it, with Ctrl and Shift held as given.
void PressKey(UINT vk, bool ctrl = false, bool shift = false) {
    // Ctrl and Shift are set in the thread's keyboard state so the loop's key handling sees them;
    // the key is posted to the focused window and the state is cleared once the loop returns.
    BYTE state[256] = {};
    GetKeyboardState(state);
    state[VK_CONTROL] = ctrl ? 0x80 : 0;
    state[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(state);
    PostMessageW(GetFocus(), WM_KEYDOWN, vk, 1);
    // WM_QUIT is only retrieved once no other posted message waits, so the key is handled before
    // the loop ends.
    PostQuitMessage(0);
    km::win32::ui::RunMessageLoop();
    state[VK_CONTROL] = state[VK_SHIFT] = 0;
    SetKeyboardState(state);
}

} // namespace

TEST_F(Host, KeysMoveTheFocusInTheFormsOrderAndSwitchPages) {
    // Without the foreground, focus changes made by keys may not take effect.
    SetForegroundWindow(host->Handle());
    radioB.SetChecked(true);
    action.OnExecute = Record("go");

    SetFocus(Native(edit));
    PressKey(VK_TAB);
    EXPECT_EQ(GetFocus(), Native(button));
    PressKey(VK_TAB);
    // From the check box, Tab enters the radio group at radioB, the checked one, not at radioA.
    PressKey(VK_TAB); // the radio group is entered at its checked choice
    EXPECT_EQ(GetFocus(), Native(radioB));
    // An arrow key moves within the group and checks the button it reaches.
    PressKey(VK_UP);
    EXPECT_EQ(GetFocus(), Native(radioA));
    EXPECT_TRUE(radioA.Checked());
    EXPECT_FALSE(radioB.Checked());

    SetFocus(Native(edit));
    // Shift+Tab from the edit, the first control on the page, goes back to the page control's
    // tabs.
    PressKey(VK_TAB, false, true);
    EXPECT_EQ(GetFocus(), Native(pages));
    PressKey(VK_TAB, true);
    EXPECT_EQ(pages.ActivePage(), &second);
    PressKey(VK_PRIOR, true);
    EXPECT_EQ(pages.ActivePage(), &first);
    // With two pages, stepping back from the first wraps around to the second.
    PressKey(VK_TAB, true, true);
    EXPECT_EQ(pages.ActivePage(), &second);

    // Shift+Tab from the tabs reaches the toolbar, where Enter runs the first button's action.
    PressKey(VK_TAB, false, true);
    EXPECT_EQ(GetFocus(), Native(bar));
    PressKey(VK_RETURN);
    EXPECT_EQ(events, (std::vector<std::string>{"go"}));
}

TEST_F(Host, F2RenamesTheSelectedRow) {
    view.AddItem("Keyboard", {"Keyboard"});
    pages.SetActivePage(&second);
    HWND native = Native(view);
    SetFocus(native);
    SendMessageW(native, WM_KEYDOWN, VK_F2, 0);
    // With no row selected, F2 opens no editor.
    EXPECT_EQ(ListView_GetEditControl(native), nullptr); // nothing selected
    view.SetItemIndex(0);
    SendMessageW(native, WM_KEYDOWN, VK_F2, 0);
    HWND editor = ListView_GetEditControl(native);
    ASSERT_NE(editor, nullptr);
    // Escape cancels the edit, leaving the caption as it was.
    SendMessageW(editor, WM_KEYDOWN, VK_ESCAPE, 0);
}
