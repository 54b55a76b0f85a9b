#pragma once
// Page control with tab sheets, status bar, tool bar.
#include <string>
#include <vector>

#include "ui/toolkit/Control.h"

namespace km::ui {

class TAction;
class TTabSheet;

// Tabs over a stack of sheets; only the active sheet shows. The first sheet added becomes active.
// Padding is the area taken by the tabs and the border (the adapter sets it from the native control).
class TPageControl : public TControl {
public:
    static constexpr ComponentKind StaticKind = ComponentKind::PageControl;
    explicit TPageControl(std::string name);
    ComponentKind Kind() const override { return StaticKind; }

    int PageCount() const { return static_cast<int>(pages_.size()); }
    TTabSheet& Page(int index) const;
    int IndexOf(const TTabSheet& page) const;

    TTabSheet* ActivePage() const { return active_; }
    int ActivePageIndex() const { return active_ ? IndexOf(*active_) : -1; }
    // Runs the new page's OnShow, but not OnChange (that is for the user's choice).
    void SetActivePage(TTabSheet* page);
    void SetActivePageIndex(int index);

    // The user picked another tab: the page's OnShow, then OnChange.
    TNotifyEvent OnChange;
    void UserSelectPage(int index);

protected:
    void Adopted(TComponent& child) override;
    bool ChildShowing(const TControl& child) const override;

private:
    std::vector<TTabSheet*> pages_;
    TTabSheet* active_ = nullptr;
};

// A page of a page control; its caption is the tab's text.
class TTabSheet : public TControl {
public:
    static constexpr ComponentKind StaticKind = ComponentKind::TabSheet;
    explicit TTabSheet(std::string name);
    ComponentKind Kind() const override { return StaticKind; }

    TPageControl* PageControl() const { return dynamic_cast<TPageControl*>(Parent()); }
    int PageIndex() const { return PageControl() ? PageControl()->IndexOf(*this) : -1; }

    // The page became the active page (from code or from the user).
    TNotifyEvent OnShow;

private:
    friend class TPageControl;
    void Shown() { Fire(OnShow); }
};

struct TStatusPanel {
    std::string Text;
    int Width = 50;               // the last panel takes the rest of the bar
    TColor TextColor = clDefault; // drawn by the adapter itself when set
};

class TStatusBar : public TControl {
public:
    static constexpr ComponentKind StaticKind = ComponentKind::StatusBar;
    explicit TStatusBar(std::string name);
    ComponentKind Kind() const override { return StaticKind; }

    int AddPanel(int width);
    int PanelCount() const { return static_cast<int>(panels_.size()); }
    // An index outside the panels throws km::Error.
    const TStatusPanel& Panel(int index) const;
    void SetPanelText(int index, const std::string& text);
    void SetPanelTextColor(int index, TColor color);

private:
    TStatusPanel& At(int index);
    std::vector<TStatusPanel> panels_;
};

// A button of a tool bar, or a separator between buttons.
class TToolButton : public TControl {
public:
    static constexpr ComponentKind StaticKind = ComponentKind::ToolButton;
    using TControl::TControl;
    ComponentKind Kind() const override { return StaticKind; }

    bool Separator() const { return separator_; }
    TAction* Action() const { return action_; }
    void SetAction(TAction* action);
    void UserClick() override;

private:
    friend class TToolBar;
    bool separator_ = false;
    TAction* action_ = nullptr;
};

// A row of text buttons bound to actions, laid out by the native control.
class TToolBar : public TControl {
public:
    static constexpr ComponentKind StaticKind = ComponentKind::ToolBar;
    explicit TToolBar(std::string name);
    ComponentKind Kind() const override { return StaticKind; }

    TToolButton& AddButton(TAction& action, std::string name = {});
    TToolButton& AddSeparator();
    const std::vector<TToolButton*>& Buttons() const { return buttons_; }

protected:
    bool LaysOutChildren() const override { return false; }

private:
    std::vector<TToolButton*> buttons_;
};

} // namespace km::ui
