// Mirroring model changes into the native controls.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <richedit.h>

#include <cstring>

#include "win32/ui/FormHost.h"
#include "win32/ui/HostDefs.h"
#include "win32/ui/MessageLoop.h"
#include "win32/ui/WideText.h"

namespace km::win32::ui {

using namespace km::ui;
using namespace detail;

namespace {

void SetText(HWND hwnd, const std::string& text) {
    SetWindowTextW(hwnd, Utf8ToWide(text).c_str());
}

void SetListViewText(HWND hwnd, int item, int column, const std::string& text) {
    std::wstring wide = Utf8ToWide(text);
    LVITEMW entry{};
    entry.iSubItem = column;
    entry.pszText = wide.data();
    SendMessageW(hwnd, LVM_SETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&entry));
}

void InsertListViewRow(HWND hwnd, int index, const std::string& caption) {
    std::wstring wide = Utf8ToWide(caption);
    LVITEMW entry{};
    entry.mask = LVIF_TEXT;
    entry.iItem = index;
    entry.pszText = wide.data();
    SendMessageW(hwnd, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&entry));
}

void InsertListViewColumn(HWND hwnd, int index, const std::string& caption, int width) {
    std::wstring wide = Utf8ToWide(caption);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = wide.data();
    column.cx = width;
    SendMessageW(hwnd, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
}

void SetListViewColumnCaption(HWND hwnd, int index, const std::string& caption) {
    std::wstring wide = Utf8ToWide(caption);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT;
    column.pszText = wide.data();
    SendMessageW(hwnd, LVM_SETCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
}

void ClearListViewColumns(HWND hwnd) {
    while (SendMessageW(hwnd, LVM_DELETECOLUMN, 0, 0))
        ;
}

// Rich edit calls this repeatedly; each call copies at most `wanted` bytes from the front of the
// string_view and drops them, and a call that gives 0 bytes ends the stream. A 10000-byte RTF read
// in 4096-byte chunks gives 4096, 4096, 1808, then 0.
DWORD CALLBACK ReadRtf(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* given) {
    auto* rest = reinterpret_cast<std::string_view*>(cookie);
    const auto count = std::min<std::size_t>(rest->size(), static_cast<std::size_t>(wanted));
    std::memcpy(buffer, rest->data(), count);
    rest->remove_prefix(count);
    *given = static_cast<LONG>(count);
    return 0;
}

} // namespace

void FormHost::Mirror(TComponent& component, const Change& change) {
    // Child additions and removals are handled before any native lookup, because the parent may be
    // the form itself, which has no entry in natives_.
    if (change.What == Prop::ChildAdded || change.What == Prop::ChildrenFreeing) {
        if (auto* parent = dynamic_cast<TControl*>(&component)) {
            if (change.What == Prop::ChildAdded)
                AddNative(*parent, change.Index);
            else
                FreeNatives(*parent);
        }
        return;
    }
    if (&component == &form_) {
        MirrorForm(change);
        return;
    }
    // Tray icons and tool buttons have no entry in natives_; the tray icon's balloon is shown only
    // for a Balloon change, and any other change just updates its icon and tip.
    if (auto* tray = dynamic_cast<TTrayIcon*>(&component)) {
        MirrorTrayIcon(*tray, change.What == Prop::Balloon);
        return;
    }
    if (auto* button = dynamic_cast<TToolButton*>(&component)) {
        MirrorToolButton(*button);
        return;
    }
    auto it = natives_.find(&component);
    if (it == natives_.end())
        return; // actions and timers have nothing native; controls added after creation are not shown
    TControl& control = *it->second.Control;
    HWND hwnd = it->second.Hwnd;

    // Set inside the block and acted on after it, so UserSetText runs only once applying_ is back
    // to its earlier depth.
    bool reportRtfText = false;
    {
        Applying applying(applying_);
        switch (change.What) {
        case Prop::Caption:
            // A sheet's caption is shown as a tab of its page control, so the whole tab row is
            // mirrored again; other containers are repainted instead of given window text.
            if (auto* sheet = dynamic_cast<TTabSheet*>(&control); sheet && sheet->PageControl())
                MirrorPages(*sheet->PageControl());
            else if (IsContainerKind(control))
                InvalidateRect(hwnd, nullptr, TRUE);
            else
                SetText(hwnd, control.Caption());
            break;
        case Prop::Text:
        case Prop::Items:
        case Prop::ItemInserted:
        case Prop::ItemDeleted:
        case Prop::ItemChanged:
        case Prop::Columns:
        case Prop::Cell:
            // A memo's item changes rewrite its whole text, as does any Text change; the other
            // item changes go to the mirror of the control's own kind.
            if (change.What == Prop::Text || control.Kind() == ComponentKind::Memo)
                MirrorText(control, hwnd);
            else if (control.Kind() == ComponentKind::ListView)
                MirrorListView(static_cast<TListView&>(control), hwnd, change);
            else if (control.Kind() == ComponentKind::StringGrid)
                MirrorGrid(static_cast<TStringGrid&>(control), hwnd, change);
            else
                MirrorItems(control, hwnd, change);
            break;
        case Prop::Enabled:
            EnableWindow(hwnd, control.Enabled());
            break;
        case Prop::Visible:
            // A sheet's window is shown by MirrorPages only when it is both visible and the active
            // page, so a hidden sheet is handled there rather than with ShowWindow.
            if (control.Kind() == ComponentKind::TabSheet) {
                MirrorPages(*static_cast<TTabSheet&>(control).PageControl());
                break;
            }
            ShowWindow(hwnd, control.Visible() ? SW_SHOWNA : SW_HIDE);
            // A panel that appears lies over its siblings (the scan splash over the pages).
            if (control.Visible() && control.Kind() == ComponentKind::Panel)
                SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            // Showing or hiding a control can move its siblings, so the layout is run again.
            Layout();
            break;
        case Prop::Layout:
            Layout();
            break;
        case Prop::Font:
            SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(control.Font())), TRUE);
            InvalidateRect(hwnd, nullptr, TRUE);
            break;
        case Prop::Checked:
            // The buttons are not automatic, so this is the only place their check mark is set; a
            // true or false model value maps to checked or unchecked.
            SendMessageW(hwnd, BM_SETCHECK,
                         control.Kind() == ComponentKind::CheckBox
                             ? static_cast<TCheckBox&>(control).Checked()
                             : static_cast<TRadioButton&>(control).Checked(),
                         0);
            break;
        case Prop::Style:
            MirrorStyle(control, hwnd);
            break;
        case Prop::Picture:
            InvalidateRect(hwnd, nullptr, TRUE);
            break;
        case Prop::ItemIndex:
            MirrorSelection(control, hwnd);
            break;
        case Prop::ActivePage:
            MirrorPages(static_cast<TPageControl&>(control));
            break;
        case Prop::Panels:
            MirrorPanels(static_cast<TStatusBar&>(control), hwnd);
            break;
        case Prop::Rtf: {
            std::string_view rest = static_cast<TRichEdit&>(control).Rtf();
            EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&rest), 0, ReadRtf};
            SendMessageW(hwnd, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
            reportRtfText = true;
            break;
        }
        case Prop::Caret: {
            auto& edit = static_cast<TRichEdit&>(control);
            LRESULT start = SendMessageW(hwnd, EM_LINEINDEX, static_cast<WPARAM>(edit.CaretLine()), 0);
            if (start < 0)
                start = GetWindowTextLengthW(hwnd);
            const LRESULT position = start + edit.CaretColumn();
            SendMessageW(hwnd, EM_SETSEL, static_cast<WPARAM>(position), position);
            SendMessageW(hwnd, EM_SCROLLCARET, 0, 0);
            break;
        }
        case Prop::Focus:
            SetFocus(hwnd);
            break;
        case Prop::SelectAll:
            SendMessageW(hwnd, EM_SETSEL, 0, -1);
            break;
        default:
            break;
        }
    }
    // The rendered document's plain text is the model's text.
    if (reportRtfText)
        static_cast<TRichEdit&>(control).UserSetText(WindowText(hwnd));
}

