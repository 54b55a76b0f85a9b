#pragma once
// A list of texts, each with an optional object pointer (the owner of the list decides who owns the
// objects). Used for list box and combo box items and memo lines; every change is reported to the
// component that holds the list.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/toolkit/Component.h"

namespace km::ui {

class TStrings {
public:
    // `changed` hears ItemInserted, ItemDeleted, ItemChanged (with the index) and Items (all).
    explicit TStrings(std::function<void(Prop, int)> changed) : changed_(std::move(changed)) {}

    int Count() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }
    // An index outside the list throws km::Error.
    const std::string& operator[](int index) const;
    void* Objects(int index) const;
    template <class T>
    T* Object(int index) const {
        return static_cast<T*>(Objects(index));
    }

    // Appends, or inserts at the sorted position when Sorted; returns the index of the new item.
    int Add(const std::string& text, void* object = nullptr);
    void Insert(int index, const std::string& text, void* object = nullptr);
    void Delete(int index);
    void Clear();
    void Set(int index, const std::string& text);

    // Exact match; -1 when absent.
    int IndexOf(std::string_view text) const;
    int IndexOfObject(const void* object) const;

    // The items joined by CR LF.
    std::string Text() const;
    // Replaces the items by the lines of `text` (CR LF, LF or CR separated; a last empty line is dropped).
    void SetText(std::string_view text);

    // Keeps the items in case-insensitive order; Insert is then not allowed.
    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);

private:
    struct Item {
        std::string Text;
        void* Object = nullptr;
    };
    void Check(int index) const;

    std::function<void(Prop, int)> changed_;
    std::vector<Item> items_;
    bool sorted_ = false;
};

} // namespace km::ui
