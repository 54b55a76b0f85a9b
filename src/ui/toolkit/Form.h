#pragma once
// The root of a component tree: a top-level window.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/Errors.h"
#include "platform/MessageQueue.h"
#include "ui/toolkit/Control.h"

namespace km::ui {

enum class TWindowState { Normal, Minimized };

// The class name of a component type, for messages.
template <class T>
std::string_view TypeName() {
    if constexpr (requires { T::StaticKind; })
        return KindName(T::StaticKind);
    else if constexpr (std::is_same_v<T, TControl>)
        return "TControl";
    else
        return "TComponent";
}

class TForm : public TControl {
public:
    static constexpr ComponentKind StaticKind = ComponentKind::Form;
    // `className` names the window class of the native window ("TKeymeshForm").
    explicit TForm(std::string name, std::string className = {});
    ~TForm() override;
    ComponentKind Kind() const override { return StaticKind; }

    const std::string& ClassName() const { return className_; }

    // The component of that name and kind; throws km::Error when there is none or it is of another kind.
    template <class T>
    T& Get(std::string_view name) const {
        TComponent* found = FindComponent(name);
        if (found == nullptr)
            throw Error("Component " + std::string(name) + " not found");
        T* typed = dynamic_cast<T*>(found);
        if (typed == nullptr)
            throw Error("Component " + std::string(name) + " is a " + std::string(KindName(found->Kind())) +
                        ", not a " + std::string(TypeName<T>()));
        return *typed;
    }
    // The component of that name and kind, or null.
    template <class T>
    T* Find(std::string_view name) const {
        return dynamic_cast<T*>(FindComponent(name));
    }
    TComponent* FindComponent(std::string_view name) const;

    // A form starts hidden: showing it is the program's decision.
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    TWindowState WindowState() const { return windowState_; }
    void SetWindowState(TWindowState state);
    // Shows the window, restores it from the task bar and makes it the foreground window.
    void BringToFront();

    // Asks OnCloseQuery; when it agrees, the form is closed and the peer destroys the window. Returns
    // whether it closed.
    bool Close();
    bool Closed() const { return closed_; }

    // Size of the client area in logical pixels, as the last layout saw it.
    int ClientWidth() const { return BoundsRect().Width; }
    int ClientHeight() const { return BoundsRect().Height; }
    // Lays out every control for a client area of this size.
    void Realign(int clientWidth, int clientHeight);
    using TControl::Realign;

    // The user minimized the window. Runs after the window has been minimized.
    TNotifyEvent OnMinimize;
    // The user restored the window from minimized.
    TNotifyEvent OnRestore;
    // Asked before closing; false keeps the form open. Without a handler the form closes.
    std::function<bool()> OnCloseQuery;
    // The window is being destroyed (after a close).
    TNotifyEvent OnDestroy;

    // Peer side.
    void AttachPeer(IFormPeer* peer) { peer_ = peer; }
    IFormPeer* Peer() const { return peer_; }
    // The timers that TTimer components run on; running timers move to the new port.
    void AttachTimers(ITimers* timers);
    ITimers* Timers() const { return timers_; }
    void UserMinimized();
    void UserRestored();
    // The user asked to close the window (close box, Alt+F4, system menu).
    bool UserClose() { return Close(); }
    void UserDestroyed() { Fire(OnDestroy); }

private:
    friend class TComponent;
    void Register(TComponent& component);

    std::string className_;
    std::map<std::string, TComponent*, std::less<>> byName_;
    IFormPeer* peer_ = nullptr;
    ITimers* timers_ = nullptr;
    TWindowState windowState_ = TWindowState::Normal;
    bool closed_ = false;
};

} // namespace km::ui
