/*
 * Converts language file values to UTF-16 and back to UTF-8: DecodeLanguageValue walks the bytes,
 * taking a well-formed UTF-8 sequence where one starts and otherwise one byte as one character,
 * and Utf16ToUtf8 re-encodes the result through AppendUtf8.
 */
#include "ui/LanguageValue.h"

#include "base/StringUtils.h"

namespace km::ui {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `bytes` and its code point; 0 when the
// first byte does not start one (overlong forms, surrogates and values beyond U+10FFFF included).
std::size_t ReadSequence(std::string_view bytes, char32_t& code) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t min = 0;
    // 0xC0 and 0xC1 are left out because they only begin overlong forms; 0xF4 is the highest lead
    // whose values can stay within U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, min = 0x80, code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, min = 0x800, code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, min = 0x10000, code = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the value falls back to reading byte by byte.
    if (bytes.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

std::u16string DecodeLanguageValue(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        char32_t code = 0;
        // A Latin-1 é, byte 0xE9, followed by an ASCII letter fails the continuation check and
        // still reads as U+00E9, just as the UTF-8 pair C3 A9 does.
        std::size_t length = static_cast<unsigned char>(bytes[0]) < 0x80 ? 0 : ReadSequence(bytes, code);
        if (length == 0) {
            code = static_cast<unsigned char>(bytes[0]);
            length = 1;
        }
        if (code >= 0x10000) {
            // U+1F600 leaves 0xF600, which splits into 0xD83D and 0xDE00.
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
        bytes.remove_prefix(length);
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // Joins 0xD83D 0xDE00 back into U+1F600 and skips the low half.
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        AppendUtf8(out, code);
    }
    return out;
}

} // namespace km::ui
