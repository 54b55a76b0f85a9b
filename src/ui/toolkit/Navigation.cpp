/*
 * Computes keyboard navigation for a form: the Tab order, the next and previous tab stop, moving
 * between radio choices, and the page control that page keys act on. The Tab order walks visual
 * children in reading order, rows by top and then left, skipping hidden or disabled controls with
 * everything inside them and recursing into containers other than tool bars. A radio group
 * contributes one stop, its entry, and a tool bar is a stop only when one of its buttons can be
 * pressed. Every function recomputes from BoundsRect, so results follow the last layout.
 */
#include "ui/toolkit/Navigation.h"

#include <algorithm>

namespace km::ui {

namespace {

// Controls whose tops lie closer than this share a row (a label or check box sits a few pixels lower
// than the edit beside it).
constexpr int kRowTolerance = 8;

// Other kinds are never stops themselves; their children are still searched by Collect.
bool IsTabStopKind(ComponentKind kind) {
    switch (kind) {
    case ComponentKind::Button:
    case ComponentKind::CheckBox:
    case ComponentKind::RadioButton:
    case ComponentKind::Edit:
    case ComponentKind::Memo:
    case ComponentKind::RichEdit:
    case ComponentKind::ListBox:
    case ComponentKind::ComboBox:
    case ComponentKind::ListView:
    case ComponentKind::StringGrid:
    case ComponentKind::PageControl:
    case ComponentKind::ToolBar:
        return true;
    default:
        return false;
    }
}

bool CanPressAButton(const TToolBar& bar) {
    // Separators and disabled buttons do not count, so a bar of only those is skipped by Tab.
    return std::any_of(bar.Buttons().begin(), bar.Buttons().end(),
                       [](const TToolButton* b) { return !b->Separator() && b->Enabled(); });
}

bool Reachable(const TControl& control) {
    return control.Showing() && control.Enabled();
}

// The choice of a radio group that Tab enters: the checked one, else the first reachable one.
const TRadioButton* GroupEntry(const TRadioButton& member) {
    const TRadioButton* first = nullptr;
    for (const TControl* sibling : member.Parent()->Controls()) {
        const auto* radio = dynamic_cast<const TRadioButton*>(sibling);
        if (radio == nullptr || !Reachable(*radio))
            continue;
        // The checked choice wins even when an unchecked reachable one comes before it.
        if (radio->Checked())
            return radio;
        if (first == nullptr)
            first = radio;
    }
    return first;
}

// A parent's children in reading order: by rows from the top, each row from the left.
std::vector<TControl*> ReadingOrder(const TControl& parent) {
    std::vector<TControl*> children = parent.Controls();
    std::stable_sort(children.begin(), children.end(), [](const TControl* a, const TControl* b) {
        return a->BoundsRect().Top < b->BoundsRect().Top;
    });
    // A row takes every following control whose top is within kRowTolerance of the row's first
    // control: tops 10, 14, 17 share a row, while 10, 16, 22 split, since 22 minus 10 is 12.
    for (std::size_t rowStart = 0; rowStart < children.size();) {
        std::size_t rowEnd = rowStart + 1;
        while (rowEnd < children.size() &&
               children[rowEnd]->BoundsRect().Top - children[rowStart]->BoundsRect().Top < kRowTolerance)
            ++rowEnd;
        // Stable sorts keep controls with equal tops or lefts in creation order.
        std::stable_sort(
            children.begin() + static_cast<std::ptrdiff_t>(rowStart),
            children.begin() + static_cast<std::ptrdiff_t>(rowEnd),
            [](const TControl* a, const TControl* b) { return a->BoundsRect().Left < b->BoundsRect().Left; });
        rowStart = rowEnd;
    }
    return children;
}

void Collect(const TControl& parent, std::vector<TControl*>& order) {
    // A tool bar's buttons are not stops; whether the bar itself is one is decided by its parent's
    // loop.
    if (parent.Kind() == ComponentKind::ToolBar)
        return;
    for (TControl* child : ReadingOrder(parent)) {
        if (!Reachable(*child))
            continue;
        bool stop = IsTabStopKind(child->Kind());
        // A radio button is a stop only as its group's entry.
        if (const auto* radio = dynamic_cast<const TRadioButton*>(child))
            stop = GroupEntry(*radio) == radio;
        else if (const auto* bar = dynamic_cast<const TToolBar*>(child))
            stop = CanPressAButton(*bar);
        if (stop)
            order.push_back(child);
        // The parent is pushed before its children, so a container stop precedes the stops inside
        // it.
        Collect(*child, order);
    }
}

} // namespace

std::vector<TControl*> TabOrder(const TForm& form) {
    std::vector<TControl*> order;
    Collect(form, order);
    return order;
}

TControl* NextTabStop(const TForm& form, const TControl* current, bool forward) {
    const std::vector<TControl*> order = TabOrder(form);
    if (order.empty())
        return nullptr;
    // The order holds only a group's entry, so any radio button is looked up through it.
    if (const auto* radio = dynamic_cast<const TRadioButton*>(current))
        current = GroupEntry(*radio);
    const auto found = std::find(order.begin(), order.end(), current);
    // When current is null or not a stop, forward starts at the first stop and backward at the
    // last.
    if (found == order.end())
        return forward ? order.front() : order.back();
    const auto index = static_cast<std::size_t>(found - order.begin());
    const std::size_t count = order.size();
    // Wraps around: from index 0 backward with four stops gives index 3.
    return order[forward ? (index + 1) % count : (index + count - 1) % count];
}

TRadioButton* NextRadioChoice(const TRadioButton& current, bool forward) {
    std::vector<TRadioButton*> group;
    // The current button is kept even when unreachable, so the find below always succeeds; a lone
    // button returns itself.
    for (TControl* sibling : ReadingOrder(*current.Parent()))
        if (auto* radio = dynamic_cast<TRadioButton*>(sibling);
            radio != nullptr && (radio == &current || Reachable(*radio)))
            group.push_back(radio);
    const auto found = std::find(group.begin(), group.end(), &current);
    const auto index = static_cast<std::size_t>(found - group.begin());
    const std::size_t count = group.size();
    return group[forward ? (index + 1) % count : (index + count - 1) % count];
}

TPageControl* PagesForKeys(const TForm& form, const TControl* focused) {
    // The nearest showing page control holding the focus wins.
    for (const TControl* c = focused; c != nullptr; c = c->Parent())
        if (c->Kind() == ComponentKind::PageControl && c->Showing())
            return const_cast<TPageControl*>(static_cast<const TPageControl*>(c));
    // Otherwise the first page control in Tab order, or null when there is none.
    for (TControl* c : TabOrder(form))
        if (c->Kind() == ComponentKind::PageControl)
            return static_cast<TPageControl*>(c);
    return nullptr;
}

int NextPageIndex(const TPageControl& pages, bool forward) {
    const int count = pages.PageCount();
    const int active = pages.ActivePageIndex();
    for (int step = 1; step < count; ++step) {
        // The double modulo keeps backward steps in range: active 0, three pages, one step back
        // gives 2.
        const int index = ((active + (forward ? step : -step)) % count + count) % count;
        if (pages.Page(index).Visible())
            return index;
    }
    // Hidden pages are skipped; -1 when no other page is visible or there is at most one page.
    return -1;
}

} // namespace km::ui
