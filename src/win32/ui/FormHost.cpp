// The form window's life and the routing of native notifications back to the components.
#include "win32/ui/FormHost.h"

#include <functional>

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <richedit.h>

#include "win32/LibrarySearch.h"
#include "win32/ui/HostDefs.h"
#include "win32/ui/MessageLoop.h"
#include "win32/ui/WideText.h"

namespace km::win32::ui {

using namespace km::ui;
using namespace detail;

namespace {

void InitializeOnce(WNDPROC containerProc) {
    static const bool done = [containerProc] {
        // The program's manifest says the same; test programs and tools have none.
        SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES |
                                                            ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES |
                                                            ICC_BAR_CLASSES};
        InitCommonControlsEx(&controls);
        LoadSystemLibrary(L"Msftedit.dll"); // the rich edit control class
        WNDCLASSEXW container{};
        container.cbSize = sizeof(container);
        container.style = CS_HREDRAW | CS_VREDRAW;
        container.hInstance = GetModuleHandleW(nullptr);
        container.lpszClassName = kContainerClass;
        container.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        container.lpfnWndProc = containerProc;
        RegisterClassExW(&container);
        return true;
    }();
    (void)done;
}

void ForEachButton(TControl& parent, const std::function<void(TButton&)>& visit) {
    for (TControl* child : parent.Controls()) {
        if (auto* button = dynamic_cast<TButton*>(child))
            visit(*button);
        ForEachButton(*child, visit);
    }
}

void ForEachToolBar(TControl& parent, const std::function<void(TToolBar&)>& visit) {
    for (TControl* child : parent.Controls()) {
        if (auto* bar = dynamic_cast<TToolBar*>(child))
            visit(*bar);
        else
            ForEachToolBar(*child, visit);
    }
}

} // namespace

HICON detail::ApplicationIcon(int size) {
    // Shared: the system keeps the image, which is never destroyed.
    HANDLE icon =
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, LR_SHARED);
    return icon != nullptr ? static_cast<HICON>(icon)
                           : LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
}

FormHost::FormHost(TForm& form, HWND owner) : form_(form), owner_(owner) {
    InitializeOnce(&FormHost::ContainerProc);
    taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
    CreateFormWindow();
    form_.AttachPeer(this);
    form_.AttachTimers(&timers_);
    AddDialogWindow(hwnd_);
    if (tray_ != nullptr)
        MirrorTrayIcon(*tray_, false);
    if (form_.Visible())
        MirrorForm({Prop::Visible});
}

FormHost::~FormHost() {
    form_.AttachTimers(nullptr);
    form_.AttachPeer(nullptr);
    timers_.StopAll();
    if (hwnd_ != nullptr) {
        RemoveDialogWindow(hwnd_);
        if (trayAdded_) {
            NOTIFYICONDATAW data{};
            data.cbSize = sizeof(data);
            data.hWnd = hwnd_;
            data.uID = 1;
            Shell_NotifyIconW(NIM_DELETE, &data);
        }
        // Destroyed by its owner, the window says nothing more to the form.
        for (const auto& [component, native] : natives_)
            SetWindowLongPtrW(native.Hwnd, GWLP_USERDATA, 0);
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
    for (const auto& [key, font] : fonts_)
        DeleteObject(font);
}

HWND FormHost::WindowOf(const TComponent& component) const {
    if (&component == &form_)
        return hwnd_;
    auto it = natives_.find(&component);
    return it == natives_.end() ? nullptr : it->second.Hwnd;
}

TControl* FormHost::ControlOf(HWND hwnd) const {
    auto it = byHwnd_.find(hwnd);
    return it == byHwnd_.end() ? nullptr : it->second;
}

void FormHost::Changed(TComponent& component, const Change& change) {
    if (hwnd_ != nullptr)
        Mirror(component, change);
}

LRESULT CALLBACK FormHost::FormProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg == WM_NCCREATE) {
        auto* host = static_cast<FormHost*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        host->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(host));
    }
    auto* host = reinterpret_cast<FormHost*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (host == nullptr)
        return DefWindowProcW(hwnd, msg, wparam, lparam);
    LRESULT result = 0;
    bool handled = false;
    if (!Guarded([&] { handled = host->HandleFormMessage(msg, wparam, lparam, result); }))
        return 0;
    return handled ? result : DefWindowProcW(hwnd, msg, wparam, lparam);
}

LRESULT CALLBACK FormHost::ContainerProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg == WM_NCCREATE)
        SetWindowLongPtrW(
            hwnd, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams));
    auto* host = reinterpret_cast<FormHost*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (host == nullptr)
        return DefWindowProcW(hwnd, msg, wparam, lparam);
    LRESULT result = 0;
    bool handled = false;
    if (!Guarded([&] { handled = host->HandleContainerMessage(hwnd, msg, wparam, lparam, result); }))
        return 0;
    return handled ? result : DefWindowProcW(hwnd, msg, wparam, lparam);
}

