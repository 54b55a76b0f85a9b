#pragma once
// Shows a component-model form as a real top-level window: one native control per component, model
// changes mirrored into the controls, user actions routed back to the components.
#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

#include "ui/toolkit/Toolkit.h"
#include "win32/ui/WindowTimers.h"

namespace km::win32::ui {

class FormHost : private km::ui::IFormPeer {
public:
    // The message the notification-area icon sends to the form window (lParam: the mouse message).
    static constexpr UINT TrayCallbackMessage = WM_APP + 0x101;

    // Registers the window class named after the form's class name, creates the window (hidden until the
    // form is made visible) and every control, and gives the form this window's timers.
    // A dialog form (TForm::Dialog) gets a fixed frame and belongs to `owner`.
    explicit FormHost(km::ui::TForm& form, HWND owner = nullptr);
    ~FormHost() override;
    FormHost(const FormHost&) = delete;
    FormHost& operator=(const FormHost&) = delete;

    HWND Handle() const { return hwnd_; }
    km::ui::TForm& Form() const { return form_; }
    // The form window's timers (WM_TIMER), for the program's own use as well.
    km::ITimers& Timers() { return timers_; }
    // The native window of a component; null for components without one (actions, timers, tool buttons).
    HWND WindowOf(const km::ui::TComponent& component) const;

    // Called first for every message of the form window; returning true ends the message's handling
    // with `result`. Exceptions thrown here are caught like those of any handler.
    std::function<bool(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT& result)> OnMessage;
    // Whether destroying the window ends the message loop (the main window does).
    bool QuitOnDestroy = true;

private:
    struct Native {
        HWND Hwnd = nullptr;
        km::ui::TControl* Control = nullptr;
        RECT Applied{};
        int ScrollY = 0; // scrolled panels: how far the children are moved up, in pixels
    };

    // IFormPeer
    void Changed(km::ui::TComponent& component, const km::ui::Change& change) override;

    static LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
    static LRESULT CALLBACK ContainerProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
    bool HandleFormMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT& result);
    // Messages that controls send to their parent, whichever window that is.
    bool HandleControlMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT& result);
    bool HandleContainerMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, LRESULT& result);
    void HandleCommand(HWND control, WORD id, WORD code);
    bool HandleNotify(NMHDR& header, LRESULT& result);
    void HandleSize(WPARAM kind);

    // Creation (HostCreate.cpp).
    void CreateFormWindow();
    void CreateChildren(km::ui::TControl& parent, HWND parentHwnd);
    HWND CreateNative(km::ui::TControl& control, HWND parentHwnd);
    void InitToolBar(km::ui::TToolBar& bar, HWND hwnd);
    void InitListView(km::ui::TControl& control, HWND hwnd);

    // Mirroring (HostMirror.cpp).
    void Mirror(km::ui::TComponent& component, const km::ui::Change& change);
    void MirrorForm(const km::ui::Change& change);
    void MirrorItems(km::ui::TControl& control, HWND hwnd, const km::ui::Change& change);
    void MirrorListView(km::ui::TListView& view, HWND hwnd, const km::ui::Change& change);
    void MirrorGrid(km::ui::TStringGrid& grid, HWND hwnd, const km::ui::Change& change);
    void MirrorText(km::ui::TControl& control, HWND hwnd);
    void MirrorStyle(km::ui::TControl& control, HWND hwnd);
    void MirrorSelection(km::ui::TControl& control, HWND hwnd);
    void MirrorPages(km::ui::TPageControl& pages);
    void MirrorPanels(km::ui::TStatusBar& bar, HWND hwnd);
    void MirrorToolButton(km::ui::TToolButton& button);
    void MirrorTrayIcon(km::ui::TTrayIcon& tray, bool balloon);
    void MirrorAll(km::ui::TControl& control);
    // Controls added or freed after the window was made.
    void AddNative(km::ui::TControl& parent, int index);
    void FreeNatives(km::ui::TControl& parent);
    // Enter and Esc of a dialog: its default and cancel buttons.
    bool ClickDialogButton(WORD id);
    // Alt+letter of a tool button's caption ("&New"); true when one was clicked.
    bool ClickMnemonic(wchar_t key);
    static bool IsContainerKind(const km::ui::TControl& control);

    // Keyboard between controls and pages (HostKeys.cpp); true when the key was taken.
    bool Navigate(UINT key, HWND focus);
    void FocusControl(km::ui::TControl& control);
    // The component whose native window is `hwnd` or contains it (a combo box's edit).
    km::ui::TControl* OwnerControl(HWND hwnd) const;

    // Painting and layout (HostPaint.cpp).
    void Layout();
    void PlaceChildren(km::ui::TControl& parent);
    void UpdatePagePadding();
    void SizeAutoColumns(km::ui::TControl& control, HWND hwnd);
    // Scroll bar of a panel with AutoScroll, for the extent of its children.
    void UpdateScrollBar(km::ui::TControl& panel, Native& native);
    void Scroll(HWND hwnd, int code, int wheelDelta);
    int Scale(int logical) const { return MulDiv(logical, static_cast<int>(dpi_), 96); }
    int Unscale(int pixels) const { return MulDiv(pixels, 96, static_cast<int>(dpi_)); }
    HFONT FontFor(const km::ui::TFont& font);
    void ApplyFonts();
    void PaintContainer(HWND hwnd, km::ui::TControl& control);
    bool DrawItem(DRAWITEMSTRUCT& item);
    LRESULT ColorFor(UINT msg, HDC dc, HWND control);

    km::ui::TControl* ControlOf(HWND hwnd) const;

    km::ui::TForm& form_;
    HWND owner_ = nullptr;
    HWND hwnd_ = nullptr;
    UINT dpi_ = 96;
    WindowTimers timers_;
    std::unordered_map<const km::ui::TComponent*, Native> natives_;
    std::unordered_map<HWND, km::ui::TControl*> byHwnd_;
    std::unordered_map<int, km::ui::TToolButton*> toolCommands_;
    std::map<std::tuple<int, bool, bool>, HFONT> fonts_;
    HFONT guiFont_ = nullptr;
    std::unordered_map<const km::ui::TToolButton*, int> toolIds_;
    km::ui::TTrayIcon* tray_ = nullptr;
    int nextId_ = 1000;
    // While the host itself changes native controls, their notifications are not user actions.
    int applying_ = 0;
    bool layingOut_ = false;
    bool trayAdded_ = false;
    // The window shows the application title while minimized.
    bool applicationTitleShown_ = false;
    // The form is being told of a visibility that the window already has.
    bool syncingVisible_ = false;
    bool destroyed_ = false;
    HWND focusBeforeDeactivation_ = nullptr;
    UINT taskbarCreated_ = 0;
};

} // namespace km::win32::ui
