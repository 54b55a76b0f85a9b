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

// The result with which a modal form closed; mrNone while it is open.
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5 };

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
    // A modal form is not closed but ends its modal run with mrCancel.
    bool Close();
    bool Closed() const { return closed_; }

    // Modal runs (the host shows the form and pumps messages until the run ends). A dialog form has a
    // fixed frame and belongs to the main window.
    bool Dialog() const { return dialog_; }
    void SetDialog(bool dialog) { dialog_ = dialog; }
    bool Modal() const { return modal_; }
    TModalResult ModalResult() const { return modalResult_; }
    void BeginModal();
    // Ends the modal run with `result` unless OnCloseQuery refuses (it can read ModalResult() to see
    // the result asked for); then runs OnClose. Returns whether the run ended.
    bool EndModal(TModalResult result);

    // Size of the client area in logical pixels, as the last layout saw it.
    int ClientWidth() const { return BoundsRect().Width; }
    int ClientHeight() const { return BoundsRect().Height; }
    // Lays out every control for a client area of this size.
    void Realign(int clientWidth, int clientHeight);
    // The smallest client area the user can size the window to (logical pixels): what the pages need.
    TRect MinimumClientSize() const { return minimumClient_; }
    void SetMinimumClientSize(int width, int height) { minimumClient_ = {0, 0, width, height}; }
    using TControl::Realign;

    // The user minimized the window. Runs after the window has been minimized.
    TNotifyEvent OnMinimize;
    // The user restored the window from minimized.
    TNotifyEvent OnRestore;
    // Asked before closing; false keeps the form open. Without a handler the form closes.
    std::function<bool()> OnCloseQuery;
    // The window is being destroyed (after a close).
    TNotifyEvent OnDestroy;
    // A modal run ended (with either result), before the host's modal call returns.
    TNotifyEvent OnClose;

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
    // Forgets the names of a component and everything it owns.
    void Unregister(const TComponent& component);

    std::string className_;
    TRect minimumClient_{0, 0, 0, 0};
    std::map<std::string, TComponent*, std::less<>> byName_;
    IFormPeer* peer_ = nullptr;
    ITimers* timers_ = nullptr;
    TWindowState windowState_ = TWindowState::Normal;
    bool closed_ = false;
    bool dialog_ = false;
    bool modal_ = false;
    TModalResult modalResult_ = mrNone;
};

} // namespace km::ui