bool FormHost::HandleFormMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    if (OnMessage && OnMessage(msg, wparam, lparam, result))
        return true;
    if (HandleControlMessage(msg, wparam, lparam, result))
        return true;
    switch (msg) {
    case WM_SIZE:
        HandleSize(wparam);
        return true;
    case WM_WINDOWPOSCHANGED:
        // Another program may show the window (a second start brings it back from the tray, and a
        // restore from minimized sends no WM_SHOWWINDOW): the form must know, or hiding it later would
        // look like no change and leave the window on screen.
        if ((reinterpret_cast<const WINDOWPOS*>(lparam)->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) != 0 &&
            (IsWindowVisible(hwnd_) != FALSE) != form_.Visible()) {
            syncingVisible_ = true;
            form_.SetVisible(IsWindowVisible(hwnd_) != FALSE);
            syncingVisible_ = false;
        }
        return false; // the default handling sends WM_SIZE and WM_MOVE
    case WM_CLOSE:
        form_.UserClose();
        return true;
    case kDestroyMessage:
        DestroyWindow(hwnd_);
        return true;
    case kMnemonicMessage:
        result = ClickMnemonic(static_cast<wchar_t>(wparam)) ? TRUE : FALSE;
        return true;
    case kApplicationTitleMessage:
        if (applicationTitleShown_ && IsIconic(hwnd_))
            SetWindowTextW(hwnd_, Utf8ToWide(ApplicationTitle()).c_str());
        return true;
    case kNavigateMessage:
        result = Navigate(static_cast<UINT>(wparam), reinterpret_cast<HWND>(lparam)) ? TRUE : FALSE;
        return true;
    case WM_DESTROY:
        timers_.StopAll();
        if (tray_ != nullptr && trayAdded_) {
            NOTIFYICONDATAW data{};
            data.cbSize = sizeof(data);
            data.hWnd = hwnd_;
            data.uID = 1;
            Shell_NotifyIconW(NIM_DELETE, &data);
            trayAdded_ = false;
        }
        RemoveDialogWindow(hwnd_);
        form_.UserDestroyed();
        if (QuitOnDestroy)
            PostQuitMessage(0);
        return true;
    case WM_NCDESTROY:
        hwnd_ = nullptr;
        timers_.SetWindow(nullptr);
        natives_.clear();
        byHwnd_.clear();
        return false;
    case WM_TIMER:
        return timers_.Dispatch(wparam);
    case WM_ACTIVATE:
        // Give the focus back to the control that had it, not to the window itself.
        if (LOWORD(wparam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            focusBeforeDeactivation_ = (focus != nullptr && IsChild(hwnd_, focus)) ? focus : nullptr;
            return false;
        }
        if (focusBeforeDeactivation_ != nullptr && IsWindow(focusBeforeDeactivation_)) {
            SetFocus(focusBeforeDeactivation_);
            return true;
        }
        return false;
    case WM_DPICHANGED: {
        dpi_ = HIWORD(wparam);
        ApplyFonts();
        UpdatePagePadding();
        const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
        SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        Layout();
        return true;
    }
    case WM_GETMINMAXINFO: {
        if (form_.Dialog())
            return false;
        auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
        const TRect minimum = form_.MinimumClientSize();
        RECT frame{0, 0, Scale(std::max(minimum.Width, 200)), Scale(std::max(minimum.Height, 150))};
        AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE)), FALSE,
                                 static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)), dpi_);
        info->ptMinTrackSize = {frame.right - frame.left, frame.bottom - frame.top};
        return true;
    }
    case TrayCallbackMessage:
        if (tray_ != nullptr) {
            if (LOWORD(lparam) == WM_LBUTTONUP)
                tray_->UserClick();
            else if (LOWORD(lparam) == WM_LBUTTONDBLCLK)
                tray_->UserDblClick();
        }
        return true;
    default:
        if (msg == taskbarCreated_ && taskbarCreated_ != 0 && tray_ != nullptr) {
            // The shell restarted: the icon must be added again.
            trayAdded_ = false;
            MirrorTrayIcon(*tray_, false);
        }
        return false;
    }
}

void FormHost::HandleSize(WPARAM kind) {
    if (kind == SIZE_MINIMIZED) {
        if (!ApplicationTitle().empty()) {
            SetWindowTextW(hwnd_, Utf8ToWide(ApplicationTitle()).c_str());
            applicationTitleShown_ = true;
        }
        form_.UserMinimized();
        return;
    }
    // Restored by the user, or by the form itself (then the model is already Normal).
    if (applicationTitleShown_) {
        SetWindowTextW(hwnd_, Utf8ToWide(form_.Caption()).c_str());
        applicationTitleShown_ = false;
    }
    form_.UserRestored();
    Layout();
}

