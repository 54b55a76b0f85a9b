#pragma once
// Small string helpers shared by the core.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace km {

// ASCII case folding, the only kind the program needs (names of keys, events, encodings, languages and
// files); other bytes, UTF-8 sequences among them, are left alone.
constexpr char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
bool SameText(std::string_view a, std::string_view b); // equal without regard to ASCII case
bool LessText(std::string_view a, std::string_view b); // ordered without regard to ASCII case

// Removes blanks and control characters at both ends, as the platform's Trim does.
std::string Trim(std::string_view text);

// The longest start of the UTF-8 `text` that holds at most `limit` UTF-16 code units (a character
// beyond U+FFFF takes two), never cut inside a character: the length Windows counts for its fixed
// text fields. A byte that belongs to no well-formed character counts as one unit.
std::string_view LeadingUtf16Units(std::string_view text, std::size_t limit);

// The platform's standard integer conversion: leading blanks skipped, optional sign, decimal digits
// or hexadecimal digits after "$", "0x" or "x" (any case). Nothing when the text is anything else or
// the value does not fit 32 bits (hexadecimal digits: 32 unsigned bits, so "$FFFFFFFF" is -1).
std::optional<std::int32_t> StrToIntOpt(std::string_view text);
// The same conversion into 64 bits.
std::optional<std::int64_t> StrToInt64Opt(std::string_view text);

// Appends the UTF-8 bytes of one code point (callers pass valid scalar values).
void AppendUtf8(std::string& out, char32_t code);

// Texts with "%s" places, formatted by our own rules rather than a C format function, so that a user's
// wrapper text or a translated message can never read arguments that are not there.
// "%s" takes the next argument and "%%" is a percent sign. Nothing when the text has another "%"
// sequence or a number of "%s" other than the number of arguments.
std::optional<std::string> FormatStrict(const std::string& format, const std::vector<std::string>& args);
// For texts that are only shown (messages, possibly translated): "%s" takes the next argument (the
// empty text once they run out), "%%" is a percent sign, any other "%" stays as it is. An argument that
// ends in a full stop where the text adds one after it gives up its own.
std::string FormatLenient(const std::string& format, const std::vector<std::string>& args);

} // namespace km
