/*
 * Implements the top-level form: a name registry that FindComponent and Get search, window-state
 * and close handling, modal runs, layout from the client size, and binding of timer components to
 * a timer port. Register and Unregister are private and reachable from TComponent as a friend.
 * Close and EndModal both consult OnCloseQuery, and a modal form turns Close into
 * EndModal(mrCancel). Set methods notify the peer, while User methods record what the native
 * window already did and only fire events.
 */
#include "ui/toolkit/Form.h"

#include "ui/toolkit/NonVisual.h"

namespace km::ui {

TForm::TForm(std::string name, std::string className)
    : TControl(std::move(name)), className_(className.empty() ? "T" + Name() : std::move(className)) {
    form_ = this;
    SetVisible(false);
}

TForm::~TForm() {
    // The components outlive this body (the base class owns them): stop their timers now, while the
    // form is whole, and let nobody notify a peer that may already be gone.
    AttachTimers(nullptr);
    peer_ = nullptr;
}

void TForm::Register(TComponent& component) {
    // Unnamed components are never registered, so any number of them may exist and FindComponent
    // cannot reach them.
    if (component.Name().empty())
        return;
    // A duplicate name throws and the first component keeps the entry.
    if (!byName_.emplace(component.Name(), &component).second)
        throw Error("A component named " + component.Name() + " already exists");
}

void TForm::Unregister(const TComponent& component) {
    // Children are forgotten first, recursively, so removing a component also frees every name in
    // its subtree.
    for (const auto& child : component.Components())
        Unregister(*child);
    // The entry is erased only when it points at this component, so a component whose name was
    // refused as a duplicate leaves the original owner's entry in place.
    if (auto it = byName_.find(component.Name()); it != byName_.end() && it->second == &component)
        byName_.erase(it);
}

TComponent* TForm::FindComponent(std::string_view name) const {
    // The form's own name is not in byName_, so it is matched here first.
    if (name == Name())
        return const_cast<TForm*>(this);
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

void TForm::SetWindowState(TWindowState state) {
    if (windowState_ == state)
        return;
    windowState_ = state;
    Notify(Prop::WindowState);
}

void TForm::BringToFront() {
    // The state first: a hidden window then appears restored, not minimized.
    SetWindowState(TWindowState::Normal);
    SetVisible(true);
    Notify(Prop::Foreground);
}

bool TForm::Close() {
    // The modal check comes before closed_, so a modal form never sets closed_ through Close.
    if (modal_)
        return EndModal(mrCancel);
    if (closed_)
        return true;
    if (OnCloseQuery && !OnCloseQuery())
        return false;
    closed_ = true;
    Notify(Prop::Closed);
    return true;
}

void TForm::BeginModal() {
    modal_ = true;
    modalResult_ = mrNone;
}

bool TForm::EndModal(TModalResult result) {
    if (!modal_)
        return false;
    modalResult_ = result;
    // The handler runs with modalResult_ already set to the requested result; a refusal resets it
    // to mrNone and leaves the run going.
    if (OnCloseQuery && !OnCloseQuery()) {
        modalResult_ = mrNone;
        return false;
    }
    modal_ = false;
    Fire(OnClose);
    return true;
}

void TForm::Realign(int clientWidth, int clientHeight) {
    // The form's rectangle is its client area at the origin, which the base layout then divides
    // among the children.
    SetRect({0, 0, clientWidth, clientHeight});
    TControl::Realign();
}

namespace {

// Walks owned components rather than visual controls, at any depth, so timers not placed on a
// control are rebound too.
void ForEachTimer(const TComponent& component, ITimers* timers) {
    for (const auto& child : component.Components()) {
        if (auto* timer = dynamic_cast<TTimer*>(child.get()))
            timer->Rebind(timers);
        ForEachTimer(*child, timers);
    }
}

} // namespace

void TForm::AttachTimers(ITimers* timers) {
    if (timers_ == timers)
        return;
    timers_ = timers;
    ForEachTimer(*this, timers);
}

void TForm::UserMinimized() {
    if (windowState_ == TWindowState::Minimized)
        return;
    // No Notify: the native window is already minimized, and OnMinimize fires only on an actual
    // change.
    windowState_ = TWindowState::Minimized;
    Fire(OnMinimize);
}

void TForm::UserRestored() {
    if (windowState_ == TWindowState::Normal)
        return;
    windowState_ = TWindowState::Normal;
    Fire(OnRestore);
}

} // namespace km::ui
