#pragma once
// Small string helpers shared by the core.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace km {

// ASCII upper case; other bytes (UTF-8 sequences) are left alone.
std::string UpperCase(std::string_view text);
// Removes blanks and control characters at both ends, as the platform's Trim does.
std::string Trim(std::string_view text);
bool SameText(std::string_view a, std::string_view b); // equal without regard to ASCII case
bool ContainsText(std::string_view text, std::string_view part);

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

} // namespace km