bool FormHost::HandleContainerMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    if (HandleControlMessage(msg, wparam, lparam, result))
        return true;
    switch (msg) {
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(reinterpret_cast<HDC>(wparam), &client, GetSysColorBrush(COLOR_BTNFACE));
        result = 1;
        return true;
    }
    case WM_PAINT:
        if (TControl* control = ControlOf(hwnd)) {
            PaintContainer(hwnd, *control);
            return true;
        }
        return false;
    case WM_LBUTTONUP:
        if (TControl* control = ControlOf(hwnd))
            control->UserClick();
        return true;
    case WM_VSCROLL:
        Scroll(hwnd, LOWORD(wparam), 0);
        return true;
    case WM_MOUSEWHEEL:
        if ((GetWindowLongW(hwnd, GWL_STYLE) & WS_VSCROLL) == 0)
            return false;
        Scroll(hwnd, -1, GET_WHEEL_DELTA_WPARAM(wparam));
        return true;
    default:
        return false;
    }
}

bool FormHost::HandleControlMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    switch (msg) {
    case WM_COMMAND:
        // Without a control: Enter (IDOK) and Esc (IDCANCEL) of the dialog keys; menus are not ours.
        // Our controls' ids start far above those two.
        if (lparam == 0)
            return ClickDialogButton(LOWORD(wparam));
        HandleCommand(reinterpret_cast<HWND>(lparam), LOWORD(wparam), HIWORD(wparam));
        result = 0;
        return true;
    case WM_NOTIFY:
        return HandleNotify(*reinterpret_cast<NMHDR*>(lparam), result);
    case WM_DRAWITEM:
        if (!DrawItem(*reinterpret_cast<DRAWITEMSTRUCT*>(lparam)))
            return false;
        result = TRUE;
        return true;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        result = ColorFor(msg, reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam));
        return result != 0;
    case WM_SETCURSOR: {
        TControl* control = ControlOf(reinterpret_cast<HWND>(wparam));
        if (control == nullptr || control->Cursor() != TCursor::Hand || LOWORD(lparam) != HTCLIENT)
            return false;
        SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_HAND)));
        result = TRUE;
        return true;
    }
    default:
        return false;
    }
}

void FormHost::HandleCommand(HWND hwnd, WORD id, WORD code) {
    TControl* control = ControlOf(hwnd);
    if (control == nullptr || applying_ > 0)
        return;
    switch (control->Kind()) {
    case ComponentKind::ToolBar:
        if (auto it = toolCommands_.find(id); it != toolCommands_.end())
            it->second->UserClick();
        break;
    case ComponentKind::Button:
    case ComponentKind::CheckBox:
    case ComponentKind::RadioButton:
        if (code == BN_CLICKED)
            control->UserClick();
        break;
    case ComponentKind::Label:
    case ComponentKind::Image:
        if (code == STN_CLICKED)
            control->UserClick();
        break;
    case ComponentKind::Edit:
        if (code == EN_CHANGE)
            static_cast<TEdit*>(control)->UserSetText(WindowText(hwnd));
        break;
    case ComponentKind::Memo:
        if (code == EN_CHANGE)
            static_cast<TMemo*>(control)->UserSetText(WindowText(hwnd));
        break;
    case ComponentKind::RichEdit:
        if (code == EN_CHANGE)
            static_cast<TRichEdit*>(control)->UserSetText(WindowText(hwnd));
        break;
    case ComponentKind::ListBox:
        if (code == LBN_SELCHANGE)
            static_cast<TListBox*>(control)->UserSelect(
                static_cast<int>(SendMessageW(hwnd, LB_GETCURSEL, 0, 0)));
        break;
    case ComponentKind::ComboBox: {
        auto* combo = static_cast<TComboBox*>(control);
        if (code == CBN_SELCHANGE)
            combo->UserSelect(static_cast<int>(SendMessageW(hwnd, CB_GETCURSEL, 0, 0)));
        else if (code == CBN_EDITCHANGE)
            combo->UserSetText(WindowText(hwnd));
        break;
    }
    default:
        break;
    }
}