void FormHost::AddNative(TControl& parent, int index) {
    // The form's children go under the form window; a parent without a window, an index outside
    // the model's list, or a tool bar parent leaves nothing to create.
    HWND parentHwnd = &parent == &form_ ? hwnd_ : WindowOf(parent);
    if (parentHwnd == nullptr || index < 0 || index >= static_cast<int>(parent.Controls().size()) ||
        parent.Kind() == ComponentKind::ToolBar)
        return;
    TControl& child = *parent.Controls()[static_cast<std::size_t>(index)];
    HWND hwnd = CreateNative(child, parentHwnd);
    CreateChildren(child, hwnd);
    // The new window starts with zero size, so the layout is run to place it.
    Layout();
}

void FormHost::FreeNatives(TControl& parent) {
    // The model still holds the children: find their windows through them.
    for (TControl* child : parent.Controls()) {
        // Grandchildren first, so each child's subtree is gone from both maps before the child's
        // own window is destroyed.
        FreeNatives(*child);
        auto it = natives_.find(child);
        if (it == natives_.end())
            continue;
        byHwnd_.erase(it->second.Hwnd);
        DestroyWindow(it->second.Hwnd);
        natives_.erase(it);
    }
    // With its children gone, the parent's scroll offset is reset to the top.
    if (auto it = natives_.find(&parent); it != natives_.end())
        it->second.ScrollY = 0;
}

