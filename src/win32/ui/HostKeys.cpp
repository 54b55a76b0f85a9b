// The keyboard between the controls: Tab in the form's own order, the arrows inside a radio group or a
// tool bar, and Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PageDown and Ctrl+PageUp between pages.
#include <windows.h>
#include <commctrl.h>

#include "ui/toolkit/Navigation.h"
#include "win32/ui/FormHost.h"

namespace km::win32::ui {

using namespace km::ui;

namespace {

bool Pressed(int vk) {
    return GetKeyState(vk) < 0;
}

// Code editors keep Tab for themselves; read-only texts let it move on.
bool KeepsTab(const TControl& control) {
    if (const auto* memo = dynamic_cast<const TMemo*>(&control))
        return !memo->ReadOnly();
    if (const auto* rich = dynamic_cast<const TRichEdit*>(&control))
        return !rich->ReadOnly();
    return false;
}

// The next pressable button of a tool bar after (or before) `from`, wrapping around; -1 when none.
int NextToolButton(const TToolBar& bar, int from, bool forward) {
    const int count = static_cast<int>(bar.Buttons().size());
    for (int step = 1; step <= count; ++step) {
        const int index = ((from + (forward ? step : -step)) % count + count) % count;
        const TToolButton* button = bar.Buttons()[static_cast<std::size_t>(index)];
        if (!button->Separator() && button->Enabled())
            return index;
    }
    return -1;
}

} // namespace

TControl* FormHost::OwnerControl(HWND hwnd) const {
    for (HWND h = hwnd; h != nullptr && h != hwnd_; h = GetParent(h))
        if (TControl* control = ControlOf(h))
            return control;
    return nullptr;
}

void FormHost::FocusControl(TControl& control) {
    HWND target = WindowOf(control);
    if (target == nullptr)
        return;
    if (TControl* before = OwnerControl(GetFocus());
        before != nullptr && before->Kind() == ComponentKind::ToolBar)
        SendMessageW(WindowOf(*before), TB_SETHOTITEM, static_cast<WPARAM>(-1), 0);
    SetFocus(target);
    if (control.Kind() == ComponentKind::Edit)
        SendMessageW(target, EM_SETSEL, 0, -1);
    if (const auto* bar = dynamic_cast<const TToolBar*>(&control);
        bar != nullptr && SendMessageW(target, TB_GETHOTITEM, 0, 0) < 0)
        SendMessageW(target, TB_SETHOTITEM, static_cast<WPARAM>(NextToolButton(*bar, -1, true)), 0);
}

bool FormHost::Navigate(UINT key, HWND focus) {
    if (Pressed(VK_MENU))
        return false;
    TControl* focused = OwnerControl(focus);
    // The in-place editor of a list view row keeps its keys.
    if (focused != nullptr && focused->Kind() == ComponentKind::ListView && focus != WindowOf(*focused))
        return false;
    const bool ctrl = Pressed(VK_CONTROL);
    const bool shift = Pressed(VK_SHIFT);

    if (ctrl && (key == VK_TAB || key == VK_NEXT || key == VK_PRIOR)) {
        TPageControl* pages = PagesForKeys(form_, focused);
        if (pages == nullptr)
            return false;
        const int index = NextPageIndex(*pages, key == VK_NEXT || (key == VK_TAB && !shift));
        if (index >= 0)
            pages->UserSelectPage(index);
        FocusControl(*pages);
        return true;
    }
    if (key == VK_TAB && !ctrl) {
        if (focused != nullptr && KeepsTab(*focused))
            return false;
        if (TControl* next = NextTabStop(form_, focused, !shift))
            FocusControl(*next);
        return true;
    }
    if (focused == nullptr || ctrl)
        return false;
    // Enter presses the focused push button: the dialog keys would have made it the default button, but
    // they never moved the focus there.
    if (key == VK_RETURN && focused->Kind() == ComponentKind::Button && focus == WindowOf(*focused)) {
        SendMessageW(focus, BM_CLICK, 0, 0);
        return true;
    }
    const bool arrow = key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
    const bool forward = key == VK_RIGHT || key == VK_DOWN;
    if (auto* radio = dynamic_cast<TRadioButton*>(focused); radio != nullptr && arrow) {
        TRadioButton* next = NextRadioChoice(*radio, forward);
        FocusControl(*next);
        if (!next->Checked())
            next->UserClick();
        return true;
    }
    if (auto* bar = dynamic_cast<TToolBar*>(focused)) {
        HWND native = WindowOf(*bar);
        const int hot = static_cast<int>(SendMessageW(native, TB_GETHOTITEM, 0, 0));
        if (arrow) {
            SendMessageW(native, TB_SETHOTITEM, static_cast<WPARAM>(NextToolButton(*bar, hot, forward)), 0);
            return true;
        }
        if ((key == VK_RETURN || key == VK_SPACE) && hot >= 0 &&
            hot < static_cast<int>(bar->Buttons().size())) {
            TToolButton* button = bar->Buttons()[static_cast<std::size_t>(hot)];
            if (!button->Separator() && button->Enabled())
                button->UserClick();
            return true;
        }
    }
    return false;
}

} // namespace km::win32::ui
