/*
 * Setters of actions, timers and the tray icon return early on an unchanged value; otherwise they
 * store it and notify the peer. An action also copies caption, hint and enabled state onto every
 * control in its client list. A timer keeps the port it runs on and the id of its running timer,
 * and every change goes through Restart, which stops the old timer before it may start a new one.
 * So a component has at most one live timer id.
 */
#include "ui/toolkit/NonVisual.h"

#include <algorithm>

#include "ui/toolkit/Form.h"

namespace km::ui {

void TAction::SetCaption(const std::string& caption) {
    if (caption_ == caption)
        return;
    caption_ = caption;
    Notify(Prop::Caption);
    // Runs after Notify, so the action's peer hears of the change before any linked control does.
    for (TControl* client : clients_)
        client->SetCaption(caption);
}

void TAction::SetHint(const std::string& hint) {
    if (hint_ == hint)
        return;
    hint_ = hint;
    Notify(Prop::Hint);
    for (TControl* client : clients_)
        client->SetHint(hint);
}

void TAction::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    Notify(Prop::Enabled);
    for (TControl* client : clients_)
        client->SetEnabled(enabled);
}

// Returns false without running anything when the action is disabled or has no OnExecute handler.
bool TAction::Execute() {
    if (!enabled_ || !OnExecute)
        return false;
    OnExecute();
    return true;
}

void TAction::Link(TControl& control) {
    // Linking twice keeps a single entry, but the action's current state is still copied onto the
    // control again below.
    if (std::find(clients_.begin(), clients_.end(), &control) == clients_.end())
        clients_.push_back(&control);
    control.SetCaption(caption_);
    control.SetHint(hint_);
    control.SetEnabled(enabled_);
}

void TAction::Unlink(TControl& control) {
    clients_.erase(std::remove(clients_.begin(), clients_.end(), &control), clients_.end());
}

// Same action: nothing happens. Otherwise the client leaves the old action's list and joins the
// new one, taking on its caption, hint and enabled state.
void TAction::Rebind(TAction*& slot, TAction* next, TControl& client) {
    if (slot == next)
        return;
    if (slot != nullptr)
        slot->Unlink(client);
    slot = next;
    if (slot != nullptr)
        slot->Link(client);
}

TTimer::~TTimer() {
    Stop();
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    Restart();
}

void TTimer::SetInterval(std::uint32_t ms) {
    if (interval_ == ms)
        return;
    interval_ = ms;
    Restart();
}

void TTimer::Rebind(ITimers* timers) {
    Stop();
    port_ = timers;
    Restart();
}

void TTimer::Stop() {
    // An id of 0 means no timer is running. The id is cleared even when there is no port to stop
    // it on.
    if (id_ != 0 && port_ != nullptr)
        port_->StopTimer(id_);
    id_ = 0;
}

void TTimer::Restart() {
    Stop();
    // A timer created after the form got its timers has not been bound yet.
    if (port_ == nullptr && Form() != nullptr)
        port_ = Form()->Timers();
    // A disabled timer or an interval of 0 leaves id_ at 0, so Running() is false. The callback
    // captures this, and the destructor's Stop ends it.
    if (enabled_ && interval_ > 0 && port_ != nullptr)
        id_ = port_->StartTimer(interval_, [this] { Fire(OnTimer); });
}

void TTrayIcon::SetVisible(bool visible) {
    if (visible_ == visible)
        return;
    visible_ = visible;
    Notify(Prop::TrayIcon);
}

void TTrayIcon::SetHint(const std::string& hint) {
    if (hint_ == hint)
        return;
    hint_ = hint;
    Notify(Prop::TrayIcon);
}

void TTrayIcon::ShowBalloonHint() {
    // While the icon is hidden, the call does nothing.
    if (visible_)
        Notify(Prop::Balloon);
}

} // namespace km::ui