bool FormHost::IsContainerKind(const TControl& control) {
    switch (control.Kind()) {
    case ComponentKind::Panel:
    case ComponentKind::GroupBox:
    case ComponentKind::TabSheet:
        return true;
    default:
        return false;
    }
}

void FormHost::MirrorAll(TControl& control) {
    // at() throws when the control has no window; CreateNative registers it before calling this.
    HWND hwnd = natives_.at(&control).Hwnd;
    EnableWindow(hwnd, control.Enabled());
    MirrorStyle(control, hwnd);
    switch (control.Kind()) {
    case ComponentKind::Edit:
    case ComponentKind::Memo:
    case ComponentKind::RichEdit:
        MirrorText(control, hwnd);
        // The plain text is set first and the stored RTF, when there is any, replaces it.
        if (control.Kind() == ComponentKind::RichEdit && !static_cast<TRichEdit&>(control).Rtf().empty())
            Mirror(control, {Prop::Rtf});
        break;
    case ComponentKind::CheckBox:
    case ComponentKind::RadioButton:
        Mirror(control, {Prop::Checked});
        break;
    case ComponentKind::ListBox:
    case ComponentKind::ComboBox:
        MirrorItems(control, hwnd, {Prop::Items});
        break;
    case ComponentKind::ListView:
        // Columns go in before the rows, so sub-item text lands in existing columns.
        MirrorListView(static_cast<TListView&>(control), hwnd, {Prop::Columns});
        MirrorListView(static_cast<TListView&>(control), hwnd, {Prop::Items});
        break;
    case ComponentKind::StringGrid:
        // For a grid the Columns change rebuilds columns and rows together.
        MirrorGrid(static_cast<TStringGrid&>(control), hwnd, {Prop::Columns});
        break;
    case ComponentKind::StatusBar:
        MirrorPanels(static_cast<TStatusBar&>(control), hwnd);
        break;
    default:
        break;
    }
    // Tab sheets show through their page control.
    if (control.Kind() != ComponentKind::TabSheet)
        ShowWindow(hwnd, control.Visible() ? SW_SHOWNA : SW_HIDE);
}

void FormHost::MirrorText(TControl& control, HWND hwnd) {
    switch (control.Kind()) {
    case ComponentKind::Edit:
        SetText(hwnd, static_cast<TEdit&>(control).Text());
        break;
    case ComponentKind::Memo:
        SetText(hwnd, static_cast<TMemo&>(control).Text());
        break;
    case ComponentKind::RichEdit:
        SetText(hwnd, static_cast<TRichEdit&>(control).Text());
        break;
    case ComponentKind::ComboBox:
        MirrorSelection(control, hwnd);
        break;
    default:
        SetText(hwnd, control.Caption());
        break;
    }
}

void FormHost::MirrorStyle(TControl& control, HWND hwnd) {
    switch (control.Kind()) {
    case ComponentKind::Edit:
        SendMessageW(hwnd, EM_SETREADONLY, static_cast<TEdit&>(control).ReadOnly(), 0);
        break;
    case ComponentKind::Memo:
        SendMessageW(hwnd, EM_SETREADONLY, static_cast<TMemo&>(control).ReadOnly(), 0);
        break;
    case ComponentKind::RichEdit:
        SendMessageW(hwnd, EM_SETREADONLY, static_cast<TRichEdit&>(control).ReadOnly(), 0);
        break;
    case ComponentKind::ListView: {
        const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
        const bool editable = !static_cast<TListView&>(control).ReadOnly();
        SetWindowLongPtrW(hwnd, GWL_STYLE, editable ? (style | LVS_EDITLABELS) : (style & ~LVS_EDITLABELS));
        break;
    }
    case ComponentKind::Panel:
        InvalidateRect(hwnd, nullptr, TRUE);
        break;
    default:
        break;
    }
}

