#pragma once
// List box, combo box, list view and string grid.
#include <string>
#include <vector>

#include "ui/toolkit/Control.h"
#include "ui/toolkit/Strings.h"

namespace km::ui {

class TListBox : public TControl {
public:
    static constexpr ComponentKind StaticKind = ComponentKind::ListBox;
    explicit TListBox(std::string name);
    ComponentKind Kind() const override { return StaticKind; }

    // Each item's object belongs to whoever put it there.
    TStrings& Items() { return items_; }
    const TStrings& Items() const { return items_; }
    // -1: nothing selected. Selecting from code runs no handler; an index outside the list selects nothing.
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);

    // OnClick (inherited) runs when the user selects an item.
    void UserSelect(int index);

private:
    void ItemsChanged(Prop what, int index);

    TStrings items_;
    int itemIndex_ = -1;
};

enum class TComboStyle { DropDown, DropDownList };

class TComboBox : public TControl {
public:
    static constexpr ComponentKind StaticKind = ComponentKind::ComboBox;
    explicit TComboBox(std::string name);
    ComponentKind Kind() const override { return StaticKind; }

    TStrings& Items() { return items_; }
    const TStrings& Items() const { return items_; }
    TComboStyle Style() const { return style_; }
    void SetStyle(TComboStyle style);
    // Keeps the items in case-insensitive order.
    void SetSorted(bool sorted) { items_.SetSorted(sorted); }

    // Selecting from code (ItemIndex or Text) runs no handler. In a drop-down list the text is always the
    // selected item's, and setting a text selects the item with that text (or nothing).
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);
    const std::string& Text() const { return text_; }
    void SetText(const std::string& text);

    TNotifyEvent OnChange;
    void UserSelect(int index);
    // The user typed into the edit part of a drop-down combo box.
    void UserSetText(const std::string& text);

private:
    void ItemsChanged(Prop what, int index);

    TStrings items_;
    TComboStyle style_ = TComboStyle::DropDown;
    int itemIndex_ = -1;
    std::string text_;
};

struct TListColumn {
    std::string Caption;
    int Width = 50;
    bool AutoSize = false; // takes the width left over by the other columns
};

struct TListItem {
    std::string Caption;
    std::vector<std::string> SubItems;
    void* Data = nullptr;
};

// A report view: one row per item, the caption in the first column and the sub-items in the next ones.
class TListView : public TControl {
public:
    static constexpr ComponentKind StaticKind = ComponentKind::ListView;
    using TControl::TControl;
    ComponentKind Kind() const override { return StaticKind; }

    int AddColumn(const std::string& caption, int width, bool autoSize = false);
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    const TListColumn& Column(int index) const;
    void SetColumnCaption(int index, const std::string& caption);

    int ItemCount() const { return static_cast<int>(items_.size()); }
    const TListItem& Item(int index) const;
    template <class T>
    T* ItemData(int index) const {
        return static_cast<T*>(Item(index).Data);
    }
    int AddItem(const std::string& caption, std::vector<std::string> subItems = {}, void* data = nullptr);
    void Clear();
    void SetItemCaption(int index, const std::string& caption);
    // Sub-item `sub` (0 is the second column); missing sub-items in between become empty.
    void SetSubItem(int index, int sub, const std::string& text);
    int IndexOfData(const void* data) const;

    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);

    // Whether the user may edit item captions in place.
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);

    // After the user edited the caption of item `index`: the handler may change `caption`, for example
    // back to the old caption to refuse the edit. The item then shows what the handler left.
    std::function<void(int index, std::string& caption)> OnEdited;
    TNotifyEvent OnSelectItem;

    // Returns the caption the item now has.
    std::string UserEditedCaption(int index, std::string caption);
    void UserSelect(int index);

private:
    void Check(int index) const;

    std::vector<TListColumn> columns_;
    std::vector<TListItem> items_;
    int itemIndex_ = -1;
    bool readOnly_ = true;
};

// A table of texts. Row 0 is the header row.
class TStringGrid : public TControl {
public:
    static constexpr ComponentKind StaticKind = ComponentKind::StringGrid;
    using TControl::TControl;
    ComponentKind Kind() const override { return StaticKind; }

    int ColCount() const { return colCount_; }
    int RowCount() const { return rowCount_; }
    // Resizes the table, keeping the cells that still fit.
    void SetSize(int colCount, int rowCount);
    // Out of range: empty text (reading) or nothing (writing).
    const std::string& Cell(int col, int row) const;
    void SetCell(int col, int row, const std::string& text);
    int DefaultColWidth() const { return colWidth_; }

private:
    int colCount_ = 0;
    int rowCount_ = 0;
    int colWidth_ = 80;
    std::vector<std::string> cells_; // row-major
};

} // namespace km::ui
