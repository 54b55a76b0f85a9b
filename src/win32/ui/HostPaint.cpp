// Layout in monitor pixels, fonts, and what the host draws itself.
#include <windows.h>

#include <algorithm>
#include <commctrl.h>
#include <shellapi.h>

#include "win32/ui/FormHost.h"
#include "win32/ui/HostDefs.h"
#include "win32/ui/WideText.h"

namespace km::win32::ui {

using namespace km::ui;
using namespace detail;

namespace {

// A drop-down combo box's window includes its list.
constexpr int kDropDownHeight = 240;

// Compares all four edges, so PlaceChildren can skip SetWindowPos when a control's rectangle has
// not changed.
bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Depth first: a parent is visited before its children, and each child's whole subtree before its
// next sibling.
void ForEachControl(TControl& parent, const std::function<void(TControl&)>& visit) {
    for (TControl* child : parent.Controls()) {
        visit(*child);
        ForEachControl(*child, visit);
    }
}

} // namespace

// Returns at once when there is no window, when a layout is already running, or when the window is
// minimized. The form realigns in unscaled units, then PlaceChildren moves the native windows to
// match.
void FormHost::Layout() {
    if (hwnd_ == nullptr || layingOut_ || IsIconic(hwnd_))
        return;
    RECT client{};
    GetClientRect(hwnd_, &client);
    // A window with no client area is not laid out, so the form keeps its last bounds.
    if (client.right <= 0 || client.bottom <= 0)
        return;
    layingOut_ = true;
    // The client size is unscaled for Realign; PlaceChildren scales each control's bounds back to
    // pixels.
    form_.Realign(Unscale(client.right), Unscale(client.bottom));
    PlaceChildren(form_);
    layingOut_ = false;
}

void FormHost::PlaceChildren(TControl& parent) {
    // A toolbar's children are not placed here, and the recursion stops at the toolbar.
    if (parent.Kind() == ComponentKind::ToolBar)
        return;
    int scrollY = 0;
    // Only an auto-scrolling panel with a native window shifts its children. Its scroll bar is
    // updated first, so ScrollY is clamped to the current extent before it is used.
    if (auto own = natives_.find(&parent); own != natives_.end() && parent.Kind() == ComponentKind::Panel &&
                                           static_cast<TPanel&>(parent).AutoScroll()) {
        UpdateScrollBar(parent, own->second);
        scrollY = own->second.ScrollY;
    }
    for (TControl* child : parent.Controls()) {
        auto it = natives_.find(child);
        // A control without a native window is skipped together with its whole subtree.
        if (it == natives_.end())
            continue;
        const TRect& r = child->BoundsRect();
        // Scaled bounds are moved up by the panel's scroll offset: a child whose scaled top is
        // 300, in a panel scrolled by 100, is placed at 200.
        RECT target{Scale(r.Left), Scale(r.Top) - scrollY, Scale(r.Right()), Scale(r.Bottom()) - scrollY};
        if (child->Kind() == ComponentKind::ComboBox)
            target.bottom += Scale(kDropDownHeight);
        // Applied holds the last rectangle sent to the window. Comparing against it avoids moving
        // the window and resizing list columns when a pass changes nothing.
        if (!SameRect(target, it->second.Applied)) {
            it->second.Applied = target;
            SetWindowPos(it->second.Hwnd, nullptr, target.left, target.top, target.right - target.left,
                         target.bottom - target.top, SWP_NOZORDER | SWP_NOACTIVATE);
            // The auto-sized column's width depends on the list's new width, so it is set after
            // the move.
            SizeAutoColumns(*child, it->second.Hwnd);
        }
        // Recurses even when this child did not move, because its own children may have.
        PlaceChildren(*child);
    }
}

void FormHost::UpdateScrollBar(TControl& panel, Native& native) {
    int extent = 0;
    for (TControl* child : panel.Controls())
        extent = std::max(extent, Scale(child->BoundsRect().Bottom() + 5));
    RECT client{};
    GetClientRect(native.Hwnd, &client);
    const int page = client.bottom - client.top;
    // The offset stays within 0 to extent minus page: with extent 800 and page 500 it is kept
    // within 0..300, and when the content fits it becomes 0.
    native.ScrollY = std::clamp(native.ScrollY, 0, std::max(0, extent - page));
    // A range of 0..extent-1 with a page of the client height lets the thumb show the visible
    // share; max(0, ...) covers an empty panel.
    SCROLLINFO info{sizeof(info),
                    SIF_RANGE | SIF_PAGE | SIF_POS,
                    0,
                    std::max(0, extent - 1),
                    static_cast<UINT>(std::max(0, page)),
                    native.ScrollY,
                    0};
    SetScrollInfo(native.Hwnd, SB_VERT, &info, TRUE);
}

// code is a scroll-bar request, or -1 for the mouse wheel with wheelDelta. The new offset is not
// clamped here: for an auto-scrolling panel, PlaceChildren passes it through UpdateScrollBar,
// which clamps it before the children move.
void FormHost::Scroll(HWND hwnd, int code, int wheelDelta) {
    TControl* panel = ControlOf(hwnd);
    auto it = panel ? natives_.find(panel) : natives_.end();
    if (it == natives_.end())
        return;
    SCROLLINFO info{sizeof(info), SIF_ALL, 0, 0, 0, 0, 0};
    // Supplies the page size and the live thumb position for dragging.
    GetScrollInfo(hwnd, SB_VERT, &info);
    const int line = Scale(25);
    int y = it->second.ScrollY;
    switch (code) {
    case SB_LINEUP:
        y -= line;
        break;
    case SB_LINEDOWN:
        y += line;
        break;
    case SB_PAGEUP:
        y -= static_cast<int>(info.nPage);
        break;
    case SB_PAGEDOWN:
        y += static_cast<int>(info.nPage);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        y = info.nTrackPos;
        break;
    case SB_TOP:
        y = 0;
        break;
    case SB_BOTTOM:
        // nMax is extent-1; the clamp brings the offset back to extent minus page.
        y = info.nMax;
        break;
    case -1: // wheel: three rows a notch
        // One notch forward (wheelDelta equal to WHEEL_DELTA) lowers the offset by three lines; a
        // backward notch raises it.
        y -= wheelDelta * 3 * line / WHEEL_DELTA;
        break;
    default:
        return;
    }
    if (y == it->second.ScrollY)
        return;
    it->second.ScrollY = y;
    PlaceChildren(*panel);
    // Erasing is needed because the moved children uncover background.
    InvalidateRect(hwnd, nullptr, TRUE);
}

// The tabs' room comes from the native tab control, for the current font and monitor.
void FormHost::UpdatePagePadding() {
    const bool wasLayingOut = layingOut_;
    // layingOut_ is held for the pass, so Layout returns at once if it is reached meanwhile. It is
    // then restored rather than cleared, so this can also run inside a layout.
    layingOut_ = true;
    ForEachControl(form_, [this](TControl& control) {
        if (control.Kind() != ComponentKind::PageControl)
            return;
        // A fixed probe rectangle is shrunk to the tab control's display area. If it comes back as
        // {4, 28, 396, 296}, the padding is 4, 28, 4 and 4 pixels, each unscaled.
        const int width = Scale(400);
        const int height = Scale(300);
        RECT display{0, 0, width, height};
        // at throws if a page control has no native window.
        TabCtrl_AdjustRect(natives_.at(&control).Hwnd, FALSE, &display);
        control.SetPadding({Unscale(display.left), Unscale(display.top), Unscale(width - display.right),
                            Unscale(height - display.bottom)});
    });
    layingOut_ = wasLayingOut;
}

void FormHost::SizeAutoColumns(TControl& control, HWND hwnd) {
    if (control.Kind() != ComponentKind::ListView)
        return;
    auto& view = static_cast<TListView&>(control);
    // Only the last column can take the rest of the width.
    const int last = view.ColumnCount() - 1;
    // With no columns, last is -1 and nothing is resized.
    if (last >= 0 && view.Column(last).AutoSize)
        ListView_SetColumnWidth(hwnd, last, LVSCW_AUTOSIZE_USEHEADER);
}

// Fonts are cached by size, bold and fixed pitch; color is not part of the key, since it is set on
// the device context. Cached fonts are deleted by ApplyFonts.
HFONT FormHost::FontFor(const TFont& font) {
    const auto key = std::make_tuple(font.Size, font.Bold, font.FixedPitch);
    if (auto it = fonts_.find(key); it != fonts_.end())
        return it->second;
    LOGFONTW face{};
    // Starts from the attributes of the stock GUI font.
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(face), &face);
    // The stock font is sized for 96 dots per inch.
    face.lfHeight = MulDiv(face.lfHeight, static_cast<int>(dpi_), 96);
    if (font.FixedPitch) {
        lstrcpynW(face.lfFaceName, L"Courier New", LF_FACESIZE);
        face.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        // Sizes are in points; a negative height selects by character height. Ten points at 96 dpi
        // gives -MulDiv(10, 96, 72) = -13.
        face.lfHeight = -MulDiv(font.Size > 0 ? font.Size : 10, static_cast<int>(dpi_), 72);
    } else if (font.Size > 0) {
        face.lfHeight = -MulDiv(font.Size, static_cast<int>(dpi_), 72);
    }
    if (font.Bold)
        face.lfWeight = FW_BOLD;
    HFONT created = CreateFontIndirectW(&face);
    if (created == nullptr)
        return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    fonts_[key] = created;
    return created;
}

