#pragma once
// The table of user-visible texts: name=value entries in a fixed order, looked up by name when a
// text is shown. A language file may replace values, never add names.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace km {

class TTexts {
public:
    // Clears the table and fills it with the built-in English texts.
    void LoadDefaults();
    // Adds an entry at the end (a table of its own, such as the message dialog's further texts).
    void Append(std::string name, std::string value) {
        entries_.emplace_back(std::move(name), std::move(value));
    }
    // The text of `name`; the empty text for a name that is not in the table.
    const std::string& operator[](std::string_view name) const;
    // Replaces the value of an existing name; false (and no change) for an unknown name.
    bool SetValue(std::string_view name, std::string value);
    const std::vector<std::pair<std::string, std::string>>& Entries() const { return entries_; }

private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

} // namespace km
