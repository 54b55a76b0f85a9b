#pragma once
// Visual components: caption, enabled and visible state, placement inside the parent, font.
//
// Coordinates are logical pixels (96 per inch); the adapter scales them to the monitor.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/toolkit/Component.h"

namespace km::ui {

struct TRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int Right() const { return Left + Width; }
    int Bottom() const { return Top + Height; }
    bool operator==(const TRect&) const = default;
};

struct TSpacing {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TSpacing&) const = default;
};

// Aligned controls are stacked against the edges of the parent's client area in the order top, bottom,
// left, right (each group in creation order); client-aligned controls fill what remains.
enum class TAlign { None, Top, Bottom, Left, Right, Client };

// A control that is not aligned keeps its Left and Top. Anchored to the right (bottom), its right
// (bottom) edge stays Margins.Right (Margins.Bottom) away from the parent's edge: anchored on both sides
// it stretches, otherwise it moves.
enum TAnchors : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };

// Colours are COLORREF-like values 0x00BBGGRR.
using TColor = std::uint32_t;
constexpr TColor clDefault = 0xFFFFFFFFu;
constexpr TColor Rgb(unsigned r, unsigned g, unsigned b) {
    return static_cast<TColor>(r | (g << 8) | (b << 16));
}
constexpr TColor clRed = Rgb(255, 0, 0);
constexpr TColor clLink = Rgb(0, 0, 204);

struct TFont {
    int Size = 0; // points; 0: the default GUI font's size
    bool Bold = false;
    bool FixedPitch = false;
    TColor Color = clDefault;
    bool operator==(const TFont&) const = default;
};

enum class TCursor { Default, Hand };

class TControl : public TComponent {
public:
    using TComponent::TComponent;

    TControl* Parent() const { return parent_; }
    // Visual children in creation order.
    const std::vector<TControl*>& Controls() const { return controls_; }

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    // True when this control and every parent are visible (a tab sheet only while it is the active page).
    bool Showing() const;

    const TRect& Bounds() const { return bounds_; }
    void SetBounds(int left, int top, int width, int height);
    void SetSize(int width, int height) { SetBounds(bounds_.Left, bounds_.Top, width, height); }
    void SetAlign(TAlign align);
    unsigned Anchors() const { return anchors_; }
    void SetAnchors(unsigned anchors);
    const TSpacing& Margins() const { return margins_; }
    void SetMargins(const TSpacing& margins);
    // Space kept free inside the control's edges for its children.
    const TSpacing& Padding() const { return padding_; }
    void SetPadding(const TSpacing& padding);
    // Where the last layout put the control, in its parent's client coordinates.
    const TRect& BoundsRect() const { return rect_; }

    const TFont& Font() const { return font_; }
    void SetFont(const TFont& font);
    void SetFontColor(TColor color);
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& hint);

    void SetFocus() { Notify(Prop::Focus); }

    // Free for the form's logic (a row number, for example).
    int Tag = 0;

    TNotifyEvent OnClick;
    // The user clicked the control.
    virtual void UserClick() { Fire(OnClick); }

    // Places the children inside this control's current rectangle, recursively.
    void Realign();

protected:
    void Adopted(TComponent& child) override;
    void Forgetting() override { controls_.clear(); }
    // False for controls whose children the native control places itself (tool bars).
    virtual bool LaysOutChildren() const { return true; }
    virtual bool ChildShowing(const TControl& child) const { return child.Visible(); }
    void SetRect(const TRect& rect) { rect_ = rect; }

private:
    friend class TForm;
    TControl* parent_ = nullptr;
    std::vector<TControl*> controls_;
    std::string caption_;
    std::string hint_;
    bool enabled_ = true;
    bool visible_ = true;
    TRect bounds_;
    TRect rect_;
    TAlign align_ = TAlign::None;
    unsigned anchors_ = akLeft | akTop;
    TSpacing margins_;
    TSpacing padding_;
    TFont font_;
    TCursor cursor_ = TCursor::Default;
};

} // namespace km::ui
