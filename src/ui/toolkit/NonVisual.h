#pragma once
// Components without a window of their own: actions, timers and the notification-area icon.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/MessageQueue.h"
#include "ui/toolkit/Control.h"

namespace km::ui {

// A command shared by buttons and tool buttons: its caption, hint and enabled state show on every
// control linked to it, and clicking any of them executes it.
class TAction : public TComponent {
public:
    static constexpr ComponentKind StaticKind = ComponentKind::Action;
    using TComponent::TComponent;
    ComponentKind Kind() const override { return StaticKind; }

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    // "Short|Long": the part before the bar is the tool tip.
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& hint);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    TNotifyEvent OnExecute;
    // Runs OnExecute when the action is enabled; returns whether it ran.
    bool Execute();

    // Controls call these when they are bound to or released from the action.
    void Link(TControl& control);
    void Unlink(TControl& control);
    // Moves `client` from the action in `slot` to `next` (either may be null) and stores `next` there.
    static void Rebind(TAction*& slot, TAction* next, TControl& client);

private:
    std::string caption_;
    std::string hint_;
    bool enabled_ = true;
    std::vector<TControl*> clients_;
};

// A periodic timer on the form's ITimers port. It runs while Enabled, with a non-zero Interval, on a form
// that has timers attached; changing the interval restarts it.
class TTimer : public TComponent {
public:
    static constexpr ComponentKind StaticKind = ComponentKind::Timer;
    using TComponent::TComponent;
    ~TTimer() override;
    ComponentKind Kind() const override { return StaticKind; }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    std::uint32_t Interval() const { return interval_; }
    void SetInterval(std::uint32_t ms);
    // True while a timer of the port is running for this component.
    bool Running() const { return id_ != 0; }

    TNotifyEvent OnTimer;

    // The form moves the timer to another port (null: stop).
    void Rebind(ITimers* timers);

private:
    void Restart();
    void Stop();

    bool enabled_ = true;
    std::uint32_t interval_ = 1000;
    ITimers* port_ = nullptr;
    std::uint32_t id_ = 0;
};

// The program's icon in the notification area.
class TTrayIcon : public TComponent {
public:
    static constexpr ComponentKind StaticKind = ComponentKind::TrayIcon;
    using TComponent::TComponent;
    ComponentKind Kind() const override { return StaticKind; }

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& hint);

    // The icon beside the balloon's title; the shell shows none for a balloon without a title.
    enum class TBalloonFlags { None, Info, Warning, Error };
    std::string BalloonTitle;
    std::string BalloonHint;
    TBalloonFlags BalloonFlags = TBalloonFlags::None;
    std::uint32_t BalloonTimeout = 3000; // ms
    // Shows BalloonTitle and BalloonHint beside the icon (only while the icon is visible).
    void ShowBalloonHint();

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    void UserClick() { Fire(OnClick); }
    void UserDblClick() { Fire(OnDblClick); }

private:
    bool visible_ = false;
    std::string hint_;
};

} // namespace km::ui
