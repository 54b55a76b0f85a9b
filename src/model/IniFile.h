#pragma once
// A Windows INI file read the way the platform's profile-string functions read it: section and key
// names without regard to case, the first section and the first key of a name win, values trimmed,
// one pair of matching quotes around a value dropped, values cut to 2047 characters. A line without "="
// names a key that has no value: reading it gives the caller's default, as a missing key does.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace km {

class TIniFile {
public:
    static constexpr std::size_t MaxValueChars = 2047;

    TIniFile() = default;
    // `text` is UTF-8; CR LF or LF line breaks.
    explicit TIniFile(std::string_view text);

    bool SectionExists(std::string_view section) const;
    // The value of the key, or nothing when the section or the key is missing.
    std::optional<std::string> Read(std::string_view section, std::string_view key) const;
    std::string ReadString(std::string_view section, std::string_view key,
                           const std::string& fallback) const {
        return Read(section, key).value_or(fallback);
    }

private:
    struct Section {
        std::string Name;
        // The first value of each key, by the key's name in ASCII lower case.
        std::unordered_map<std::string, std::optional<std::string>> Keys;
    };
    const Section* Find(std::string_view section) const;

    std::vector<Section> sections_;
    // The first section of each name, by its name in ASCII lower case: reading a file of many sections
    // or keys costs a look-up per value, not a search through all of them.
    std::unordered_map<std::string, std::size_t> byName_;
};

} // namespace km