void FormHost::ApplyFonts() {
    // The old cache is set aside, so every control gets a newly created font for the current dpi_.
    // The old fonts are deleted only after no control uses them; clear puts the moved-from map
    // into a known empty state.
    auto old = std::move(fonts_);
    fonts_.clear();
    for (auto& [component, native] : natives_)
        SendMessageW(native.Hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(native.Control->Font())),
                     TRUE);
    for (const auto& [key, font] : old)
        DeleteObject(font);
}

// Only group boxes and panels are drawn. Other kinds still get BeginPaint and EndPaint, which
// validate the update region.
void FormHost::PaintContainer(HWND hwnd, TControl& control) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    RECT client;
    GetClientRect(hwnd, &client);
    HGDIOBJ oldFont = SelectObject(dc, FontFor(control.Font()));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    SetTextColor(dc, control.Font().Color != clDefault
                         ? control.Font().Color
                         : GetSysColor(control.Enabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    const std::wstring caption = Utf8ToWide(control.Caption());
    if (control.Kind() == ComponentKind::GroupBox) {
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        RECT frame = client;
        // The frame starts half a line down, so its top edge runs through the middle of the
        // caption.
        frame.top += metrics.tmHeight / 2;
        DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
        if (!caption.empty()) {
            RECT text{Scale(6), 0, client.right - Scale(6), metrics.tmHeight};
            // The opaque button-face background hides the frame line behind the caption.
            SetBkMode(dc, OPAQUE);
            DrawTextW(dc, caption.c_str(), -1, &text, DT_SINGLELINE | DT_LEFT | DT_TOP);
        }
    } else if (control.Kind() == ComponentKind::Panel) {
        if (static_cast<TPanel&>(control).Bevel())
            DrawEdge(dc, &client, EDGE_RAISED, BF_RECT);
        if (!caption.empty()) {
            SetBkMode(dc, TRANSPARENT);
            RECT text = client;
            InflateRect(&text, -Scale(4), -Scale(4));
            DrawTextW(dc, caption.c_str(), -1, &text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        }
    }
    // The font is deselected before EndPaint; it belongs to the cache and is not deleted here.
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &paint);
}

// Returns false for items this host does not draw, leaving them to the caller.
bool FormHost::DrawItem(DRAWITEMSTRUCT& item) {
    TControl* control = ControlOf(item.hwndItem);
    if (control == nullptr)
        return false;
    HDC dc = item.hDC;
    RECT area = item.rcItem;
    if (control->Kind() == ComponentKind::StatusBar) {
        auto& bar = static_cast<TStatusBar&>(*control);
        // itemID is the panel index; one past the panels is not drawn.
        if (item.itemID >= static_cast<UINT>(bar.PanelCount()))
            return false;
        const TStatusPanel& panel = bar.Panel(static_cast<int>(item.itemID));
        FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, panel.TextColor != clDefault ? panel.TextColor : GetSysColor(COLOR_BTNTEXT));
        area.left += Scale(2);
        const std::wstring text = Utf8ToWide(panel.Text);
        DrawTextW(dc, text.c_str(), -1, &area, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        return true;
    }
    if (control->Kind() != ComponentKind::Image)
        return false;
    FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
    const TPicture picture = static_cast<TImage&>(*control).Picture();
    if (picture == TPicture::None)
        return true;
    // The picture is square, with its side the smaller of width and height, drawn from the
    // top-left corner.
    const int size = std::min(area.right - area.left, area.bottom - area.top);
    if (picture == TPicture::ApplicationIcon) {
        DrawIconEx(dc, area.left, area.top, ApplicationIcon(size), size, size, 0, nullptr, DI_NORMAL);
        return true;
    }
    // A green disc with a tick, or a red disc with a cross.
    const int x = area.left;
    const int y = area.top;
    HBRUSH fill = CreateSolidBrush(picture == TPicture::Ok ? RGB(0, 150, 0) : RGB(210, 0, 0));
    HGDIOBJ oldBrush = SelectObject(dc, fill);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    Ellipse(dc, x, y, x + size, y + size);
    // The pen width is an eighth of the side, but at least 2: a 48-pixel side gives 6.
    HPEN mark = CreatePen(PS_SOLID, std::max(2, size / 8), RGB(255, 255, 255));
    SelectObject(dc, mark);
    // Converts thousandths of the side to pixels: with a side of 40, at(250) is 10.
    const auto at = [&](int permille) { return permille * size / 1000; };
    if (picture == TPicture::Ok) {
        POINT tick[] = {{x + at(250), y + at(520)}, {x + at(430), y + at(700)}, {x + at(750), y + at(300)}};
        Polyline(dc, tick, 3);
    } else {
        MoveToEx(dc, x + at(300), y + at(300), nullptr);
        LineTo(dc, x + at(700), y + at(700));
        MoveToEx(dc, x + at(700), y + at(300), nullptr);
        LineTo(dc, x + at(300), y + at(700));
    }
    // The stock objects are selected back before the created pen and brush are deleted.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(mark);
    DeleteObject(fill);
    return true;
}

LRESULT FormHost::ColorFor(UINT msg, HDC dc, HWND hwnd) {
    TControl* control = ControlOf(hwnd);
    // Returning 0 leaves the default colors, unless the control is enabled and has its own font
    // color.
    if (control == nullptr || control->Font().Color == clDefault || !control->Enabled())
        return 0;
    const int background = msg == WM_CTLCOLOREDIT ? COLOR_WINDOW : COLOR_BTNFACE;
    SetTextColor(dc, control->Font().Color);
    SetBkColor(dc, GetSysColor(background));
    // The system color brush is shared and must not be deleted by the caller.
    return reinterpret_cast<LRESULT>(GetSysColorBrush(background));
}

} // namespace km::win32::ui
