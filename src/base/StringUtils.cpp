/*
 * Provides ASCII-only case helpers, trimming, UTF-8 measuring and encoding, integer parsing and a
 * "%s" formatter. Both integer conversions share ParseInteger, which returns the 64-bit value and
 * whether hex digits were read, so the 32-bit form can treat hex as a bit pattern. FormatStrict
 * and FormatLenient share Expand; they differ only in how unknown "%" sequences and doubled full
 * stops are handled.
 */
#include "base/StringUtils.h"

#include <algorithm>
#include <limits>

namespace km {

namespace {
// This covers every byte up to and including space. Bytes of UTF-8 sequences are 0x80 and above
// and are kept.
bool IsTrimmed(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}
int DigitValue(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    // A digit beyond the base, such as 'a' in a decimal number, gives -1.
    return v < base ? v : -1;
}
} // namespace

std::string UpperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = AsciiUpper(c);
    return out;
}

std::string LowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = AsciiLower(c);
    return out;
}

std::string_view LeadingUtf16Units(std::string_view text, std::size_t limit) {
    std::size_t at = 0, units = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        // The length comes from the lead byte alone: 0xE2 gives 3 bytes, and 0xF0 and above give
        // 4. A stray continuation byte (0x80 to 0xBF) counts as a one-byte character.
        std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        for (std::size_t k = 1; k < length; ++k) {
            if (at + k >= text.size() || (static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) {
                length = 1; // a broken sequence: its lead byte alone
                break;
            }
        }
        // Only four-byte characters lie beyond U+FFFF. Example: "a€😀" with limit 2 keeps "a€" (1 +
        // 1 units), because the emoji would bring the total to 4.
        const std::size_t needed = length == 4 ? 2 : 1;
        if (units + needed > limit)
            break;
        units += needed;
        at += length;
    }
    return text.substr(0, at);
}

std::string Trim(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsTrimmed(text[begin]))
        ++begin;
    while (end > begin && IsTrimmed(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i]))
            return false;
    return true;
}

bool LessText(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return AsciiLower(x) < AsciiLower(y); });
}

namespace {
struct ParsedInteger {
    std::int64_t Value;
    bool Hex;
};

std::optional<ParsedInteger> ParseInteger(std::string_view text) {
    std::size_t i = 0;
    // Only spaces are skipped here. A trailing blank fails as a non-digit, so " 12" parses but "12
    // " does not.
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    } else if (i < text.size() && (text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    }
    // An empty text, or a sign or prefix with no digits after it, gives nothing.
    if (i == text.size())
        return std::nullopt;
    // Accumulate as a negative number so that the most negative value fits.
    std::int64_t value = 0;
    const std::int64_t min = std::numeric_limits<std::int64_t>::min();
    for (; i < text.size(); ++i) {
        int d = DigitValue(text[i], base);
        if (d < 0)
            return std::nullopt;
        // This test runs before the step. value * base - d >= min holds exactly when value >= (min
        // + d) / base, since division rounds toward zero and both sides are non-positive.
        if (value < (min + d) / base)
            return std::nullopt;
        value = value * base - d;
    }
    if (!negative) {
        // The most negative value has no positive counterpart, so "9223372036854775808" is
        // rejected while "-9223372036854775808" is accepted.
        if (value == min)
            return std::nullopt;
        value = -value;
    }
    return ParsedInteger{value, base == 16};
}
} // namespace

std::optional<std::int64_t> StrToInt64Opt(std::string_view text) {
    auto parsed = ParseInteger(text);
    if (!parsed)
        return std::nullopt;
    return parsed->Value;
}

std::optional<std::int32_t> StrToIntOpt(std::string_view text) {
    auto parsed = ParseInteger(text);
    if (!parsed)
        return std::nullopt;
    const std::int64_t v = parsed->Value;
    // Hexadecimal digits are a bit pattern: "$FFFFFFFF" is -1, as the platform's conversion reads it.
    if (parsed->Hex && v >= -0xFFFFFFFFll && v <= 0xFFFFFFFFll)
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(v);
}

void AppendUtf8(std::string& out, char32_t code) {
    // Each branch handles one UTF-8 length. U+20AC, for example, becomes the bytes E2 82 AC.
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

namespace {
// Walks the format; returns the number of "%s" used, or -1 for any other "%" sequence when strict.
int Expand(const std::string& format, const std::vector<std::string>& args, bool strict, bool message,
           std::string& out) {
    int used = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        const char next = i + 1 < format.size() ? format[i + 1] : '\0';
        if (c != '%') {
            out += c;
        } else if (next == '%') {
            out += '%';
            ++i;
        } else if (next == 's') {
            // A "%s" past the last argument adds nothing but is still counted, so FormatStrict
            // sees the mismatch.
            if (static_cast<std::size_t>(used) < args.size()) {
                const std::string& arg = args[static_cast<std::size_t>(used)];
                // A sentence put where the message ends one itself keeps one full stop, not two.
                const bool stopFollows = i + 2 < format.size() && format[i + 2] == '.';
                // Lenient mode only. For example, "Failed: %s." with the argument "disk full."
                // gives "Failed: disk full.".
                out.append(arg, 0,
                           message && stopFollows && arg.ends_with('.') ? arg.size() - 1 : arg.size());
            }
            ++used;
            ++i;
        } else if (strict) {
            return -1;
        } else {
            out += c;
        }
    }
    return used;
}
} // namespace

std::optional<std::string> FormatStrict(const std::string& format, const std::vector<std::string>& args) {
    std::string out;
    // Any count other than args.size() fails, in either direction: "%s %s" with one argument, or
    // "%s" with two.
    if (Expand(format, args, true, false, out) != static_cast<int>(args.size()))
        return std::nullopt;
    return out;
}

std::string FormatLenient(const std::string& format, const std::vector<std::string>& args) {
    std::string out;
    Expand(format, args, false, true, out);
    return out;
}

} // namespace km