void FormHost::MirrorItems(TControl& control, HWND hwnd, const Change& change) {
    const bool list = control.Kind() == ComponentKind::ListBox;
    const TStrings& items =
        list ? static_cast<TListBox&>(control).Items() : static_cast<TComboBox&>(control).Items();
    const UINT insert = list ? LB_INSERTSTRING : CB_INSERTSTRING;
    const UINT remove = list ? LB_DELETESTRING : CB_DELETESTRING;
    auto insertAt = [&](int index) {
        const std::wstring text = Utf8ToWide(items[index]);
        SendMessageW(hwnd, insert, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
    };
    switch (change.What) {
    case Prop::ItemInserted:
        insertAt(change.Index);
        break;
    case Prop::ItemDeleted:
        SendMessageW(hwnd, remove, static_cast<WPARAM>(change.Index), 0);
        break;
    // A changed item is deleted and inserted again at the same index, since these controls have no
    // message to replace an item's text.
    case Prop::ItemChanged:
        SendMessageW(hwnd, remove, static_cast<WPARAM>(change.Index), 0);
        insertAt(change.Index);
        break;
    // Any other change, including a full Items change, empties the control and inserts every item
    // again.
    default:
        SendMessageW(hwnd, list ? LB_RESETCONTENT : CB_RESETCONTENT, 0, 0);
        for (int i = 0; i < items.Count(); ++i)
            insertAt(i);
        break;
    }
    // Inserting and deleting items shifts or drops the native selection, so it is set again from
    // the model each time.
    MirrorSelection(control, hwnd);
}

void FormHost::MirrorSelection(TControl& control, HWND hwnd) {
    switch (control.Kind()) {
    case ComponentKind::ListBox:
        SendMessageW(hwnd, LB_SETCURSEL, static_cast<WPARAM>(static_cast<TListBox&>(control).ItemIndex()), 0);
        break;
    case ComponentKind::ComboBox: {
        auto& combo = static_cast<TComboBox&>(control);
        SendMessageW(hwnd, CB_SETCURSEL, static_cast<WPARAM>(combo.ItemIndex()), 0);
        // Selecting -1 clears a combo box's edit field, so a drop-down with no chosen item gets
        // the model's free text written back.
        if (combo.Style() == TComboStyle::DropDown && combo.ItemIndex() < 0)
            SetText(hwnd, combo.Text());
        break;
    }
    case ComponentKind::ListView: {
        const int index = static_cast<TListView&>(control).ItemIndex();
        // Index -1 applies the state to every row, so all rows are cleared before the model's row
        // is selected, focused and scrolled into view.
        ListView_SetItemState(hwnd, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        if (index >= 0) {
            ListView_SetItemState(hwnd, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            ListView_EnsureVisible(hwnd, index, FALSE);
        }
        break;
    }
    default:
        break;
    }
}

void FormHost::MirrorListView(TListView& view, HWND hwnd, const Change& change) {
    auto insertRow = [&](int index) {
        const TListItem& item = view.Item(index);
        InsertListViewRow(hwnd, index, item.Caption);
        // Column 0 holds the item's caption; sub-item k goes to column k + 1.
        for (std::size_t sub = 0; sub < item.SubItems.size(); ++sub)
            SetListViewText(hwnd, index, static_cast<int>(sub) + 1, item.SubItems[sub]);
    };
    switch (change.What) {
    case Prop::Columns:
        // A change with an index only renames that column; an index below 0 rebuilds all columns
        // and then sizes the automatic ones.
        if (change.Index >= 0) {
            SetListViewColumnCaption(hwnd, change.Index, view.Column(change.Index).Caption);
            break;
        }
        ClearListViewColumns(hwnd);
        for (int i = 0; i < view.ColumnCount(); ++i)
            InsertListViewColumn(hwnd, i, view.Column(i).Caption, Scale(view.Column(i).Width));
        SizeAutoColumns(view, hwnd);
        break;
    case Prop::ItemInserted:
        insertRow(change.Index);
        break;
    case Prop::ItemChanged:
        if (change.Sub < 0)
            SetListViewText(hwnd, change.Index, 0, view.Item(change.Index).Caption);
        else
            SetListViewText(hwnd, change.Index, change.Sub + 1, view.Item(change.Index).SubItems[change.Sub]);
        break;
    // Deletions and any other change rebuild every row, followed by the selection.
    default:
        SendMessageW(hwnd, LVM_DELETEALLITEMS, 0, 0);
        for (int i = 0; i < view.ItemCount(); ++i)
            insertRow(i);
        MirrorSelection(view, hwnd);
        break;
    }
}

// A grid shows as a list view: row 0 is the header, the other rows are the list's rows.
void FormHost::MirrorGrid(TStringGrid& grid, HWND hwnd, const Change& change) {
    // For a cell change Index is the column and Sub the row: row 0 renames the header, and grid
    // row r goes to list row r - 1. Cell (2, 3) sets list row 2, column 2.
    if (change.What == Prop::Cell) {
        if (change.Sub == 0)
            SetListViewColumnCaption(hwnd, change.Index, grid.Cell(change.Index, 0));
        else
            SetListViewText(hwnd, change.Sub - 1, change.Index, grid.Cell(change.Index, change.Sub));
        return;
    }
    // Any other change rebuilds the whole list, with each column at the grid's default width and
    // column 0 of each grid row as the list row's caption.
    SendMessageW(hwnd, LVM_DELETEALLITEMS, 0, 0);
    ClearListViewColumns(hwnd);
    for (int col = 0; col < grid.ColCount(); ++col)
        InsertListViewColumn(hwnd, col, grid.Cell(col, 0), Scale(grid.DefaultColWidth()));
    for (int row = 1; row < grid.RowCount(); ++row) {
        InsertListViewRow(hwnd, row - 1, grid.Cell(0, row));
        for (int col = 1; col < grid.ColCount(); ++col)
            SetListViewText(hwnd, row - 1, col, grid.Cell(col, row));
    }
}

void FormHost::MirrorPages(TPageControl& pages) {
    auto it = natives_.find(&pages);
    if (it == natives_.end())
        return;
    HWND tabs = it->second.Hwnd;
    // Setting tab items and the current tab can raise tab notifications, which are marked as the
    // host's own.
    Applying applying(applying_);
    // When the number of tabs already matches, captions are replaced in place; otherwise all tabs
    // are removed and inserted again.
    const bool sameCount = TabCtrl_GetItemCount(tabs) == pages.PageCount();
    if (!sameCount)
        TabCtrl_DeleteAllItems(tabs);
    for (int i = 0; i < pages.PageCount(); ++i) {
        std::wstring caption = Utf8ToWide(pages.Page(i).Caption());
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = caption.data();
        SendMessageW(tabs, sameCount ? TCM_SETITEMW : TCM_INSERTITEMW, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(&item));
    }
    TabCtrl_SetCurSel(tabs, pages.ActivePageIndex());
    // A tab renamed to a shorter text leaves the old text's end on screen until the row is drawn anew.
    if (sameCount)
        InvalidateRect(tabs, nullptr, TRUE);
    // Only the active sheet is shown, and only when it is visible; every other sheet's window is
    // hidden.
    for (int i = 0; i < pages.PageCount(); ++i) {
        TTabSheet& sheet = pages.Page(i);
        if (auto native = natives_.find(&sheet); native != natives_.end())
            ShowWindow(native->second.Hwnd,
                       &sheet == pages.ActivePage() && sheet.Visible() ? SW_SHOWNA : SW_HIDE);
    }
}

void FormHost::MirrorPanels(TStatusBar& bar, HWND hwnd) {
    // Status bar parts are given as right edges, so scaled panel widths are summed; the last edge
    // is -1, which stretches that part to the bar's right end. Widths 100, 50 and 80 at 96 DPI
    // give 100, 150, -1.
    std::vector<int> edges;
    int right = 0;
    for (int i = 0; i < bar.PanelCount(); ++i) {
        right += Scale(bar.Panel(i).Width);
        edges.push_back(i + 1 == bar.PanelCount() ? -1 : right);
    }
    SendMessageW(hwnd, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    for (int i = 0; i < bar.PanelCount(); ++i) {
        const TStatusPanel& panel = bar.Panel(i);
        // A coloured panel is drawn by DrawItem from the model.
        if (panel.TextColor != clDefault) {
            SendMessageW(hwnd, SB_SETTEXTW, static_cast<WPARAM>(i) | SBT_OWNERDRAW, 0);
            InvalidateRect(hwnd, nullptr, TRUE);
        } else {
            const std::wstring text = Utf8ToWide(panel.Text);
            SendMessageW(hwnd, SB_SETTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.c_str()));
        }
    }
}

void FormHost::MirrorToolButton(TToolButton& button) {
    auto id = toolIds_.find(&button);
    auto bar = natives_.find(button.Parent());
    if (id == toolIds_.end() || bar == natives_.end())
        return;
    HWND hwnd = bar->second.Hwnd;
    // Tool buttons are addressed by the command id given in InitToolBar; the bar is resized
    // afterwards because a new caption can change a button's width.
    SendMessageW(hwnd, TB_ENABLEBUTTON, static_cast<WPARAM>(id->second), MAKELONG(button.Enabled(), 0));
    std::wstring caption = Utf8ToWide(button.Caption());
    TBBUTTONINFOW info{};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_TEXT;
    info.pszText = caption.data();
    SendMessageW(hwnd, TB_SETBUTTONINFOW, static_cast<WPARAM>(id->second), reinterpret_cast<LPARAM>(&info));
    SendMessageW(hwnd, TB_AUTOSIZE, 0, 0);
}

void FormHost::MirrorTrayIcon(TTrayIcon& tray, bool balloon) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = hwnd_;
    // The form has a single tray icon, always with id 1, so adding, changing and deleting all
    // refer to the same one.
    data.uID = 1;
    if (!tray.Visible()) {
        // Deleting is sent only for an icon that was added, and the flag is cleared either way.
        if (trayAdded_)
            Shell_NotifyIconW(NIM_DELETE, &data);
        trayAdded_ = false;
        return;
    }
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = TrayCallbackMessage;
    data.hIcon = ApplicationIcon(GetSystemMetricsForDpi(SM_CXSMICON, dpi_));
    lstrcpynW(data.szTip, Utf8ToWide(tray.Hint()).c_str(), ARRAYSIZE(data.szTip));
    if (balloon) {
        data.uFlags |= NIF_INFO;
        lstrcpynW(data.szInfo, Utf8ToWide(tray.BalloonHint).c_str(), ARRAYSIZE(data.szInfo));
        lstrcpynW(data.szInfoTitle, Utf8ToWide(tray.BalloonTitle).c_str(), ARRAYSIZE(data.szInfoTitle));
        data.uTimeout = tray.BalloonTimeout;
        constexpr DWORD icons[] = {NIIF_NONE, NIIF_INFO, NIIF_WARNING, NIIF_ERROR};
        // BalloonFlags is used as an index into this table, in the order none, information,
        // warning, error.
        data.dwInfoFlags = icons[static_cast<int>(tray.BalloonFlags)];
    }
    // The flag is set only when the shell call succeeds, so an icon that could not be added is
    // tried again with NIM_ADD on the next change.
    if (Shell_NotifyIconW(trayAdded_ ? NIM_MODIFY : NIM_ADD, &data))
        trayAdded_ = true;
}

void FormHost::MirrorForm(const Change& change) {
    const bool minimized = form_.WindowState() == TWindowState::Minimized;
    switch (change.What) {
    case Prop::Caption:
        // While minimized the task bar shows the application title (see HandleSize).
        if (!applicationTitleShown_)
            SetText(hwnd_, form_.Caption());
        break;
    case Prop::Visible:
        // A Visible change made while the host is bringing the model in line with the window is
        // not sent back to the window.
        if (syncingVisible_)
            break;
        // A form whose model state is minimized is shown minimized without taking activation; an
        // iconic window that should be normal is restored.
        if (!form_.Visible())
            ShowWindow(hwnd_, SW_HIDE);
        else if (minimized)
            ShowWindow(hwnd_, SW_SHOWMINNOACTIVE);
        else
            ShowWindow(hwnd_, IsIconic(hwnd_) ? SW_RESTORE : SW_SHOW);
        break;
    case Prop::WindowState:
        // A hidden window takes its state when it is shown.
        if (IsWindowVisible(hwnd_)) {
            if (minimized)
                ShowWindow(hwnd_, SW_MINIMIZE);
            else if (IsIconic(hwnd_))
                ShowWindow(hwnd_, SW_RESTORE);
        }
        break;
    case Prop::Foreground:
        if (IsIconic(hwnd_))
            ShowWindow(hwnd_, SW_RESTORE);
        SetForegroundWindow(hwnd_);
        break;
    case Prop::Closed:
        // Posted rather than destroyed now, as HostDefs describes, so the handler that closed the
        // form returns first.
        PostMessageW(hwnd_, kDestroyMessage, 0, 0);
        break;
    case Prop::Layout:
        // Only the size follows the model's bounds, scaled to the current DPI; the position stays
        // where it is.
        SetWindowPos(hwnd_, nullptr, 0, 0, Scale(form_.Bounds().Width), Scale(form_.Bounds().Height),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    case Prop::Enabled:
        EnableWindow(hwnd_, form_.Enabled());
        break;
    default:
        break;
    }
}

} // namespace km::win32::ui
