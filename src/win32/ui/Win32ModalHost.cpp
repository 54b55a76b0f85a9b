#include "win32/ui/Win32ModalHost.h"

#include <functional>

#include "win32/ui/MessageLoop.h"

namespace km::win32::ui {

using namespace km::ui;

namespace {

void ForEachRadio(TControl& parent, const std::function<void(TRadioButton&)>& visit) {
    for (TControl* child : parent.Controls()) {
        if (auto* radio = dynamic_cast<TRadioButton*>(child))
            visit(*radio);
        ForEachRadio(*child, visit);
    }
}

} // namespace

FormHost& Win32ModalHost::HostOf(TForm& form) {
    auto& host = hosts_[&form];
    if (!host) {
        host = std::make_unique<FormHost>(form, owner_);
        host->QuitOnDestroy = false;
    }
    return *host;
}

WindowHandle Win32ModalHost::WindowOf(TForm& form) {
    return reinterpret_cast<WindowHandle>(HostOf(form).Handle());
}

TModalResult Win32ModalHost::ShowModal(TForm& form) {
    FormHost& host = HostOf(form);
    form.BeginModal();
    // The owner takes no input while the dialog is open; it is enabled again before the dialog hides,
    // so that the activation goes back to it.
    const bool ownerWasEnabled = owner_ != nullptr && IsWindowEnabled(owner_);
    if (ownerWasEnabled)
        EnableWindow(owner_, FALSE);
    form.Show();
    SetForegroundWindow(host.Handle());
    // Drawn now, with every control: a window shown from inside a message handler may otherwise wait
    // for an expose that does not come.
    RedrawWindow(host.Handle(), nullptr, nullptr,
                 RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // The chosen radio button has the focus, as in the system's dialogs; otherwise the first control
    // in tab order that can take it.
    HWND focus = nullptr;
    ForEachRadio(form, [&](TRadioButton& radio) {
        if (focus == nullptr && radio.Checked() && radio.Enabled())
            focus = host.WindowOf(radio);
    });
    if (focus == nullptr)
        focus = GetNextDlgTabItem(host.Handle(), nullptr, FALSE);
    if (focus != nullptr)
        SetFocus(focus);
    if (!RunModalLoop([&form] { return !form.Modal(); }))
        form.EndModal(mrCancel);
    if (ownerWasEnabled)
        EnableWindow(owner_, TRUE);
    form.Hide();
    if (owner_ != nullptr)
        SetForegroundWindow(owner_);
    return form.ModalResult() == mrNone ? mrCancel : form.ModalResult();
}

} // namespace km::win32::ui
