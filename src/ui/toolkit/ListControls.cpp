/*
 * Keeps the model side of the list controls: selection index, item texts, columns and grid cells,
 * reporting each change to the peer with Notify. TListBox and TComboBox own a TStrings whose
 * change callback routes into ItemsChanged, which moves the selection the way the native list
 * does. Set methods notify the peer and run no handler; User methods record what the user did in
 * the native control and fire the control's event without notifying. TListView and TStringGrid
 * keep their own vectors: the view throws on bad indices, the grid ignores them.
 */
#include "ui/toolkit/ListControls.h"

#include "base/Errors.h"

namespace km::ui {

namespace {

// Where a selection moves when the list changes under it (what the native lists do themselves).
int FollowSelection(int selected, Prop what, int index) {
    // With nothing selected, no list change selects anything. Selected 3: inserting at 1 gives 4,
    // deleting at 3 gives -1, deleting at 5 keeps 3.
    if (selected < 0)
        return selected;
    switch (what) {
    case Prop::ItemInserted:
        // Inserting at the selected index itself pushes the selection down, so selected 2 with an
        // insert at 2 gives 3.
        return index <= selected ? selected + 1 : selected;
    case Prop::ItemDeleted:
        return index == selected ? -1 : (index < selected ? selected - 1 : selected);
    case Prop::Items:
        // A whole-list change drops the selection.
        return -1;
    default:
        return selected;
    }
}

} // namespace

TListBox::TListBox(std::string name)
    : TControl(std::move(name)), items_([this](Prop what, int index) { ItemsChanged(what, index); }) {}

void TListBox::ItemsChanged(Prop what, int index) {
    // The selection moves before Notify so the peer reads the shifted index.
    itemIndex_ = FollowSelection(itemIndex_, what, index);
    Notify(what, index);
}

void TListBox::SetItemIndex(int index) {
    // Any index outside the list, including a list that is now empty, clears the selection.
    if (index < 0 || index >= items_.Count())
        index = -1;
    if (itemIndex_ == index)
        return;
    itemIndex_ = index;
    Notify(Prop::ItemIndex);
}

void TListBox::UserSelect(int index) {
    // No Notify, since the native list already shows the choice; OnClick fires even when the index
    // did not change.
    itemIndex_ = (index < 0 || index >= items_.Count()) ? -1 : index;
    Fire(OnClick);
}

TComboBox::TComboBox(std::string name)
    : TControl(std::move(name)), items_([this](Prop what, int index) { ItemsChanged(what, index); }) {}

void TComboBox::ItemsChanged(Prop what, int index) {
    itemIndex_ = FollowSelection(itemIndex_, what, index);
    // A drop-down list keeps its text equal to the selected item, empty when the selection is
    // lost.
    if (style_ == TComboStyle::DropDownList)
        text_ = itemIndex_ >= 0 ? items_[itemIndex_] : std::string();
    Notify(what, index);
}

void TComboBox::SetStyle(TComboStyle style) {
    if (style_ == style)
        return;
    style_ = style;
    // Switching to a drop-down list discards free text typed earlier in favour of the selected
    // item's text.
    if (style_ == TComboStyle::DropDownList)
        text_ = itemIndex_ >= 0 ? items_[itemIndex_] : std::string();
    Notify(Prop::Style);
}

void TComboBox::SetItemIndex(int index) {
    if (index < 0 || index >= items_.Count())
        index = -1;
    const std::string text = index >= 0 ? items_[index] : std::string();
    // Both values are compared: in a drop-down combo whose text was edited away from the selected
    // item, selecting that same index again still restores the item's text and notifies.
    if (itemIndex_ == index && text_ == text)
        return;
    itemIndex_ = index;
    text_ = text;
    Notify(Prop::ItemIndex);
}

void TComboBox::SetText(const std::string& text) {
    if (style_ == TComboStyle::DropDownList) {
        // An index from IndexOf that lies outside the list becomes -1 in SetItemIndex, which also
        // empties the text.
        SetItemIndex(items_.IndexOf(text));
        return;
    }
    if (text_ == text)
        return;
    text_ = text;
    // Free text is kept as given, and the selection follows an item with the same text when one
    // exists.
    itemIndex_ = items_.IndexOf(text);
    Notify(Prop::Text);
}

void TComboBox::UserSelect(int index) {
    // An out-of-range user selection changes nothing and fires no OnChange.
    if (index < 0 || index >= items_.Count())
        return;
    itemIndex_ = index;
    text_ = items_[index];
    Fire(OnChange);
}

void TComboBox::UserSetText(const std::string& text) {
    if (text_ == text)
        return;
    text_ = text;
    itemIndex_ = items_.IndexOf(text);
    Fire(OnChange);
}

void TListView::Check(int index) const {
    if (index < 0 || index >= ItemCount())
        throw Error("List index out of bounds (" + std::to_string(index) + ")");
}

int TListView::AddColumn(const std::string& caption, int width, bool autoSize) {
    columns_.push_back(TListColumn{caption, width, autoSize});
    Notify(Prop::Columns);
    // Columns are only appended, so the new column is always the last one.
    return ColumnCount() - 1;
}

const TListColumn& TListView::Column(int index) const {
    if (index < 0 || index >= ColumnCount())
        throw Error("Column index out of bounds (" + std::to_string(index) + ")");
    return columns_[static_cast<std::size_t>(index)];
}

void TListView::SetColumnCaption(int index, const std::string& caption) {
    // Called only for its range check, which throws before the write.
    Column(index);
    columns_[static_cast<std::size_t>(index)].Caption = caption;
    Notify(Prop::Columns, index);
}

const TListItem& TListView::Item(int index) const {
    Check(index);
    return items_[static_cast<std::size_t>(index)];
}

int TListView::AddItem(const std::string& caption, std::vector<std::string> subItems, void* data) {
    items_.push_back(TListItem{caption, std::move(subItems), data});
    const int index = ItemCount() - 1;
    Notify(Prop::ItemInserted, index);
    return index;
}

void TListView::Clear() {
    items_.clear();
    itemIndex_ = -1;
    Notify(Prop::Items);
}

void TListView::SetItemCaption(int index, const std::string& caption) {
    Check(index);
    items_[static_cast<std::size_t>(index)].Caption = caption;
    // A sub-item index of -1 tells the peer the caption changed.
    Notify(Prop::ItemChanged, index, -1);
}

void TListView::SetSubItem(int index, int sub, const std::string& text) {
    Check(index);
    if (sub < 0)
        throw Error("Sub-item index out of bounds (" + std::to_string(sub) + ")");
    auto& subItems = items_[static_cast<std::size_t>(index)].SubItems;
    // Item with one sub-item and sub 3: resized to four, so sub-items 1 and 2 become empty texts.
    if (subItems.size() <= static_cast<std::size_t>(sub))
        subItems.resize(static_cast<std::size_t>(sub) + 1);
    subItems[static_cast<std::size_t>(sub)] = text;
    Notify(Prop::ItemChanged, index, sub);
}

int TListView::IndexOfData(const void* data) const {
    // Linear search returning the first item with that pointer; a null pointer matches the first
    // item added without data.
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].Data == data)
            return static_cast<int>(i);
    return -1;
}

