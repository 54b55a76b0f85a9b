#include "model/IniFile.h"

#include "base/StringUtils.h"

namespace km {

namespace {

bool IsSpace(char c) {
    // The profile reader also treats the end-of-file control character as white space.
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n' || c == '\x1a';
}

std::string_view TrimSpace(std::string_view text) {
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// At most `count` UTF-8 characters of `text`.
std::string_view FirstChars(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < count && i < text.size(); ++n) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            ++i;
    }
    return text.substr(0, i);
}

std::string ValueOf(std::string_view raw) {
    std::string_view value = TrimSpace(raw);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(FirstChars(value, TIniFile::MaxValueChars));
}

} // namespace

TIniFile::TIniFile(std::string_view text) {
    constexpr std::size_t None = static_cast<std::size_t>(-1);
    std::size_t current = None; // index into sections_, which grows
    while (!text.empty()) {
        // A line ends at LF, CR LF or a CR alone (files from old editors), as the platform reads it.
        const std::size_t eol = text.find_first_of("\r\n");
        std::string_view line = TrimSpace(text.substr(0, eol));
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        if (line.empty())
            continue;
        // The name runs to the last "]". A "[" line without one is no header, as the platform reads it:
        // an ordinary line of the current section, which keeps its keys.
        if (const std::size_t close = line.rfind(']');
            line.front() == '[' && close != std::string_view::npos) {
            // Blanks inside the brackets are not part of the name, as the platform reads it.
            sections_.push_back({std::string(TrimSpace(line.substr(1, close - 1))), {}});
            current = sections_.size() - 1;
            byName_.emplace(LowerCase(sections_.back().Name), current);
            continue;
        }
        if (current == None || line.front() == ';')
            continue;
        auto& keys = sections_[current].Keys;
        const std::size_t eq = line.find('=');
        // emplace keeps the first value of a key.
        if (eq == std::string_view::npos)
            keys.emplace(LowerCase(line), std::nullopt);
        else
            keys.emplace(LowerCase(TrimSpace(line.substr(0, eq))), ValueOf(line.substr(eq + 1)));
    }
}

const TIniFile::Section* TIniFile::Find(std::string_view section) const {
    const auto found = byName_.find(LowerCase(section));
    return found == byName_.end() ? nullptr : &sections_[found->second];
}

bool TIniFile::SectionExists(std::string_view section) const {
    return Find(section) != nullptr;
}

std::optional<std::string> TIniFile::Read(std::string_view section, std::string_view key) const {
    const Section* s = Find(section);
    if (!s)
        return std::nullopt;
    const auto found = s->Keys.find(LowerCase(key));
    return found == s->Keys.end() ? std::nullopt : found->second;
}

} // namespace km
