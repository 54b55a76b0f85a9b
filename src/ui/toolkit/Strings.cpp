/*
 * Items hold a text and an object pointer in a vector. Every change ends with one call to changed_
 * carrying the kind of change and the index, or -1 for a whole-list change. While Sorted, Add
 * finds its place with upper_bound, and SetText and SetSorted use stable_sort, all ordering by
 * LessText. A bad index throws km::Error.
 */
#include "ui/toolkit/Strings.h"

#include <algorithm>

#include "base/Errors.h"
#include "base/StringUtils.h"

namespace km::ui {

void TStrings::Check(int index) const {
    // Valid indexes run from 0 to Count()-1, so any index on an empty list throws.
    if (index < 0 || index >= Count())
        throw Error("List index out of bounds (" + std::to_string(index) + ")");
}

const std::string& TStrings::operator[](int index) const {
    Check(index);
    return items_[static_cast<std::size_t>(index)].Text;
}

void* TStrings::Objects(int index) const {
    Check(index);
    return items_[static_cast<std::size_t>(index)].Object;
}

int TStrings::Add(const std::string& text, void* object) {
    auto at = items_.end();
    // upper_bound puts a new item after the equal ones. For example, sorted ["a", "c"] with
    // Add("b") gives index 1. Unsorted lists append at index Count().
    if (sorted_)
        at = std::upper_bound(items_.begin(), items_.end(), text,
                              [](const std::string& t, const Item& item) { return LessText(t, item.Text); });
    const int index = static_cast<int>(at - items_.begin());
    items_.insert(at, Item{text, object});
    changed_(Prop::ItemInserted, index);
    return index;
}

void TStrings::Insert(int index, const std::string& text, void* object) {
    if (sorted_)
        throw Error("Operation not allowed on sorted list");
    // Unlike Check, this allows index == Count(), which appends.
    if (index < 0 || index > Count())
        throw Error("List index out of bounds (" + std::to_string(index) + ")");
    items_.insert(items_.begin() + index, Item{text, object});
    changed_(Prop::ItemInserted, index);
}

void TStrings::Delete(int index) {
    Check(index);
    items_.erase(items_.begin() + index);
    changed_(Prop::ItemDeleted, index);
}

void TStrings::Clear() {
    // Clearing an empty list reports nothing.
    if (items_.empty())
        return;
    items_.clear();
    changed_(Prop::Items, -1);
}

void TStrings::Set(int index, const std::string& text) {
    Check(index);
    auto& item = items_[static_cast<std::size_t>(index)];
    // The same text reports nothing. The item's object is kept in either case.
    if (item.Text == text)
        return;
    item.Text = text;
    changed_(Prop::ItemChanged, index);
}

int TStrings::IndexOf(std::string_view text) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].Text == text)
            return static_cast<int>(i);
    return -1;
}

int TStrings::IndexOfObject(const void* object) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].Object == object)
            return static_cast<int>(i);
    return -1;
}

std::string TStrings::Text() const {
    std::string text;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        // The separator goes only between items: no trailing CR LF, and an empty list gives "".
        if (i > 0)
            text += "\r\n";
        text += items_[i].Text;
    }
    return text;
}

void TStrings::SetText(std::string_view text) {
    std::vector<Item> lines;
    std::size_t start = 0;
    // For example, "a\r\nb\n\nc\r" gives "a", "b", "", "c". The loop stops once start reaches the
    // end, so a final break adds no empty line. Empty text gives no items, and every object is
    // reset to null.
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(Item{std::string(text.substr(start)), nullptr});
            break;
        }
        lines.push_back(Item{std::string(text.substr(start, end - start)), nullptr});
        // CR LF counts as one break, while a lone CR or LF counts as one each. So "\n\r" makes two
        // breaks.
        start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    if (sorted_)
        std::stable_sort(lines.begin(), lines.end(),
                         [](const Item& a, const Item& b) { return LessText(a.Text, b.Text); });
    items_ = std::move(lines);
    // Reported even when the new lines equal the old ones.
    changed_(Prop::Items, -1);
}

void TStrings::SetSorted(bool sorted) {
    if (sorted_ == sorted)
        return;
    sorted_ = sorted;
    // Turning sorting off keeps the current order and reports nothing.
    if (sorted_) {
        std::stable_sort(items_.begin(), items_.end(),
                         [](const Item& a, const Item& b) { return LessText(a.Text, b.Text); });
        changed_(Prop::Items, -1);
    }
}

} // namespace km::ui
