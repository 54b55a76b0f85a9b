/*
 * Stores each control's properties, notifying the peer only on real changes, and computes layout.
 * Adopted links child controls to their parent in insertion order, and Showing walks up through
 * the parents. Realign works inside the padded area: top, bottom, left and right aligned children,
 * in that pass order and then in insertion order, each take a strip off the remaining area.
 * Client-aligned children then fill what is left and unaligned ones follow their anchors, and each
 * child then lays out its own children.
 */
#include "ui/toolkit/Control.h"

#include <algorithm>

namespace km::ui {

void TControl::Adopted(TComponent& child) {
    // Only controls get a parent and a place in controls_; other components are owned but take no
    // part in layout or Showing.
    if (auto* control = dynamic_cast<TControl*>(&child)) {
        control->parent_ = this;
        controls_.push_back(control);
        // The position among the controls: the third child control gives 2.
        Notify(Prop::ChildAdded, static_cast<int>(controls_.size() - 1));
    }
}

void TControl::SetCaption(const std::string& caption) {
    if (caption_ == caption)
        return;
    caption_ = caption;
    Notify(Prop::Caption);
}

void TControl::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    Notify(Prop::Enabled);
}

void TControl::SetVisible(bool visible) {
    if (visible_ == visible)
        return;
    visible_ = visible;
    Notify(Prop::Visible);
}

bool TControl::Showing() const {
    if (!visible_)
        return false;
    // A visible control on an inactive tab sheet is not showing, because the page control's
    // ChildShowing refuses its sheet.
    return parent_ == nullptr || (parent_->ChildShowing(*this) && parent_->Showing());
}

void TControl::SetBounds(int left, int top, int width, int height) {
    // Negative sizes become 0: width -5 gives 0.
    const TRect bounds{left, top, std::max(width, 0), std::max(height, 0)};
    if (bounds_ == bounds)
        return;
    bounds_ = bounds;
    // rect_ is the laid-out rectangle; bounds_ keeps the requested one, which Realign reads for
    // sizes and anchors.
    rect_ = bounds;
    Notify(Prop::Layout);
}

void TControl::SetAlign(TAlign align) {
    if (align_ == align)
        return;
    align_ = align;
    Notify(Prop::Layout);
}

void TControl::SetAnchors(unsigned anchors) {
    if (anchors_ == anchors)
        return;
    anchors_ = anchors;
    Notify(Prop::Layout);
}

void TControl::SetMargins(const TSpacing& margins) {
    if (margins_ == margins)
        return;
    margins_ = margins;
    Notify(Prop::Layout);
}

void TControl::SetPadding(const TSpacing& padding) {
    if (padding_ == padding)
        return;
    padding_ = padding;
    Notify(Prop::Layout);
}

void TControl::SetFont(const TFont& font) {
    if (font_ == font)
        return;
    font_ = font;
    Notify(Prop::Font);
}

void TControl::SetFontColor(TColor color) {
    TFont font = font_;
    font.Color = color;
    SetFont(font);
}

void TControl::SetCursor(TCursor cursor) {
    if (cursor_ == cursor)
        return;
    cursor_ = cursor;
    Notify(Prop::Cursor);
}

void TControl::SetHint(const std::string& hint) {
    if (hint_ == hint)
        return;
    hint_ = hint;
    Notify(Prop::Hint);
}

namespace {

int Clamp0(int v) {
    return std::max(v, 0);
}

// A control that is not aligned: its own position, stretched or moved by its right and bottom anchors.
TRect Anchored(const TControl& c, int parentWidth, int parentHeight) {
    const TRect& b = c.Bounds();
    const TSpacing& m = c.Margins();
    const unsigned a = c.Anchors();
    TRect r = b;
    // Right anchor alone moves the control; with left as well it stretches. With parent width 300
    // and right margin 8: left 10 gives width 282; width 100 gives left 192.
    if (a & akRight) {
        if (a & akLeft)
            r.Width = Clamp0(parentWidth - m.Right - b.Left);
        else
            r.Left = parentWidth - m.Right - b.Width;
    }
    if (a & akBottom) {
        if (a & akTop)
            r.Height = Clamp0(parentHeight - m.Bottom - b.Top);
        else
            r.Top = parentHeight - m.Bottom - b.Height;
    }
    return r;
}

} // namespace

void TControl::Realign() {
    // A control whose native control lays out its children stops here, and its children are not
    // realigned from here.
    if (!LaysOutChildren())
        return;
    // A 400x300 page control with padding {4,26,4,4} starts with an area at (4,26) of 392x270.
    TRect area{padding_.Left, padding_.Top, Clamp0(rect_.Width - padding_.Left - padding_.Right),
               Clamp0(rect_.Height - padding_.Top - padding_.Bottom)};
    // The pass order gives top and bottom strips the full width, and left and right strips only
    // the height left between them.
    for (TAlign pass : {TAlign::Top, TAlign::Bottom, TAlign::Left, TAlign::Right}) {
        for (TControl* c : controls_) {
            // Hidden children and inactive sheets take no space.
            if (c->align_ != pass || !ChildShowing(*c))
                continue;
            const TSpacing& m = c->margins_;
            const TRect& b = c->bounds_;
            const int across = Clamp0(area.Width - m.Left - m.Right);
            const int down = Clamp0(area.Height - m.Top - m.Bottom);
            switch (pass) {
            case TAlign::Top:
                c->rect_ = {area.Left + m.Left, area.Top + m.Top, across, b.Height};
                // A 26-high top strip with no margins moves the area from top 26, height 270 to
                // top 52, height 244.
                area.Top += m.Top + b.Height + m.Bottom;
                area.Height = Clamp0(area.Height - m.Top - b.Height - m.Bottom);
                break;
            case TAlign::Bottom:
                c->rect_ = {area.Left + m.Left, area.Bottom() - m.Bottom - b.Height, across, b.Height};
                // Only Height shrinks, since Top stays where the top-aligned children left it.
                area.Height = Clamp0(area.Height - m.Top - b.Height - m.Bottom);
                break;
            case TAlign::Left:
                c->rect_ = {area.Left + m.Left, area.Top + m.Top, b.Width, down};
                area.Left += m.Left + b.Width + m.Right;
                area.Width = Clamp0(area.Width - m.Left - b.Width - m.Right);
                break;
            default:
                c->rect_ = {area.Right() - m.Right - b.Width, area.Top + m.Top, b.Width, down};
                area.Width = Clamp0(area.Width - m.Left - b.Width - m.Right);
                break;
            }
        }
    }
    // No showing check here: client and unaligned children get a rectangle even when hidden, and
    // every child control is realigned.
    for (TControl* c : controls_) {
        const TSpacing& m = c->margins_;
        // Several client children all receive the same remaining area.
        if (c->align_ == TAlign::Client)
            c->rect_ = {area.Left + m.Left, area.Top + m.Top, Clamp0(area.Width - m.Left - m.Right),
                        Clamp0(area.Height - m.Top - m.Bottom)};
        else if (c->align_ == TAlign::None)
            c->rect_ = Anchored(*c, rect_.Width, rect_.Height);
        // Runs after the child's rect_ is set, so its own children lay out within its new size.
        c->Realign();
    }
}

} // namespace km::ui
