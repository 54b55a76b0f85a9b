/*
 * Reads the encoding named in a document's XML declaration and, when it is not a UTF encoding,
 * turns the whole document into UTF-8 through the platform code page conversion. DeclaredEncoding
 * pulls the name out of the declaration. CodePageOfEncoding maps it to a Windows code page number,
 * first through the fixed name table and then through names that carry their number.
 * DecodeDeclaredEncoding joins the two and reports an unknown name or a failed conversion in
 * Error. A document without a declaration, or one naming a UTF encoding, comes back unconverted
 * and without error, so the XML parser detects its encoding itself.
 */
#include "model/XmlEncoding.h"

#include <algorithm>
#include <array>

#include "base/StringUtils.h"
#include "platform/CodePage.h"

namespace km {

namespace {

// Matched against the name after LowerCase, so an entry stored with capitals would never match.
struct EncodingName {
    std::string_view Name; // lower case
    std::uint32_t CodePage;
};

// Names that do not carry their code page number. Those that do ("windows-1250", "cp850",
// "ibm437", "iso-8859-2") are read by CodePageFromPattern.
constexpr std::array<EncodingName, 26> NamedCodePages = {{
    {"us-ascii", 20127}, {"ascii", 20127},        {"ansi_x3.4-1968", 20127},
    {"latin1", 28591},   {"l1", 28591},           {"iso-ir-100", 28591},
    {"latin2", 28592},   {"l2", 28592},           {"latin-9", 28605},
    {"koi8-r", 20866},   {"koi8-u", 21866},       {"shift_jis", 932},
    {"shift-jis", 932},  {"sjis", 932},           {"x-sjis", 932},
    {"euc-jp", 20932},   {"iso-2022-jp", 50220},  {"gb2312", 936},
    {"gbk", 936},        {"gb18030", 54936},      {"big5", 950},
    {"euc-kr", 51949},   {"ks_c_5601-1987", 949}, {"macintosh", 10000},
    {"tis-620", 874},    {"x-mac-roman", 10000},
}};

// The ISO-8859 parts that Windows has as code pages 28590 + part.
constexpr std::array<std::uint32_t, 11> IsoParts = {1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 15};

// At most five digits keeps the value at or below 99999, well inside uint32; an empty text or one
// such as "12a" gives none.
std::optional<std::uint32_t> Number(std::string_view digits) {
    if (digits.empty() || digits.size() > 5 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint32_t value = 0;
    for (char c : digits)
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    return value;
}

// A matching ISO prefix settles the result: "iso-8859-2" gives 28592, but "iso-8859-11" is not in
// IsoParts and gives none without trying the other prefixes. "windows-1250" gives 1250 and "cp850"
// gives 850.
std::optional<std::uint32_t> CodePageFromPattern(std::string_view name) {
    for (std::string_view prefix : {"iso-8859-", "iso8859-", "iso_8859-"}) {
        if (!name.starts_with(prefix))
            continue;
        const auto part = Number(name.substr(prefix.size()));
        if (part && std::find(IsoParts.begin(), IsoParts.end(), *part) != IsoParts.end())
            return 28590 + *part;
        return std::nullopt;
    }
    for (std::string_view prefix : {"windows-", "x-cp", "cp", "ibm"})
        if (name.starts_with(prefix))
            return Number(name.substr(prefix.size()));
    return std::nullopt;
}

bool IsUtfName(std::string_view name) {
    for (std::string_view utf : {"utf-8", "utf8", "utf-16", "utf-16le", "utf-16be", "utf-32", "utf-32le",
                                 "utf-32be", "ucs-2", "ucs-4", "iso-10646-ucs-2"})
        if (name == utf)
            return true;
    return false;
}

bool IsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

std::optional<std::string_view> DeclaredEncoding(std::string_view document) {
    // A declaration must be the very first thing; a byte order mark in front of it decides instead.
    if (!document.starts_with("<?xml") || document.size() < 6 || !IsXmlSpace(document[5]))
        return std::nullopt;
    const std::size_t end = document.find("?>");
    if (end == std::string_view::npos)
        return std::nullopt;
    const std::string_view declaration = document.substr(0, end);
    // The declaration starts with "<?xml" and a blank, so any match lies at index 6 or later and
    // the look-behind stays in range. The blank check rejects a word that merely ends in
    // "encoding".
    std::size_t at = declaration.find("encoding");
    if (at == std::string_view::npos || !IsXmlSpace(declaration[at - 1]))
        return std::nullopt;
    at += 8;
    while (at < declaration.size() && IsXmlSpace(declaration[at]))
        ++at;
    if (at >= declaration.size() || declaration[at] != '=')
        return std::nullopt;
    ++at;
    while (at < declaration.size() && IsXmlSpace(declaration[at]))
        ++at;
    if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\''))
        return std::nullopt;
    // The closing quote must be the same kind as the opening one: encoding='latin1' gives
    // "latin1".
    const std::size_t close = declaration.find(declaration[at], at + 1);
    if (close == std::string_view::npos)
        return std::nullopt;
    return declaration.substr(at + 1, close - at - 1);
}

std::optional<std::uint32_t> CodePageOfEncoding(std::string_view name) {
    const std::string lower = LowerCase(name);
    for (const auto& entry : NamedCodePages)
        if (entry.Name == lower)
            return entry.CodePage;
    return CodePageFromPattern(lower);
}

TDecodedDocument DecodeDeclaredEncoding(std::string_view document, ICodePage& codePage) {
    TDecodedDocument decoded;
    const auto name = DeclaredEncoding(document);
    // Converted stays false and Error empty.
    if (!name || IsUtfName(LowerCase(*name)))
        return decoded;
    const auto number = CodePageOfEncoding(*name);
    if (!number) {
        decoded.Error = "Unknown encoding '" + std::string(*name) + "'";
        return decoded;
    }
    // The declaration is converted along with the rest, so it still names the code page.
    // LoadXmlConfig therefore tells the parser the text is UTF-8 instead of letting it go by the
    // declaration.
    auto text = codePage.CodePageToUtf8(*number, document);
    if (!text) {
        decoded.Error = "The document cannot be read as '" + std::string(*name) + "' (code page " +
                        std::to_string(*number) + ")";
        return decoded;
    }
    decoded.Converted = true;
    decoded.Text = std::move(*text);
    return decoded;
}

} // namespace km