bool FormHost::ClickMnemonic(wchar_t key) {
    const wchar_t lower = static_cast<wchar_t>(
        reinterpret_cast<UINT_PTR>(CharLowerW(reinterpret_cast<LPWSTR>(static_cast<UINT_PTR>(key)))));
    TToolButton* target = nullptr;
    ForEachToolBar(form_, [&](TToolBar& bar) {
        if (!bar.Showing())
            return;
        for (TToolButton* button : bar.Buttons()) {
            const std::wstring caption = Utf8ToWide(button->Caption());
            const auto amp = caption.find(L'&');
            if (target != nullptr || button->Separator() || !button->Enabled() || amp == std::wstring::npos ||
                amp + 1 >= caption.size())
                continue;
            const wchar_t mnemonic = static_cast<wchar_t>(reinterpret_cast<UINT_PTR>(
                CharLowerW(reinterpret_cast<LPWSTR>(static_cast<UINT_PTR>(caption[amp + 1])))));
            if (mnemonic == lower)
                target = button;
        }
    });
    if (target == nullptr)
        return false;
    target->UserClick();
    return true;
}

bool FormHost::ClickDialogButton(WORD id) {
    if (!form_.Dialog() || (id != IDOK && id != IDCANCEL))
        return false;
    TButton* target = nullptr;
    ForEachButton(form_, [&](TButton& button) {
        if (target == nullptr && button.Enabled() && (id == IDOK ? button.Default() : button.Cancel()))
            target = &button;
    });
    if (target != nullptr)
        target->UserClick();
    else if (id == IDCANCEL)
        form_.UserClose();
    return true;
}

bool FormHost::HandleNotify(NMHDR& header, LRESULT& result) {
    TControl* control = ControlOf(header.hwndFrom);
    if (control == nullptr)
        return false;
    result = 0;
    switch (control->Kind()) {
    case ComponentKind::ToolBar:
        if (header.code == TBN_GETINFOTIPW) {
            auto& tip = reinterpret_cast<NMTBGETINFOTIPW&>(header);
            auto it = toolCommands_.find(tip.iItem);
            if (it == toolCommands_.end() || tip.pszText == nullptr || tip.cchTextMax <= 0)
                return true;
            const std::string& hint = it->second->Hint();
            const std::wstring text = Utf8ToWide(hint.substr(0, hint.find('|')));
            lstrcpynW(tip.pszText, text.c_str(), tip.cchTextMax);
            return true;
        }
        return false;
    case ComponentKind::PageControl:
        if (header.code == TCN_SELCHANGE && applying_ == 0)
            static_cast<TPageControl*>(control)->UserSelectPage(TabCtrl_GetCurSel(header.hwndFrom));
        return header.code == TCN_SELCHANGE;
    case ComponentKind::ListView: {
        auto* view = static_cast<TListView*>(control);
        if (header.code == LVN_BEGINLABELEDITW) {
            result = view->ReadOnly() ? TRUE : FALSE;
            return true;
        }
        if (header.code == LVN_KEYDOWN) {
            // F2 renames the selected row, as in the system's own lists.
            const int selected = ListView_GetNextItem(header.hwndFrom, -1, LVNI_SELECTED);
            if (reinterpret_cast<NMLVKEYDOWN&>(header).wVKey == VK_F2 && selected >= 0 && !view->ReadOnly())
                ListView_EditLabel(header.hwndFrom, selected);
            return true;
        }
        if (header.code == LVN_ENDLABELEDITW) {
            // The model sets the caption itself (the handler may refuse the edit), so the list view must
            // not apply the typed text afterwards: the answer is always FALSE.
            auto& info = reinterpret_cast<NMLVDISPINFOW&>(header);
            if (info.item.pszText != nullptr)
                view->UserEditedCaption(info.item.iItem, WideToUtf8(info.item.pszText));
            result = FALSE;
            return true;
        }
        if (header.code == LVN_ITEMCHANGED && applying_ == 0) {
            auto& change = reinterpret_cast<NMLISTVIEW&>(header);
            const bool selectionChanged = (change.uChanged & LVIF_STATE) != 0 &&
                                          ((change.uNewState ^ change.uOldState) & LVIS_SELECTED) != 0;
            if (selectionChanged && (change.uNewState & LVIS_SELECTED) != 0)
                view->UserSelect(change.iItem);
            else if (selectionChanged && ListView_GetNextItem(header.hwndFrom, -1, LVNI_SELECTED) < 0)
                view->UserSelect(-1);
            return true;
        }
        return false;
    }
    case ComponentKind::RichEdit:
        if (header.code == EN_SELCHANGE && applying_ == 0) {
            const auto& change = reinterpret_cast<SELCHANGE&>(header);
            const LONG line =
                static_cast<LONG>(SendMessageW(header.hwndFrom, EM_EXLINEFROMCHAR, 0, change.chrg.cpMin));
            const LONG start = static_cast<LONG>(SendMessageW(header.hwndFrom, EM_LINEINDEX, line, 0));
            static_cast<TRichEdit*>(control)->UserMovedCaret(line, change.chrg.cpMin - start);
        }
        return header.code == EN_SELCHANGE;
    default:
        return false;
    }
}

} // namespace km::win32::ui
