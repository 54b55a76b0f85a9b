/*
 * Keeps the page control's pages, the status bar's panels and the tool bar's buttons. Each keeps a
 * list of non-owning pointers or values beside the owned component tree. The page control fills
 * pages_ from Adopted as tab sheets are added, and the tool bar fills buttons_ in AddButton and
 * AddSeparator. Setters change state and then Notify the peer, and send nothing when the value is
 * unchanged.
 */
#include "ui/toolkit/Containers.h"

#include "base/Errors.h"
#include "ui/toolkit/NonVisual.h"

namespace km::ui {

TPageControl::TPageControl(std::string name) : TControl(std::move(name)) {
    SetPadding({4, 26, 4, 4});
}

void TPageControl::Adopted(TComponent& child) {
    TControl::Adopted(child);
    // Only tab sheets become pages; any other child control is kept but never shows, because
    // ChildShowing accepts only the active sheet.
    if (auto* page = dynamic_cast<TTabSheet*>(&child)) {
        pages_.push_back(page);
        // The first sheet becomes active quietly: no Notify and no OnShow.
        if (active_ == nullptr)
            active_ = page;
    }
}

bool TPageControl::ChildShowing(const TControl& child) const {
    // Realign and Showing both ask this, so sheets other than the active one take no space and
    // report not showing.
    return child.Visible() && &child == active_;
}

TTabSheet& TPageControl::Page(int index) const {
    if (index < 0 || index >= PageCount())
        throw Error("Page index out of bounds (" + std::to_string(index) + ")");
    return *pages_[static_cast<std::size_t>(index)];
}

int TPageControl::IndexOf(const TTabSheet& page) const {
    for (std::size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i] == &page)
            return static_cast<int>(i);
    return -1;
}

void TPageControl::SetActivePage(TTabSheet* page) {
    // The current page, or a sheet of another control, is ignored; nullptr is accepted, leaves no
    // page active and still notifies the peer.
    if (page == active_ || (page != nullptr && IndexOf(*page) < 0))
        return;
    active_ = page;
    Notify(Prop::ActivePage);
    if (active_ != nullptr)
        active_->Shown();
}

void TPageControl::SetActivePageIndex(int index) {
    // Unlike Page, an index out of range clears the active page instead of throwing: -1 or
    // PageCount() both give no page.
    SetActivePage(index >= 0 && index < PageCount() ? pages_[static_cast<std::size_t>(index)] : nullptr);
}

void TPageControl::UserSelectPage(int index) {
    // OnChange fires only on a real switch, after SetActivePageIndex has run the new page's
    // OnShow.
    if (index < 0 || index >= PageCount() || pages_[static_cast<std::size_t>(index)] == active_)
        return;
    SetActivePageIndex(index);
    Fire(OnChange);
}

TTabSheet::TTabSheet(std::string name) : TControl(std::move(name)) {
    SetAlign(TAlign::Client);
}

TStatusBar::TStatusBar(std::string name) : TControl(std::move(name)) {
    SetAlign(TAlign::Bottom);
    SetSize(0, 22);
}

int TStatusBar::AddPanel(int width) {
    panels_.push_back(TStatusPanel{{}, width, clDefault});
    Notify(Prop::Panels);
    // The new panel's index: the first AddPanel returns 0.
    return PanelCount() - 1;
}

const TStatusPanel& TStatusBar::Panel(int index) const {
    if (index < 0 || index >= PanelCount())
        throw Error("Status panel index out of bounds (" + std::to_string(index) + ")");
    return panels_[static_cast<std::size_t>(index)];
}

TStatusPanel& TStatusBar::At(int index) {
    // Shares Panel's bounds check; the cast only removes the const that Panel added, since panels_
    // is not const in this method.
    return const_cast<TStatusPanel&>(Panel(index));
}

void TStatusBar::SetPanelText(int index, const std::string& text) {
    TStatusPanel& panel = At(index);
    if (panel.Text == text)
        return;
    panel.Text = text;
    Notify(Prop::Panels, index);
}

void TStatusBar::SetPanelTextColor(int index, TColor color) {
    TStatusPanel& panel = At(index);
    if (panel.TextColor == color)
        return;
    panel.TextColor = color;
    Notify(Prop::Panels, index);
}

void TToolButton::SetAction(TAction* action) {
    TAction::Rebind(action_, action, *this);
}

void TToolButton::UserClick() {
    // A bound action takes the place of OnClick; the two never both run.
    if (action_ != nullptr)
        action_->Execute();
    else
        Fire(OnClick);
}

TToolBar::TToolBar(std::string name) : TControl(std::move(name)) {
    SetAlign(TAlign::Top);
    SetSize(0, 26);
}

TToolButton& TToolBar::AddButton(TAction& action, std::string name) {
    auto& button = Add<TToolButton>(std::move(name));
    button.SetAction(&action);
    buttons_.push_back(&button);
    return button;
}

TToolButton& TToolBar::AddSeparator() {
    // An empty name: separators cannot be looked up by name.
    auto& button = Add<TToolButton>({});
    button.separator_ = true;
    buttons_.push_back(&button);
    return button;
}

} // namespace km::ui