void TListView::SetItemIndex(int index) {
    if (index < 0 || index >= ItemCount())
        index = -1;
    if (itemIndex_ == index)
        return;
    itemIndex_ = index;
    Notify(Prop::ItemIndex);
}

void TListView::SetReadOnly(bool readOnly) {
    if (readOnly_ == readOnly)
        return;
    readOnly_ = readOnly;
    Notify(Prop::Style);
}

std::string TListView::UserEditedCaption(int index, std::string caption) {
    Check(index);
    if (OnEdited)
        OnEdited(index, caption);
    // The handler may have changed the list.
    if (index < ItemCount())
        SetItemCaption(index, caption);
    // Returns the handler's caption even when the handler removed the item, in which case nothing
    // was stored.
    return caption;
}

void TListView::UserSelect(int index) {
    // As in TListBox, no Notify, and OnSelectItem fires even for the same index.
    itemIndex_ = (index < 0 || index >= ItemCount()) ? -1 : index;
    Fire(OnSelectItem);
}

void TStringGrid::SetSize(int colCount, int rowCount) {
    // Negative counts are treated as zero, giving an empty table.
    colCount = colCount < 0 ? 0 : colCount;
    rowCount = rowCount < 0 ? 0 : rowCount;
    if (colCount == colCount_ && rowCount == rowCount_)
        return;
    // A new buffer receives the overlapping rectangle, indexed by the new width on one side and
    // the old on the other; 3 columns by 2 rows resized to 2 by 3 keeps columns 0 and 1 of rows 0
    // and 1, and row 2 starts empty.
    std::vector<std::string> cells(static_cast<std::size_t>(colCount) * static_cast<std::size_t>(rowCount));
    for (int r = 0; r < rowCount && r < rowCount_; ++r)
        for (int c = 0; c < colCount && c < colCount_; ++c)
            cells[static_cast<std::size_t>(r * colCount + c)] =
                cells_[static_cast<std::size_t>(r * colCount_ + c)];
    cells_ = std::move(cells);
    colCount_ = colCount;
    rowCount_ = rowCount;
    Notify(Prop::Columns);
}

const std::string& TStringGrid::Cell(int col, int row) const {
    // A static empty string keeps the returned reference valid for out-of-range reads.
    static const std::string empty;
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_)
        return empty;
    return cells_[static_cast<std::size_t>(row * colCount_ + col)];
}

void TStringGrid::SetCell(int col, int row, const std::string& text) {
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_)
        return;
    auto& cell = cells_[static_cast<std::size_t>(row * colCount_ + col)];
    // Writing the same text sends no notification.
    if (cell == text)
        return;
    cell = text;
    Notify(Prop::Cell, col, row);
}

} // namespace km::ui
