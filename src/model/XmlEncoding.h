#pragma once
// The character encoding that a configuration document declares. The XML parser reads UTF-8 and
// UTF-16/32 itself; a document in an 8-bit or multi-byte code page (a file saved by an editor as
// windows-1252, ISO-8859-2, Shift_JIS, ...) is turned into UTF-8 through the code-page port first,
// as a standard XML parser would read it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace km {

class ICodePage;

// The value of the encoding declaration (`<?xml ... encoding="NAME"?>` at the very start of the
// bytes), or nothing when there is none or a byte order mark decides the encoding.
std::optional<std::string_view> DeclaredEncoding(std::string_view document);

// The Windows code page of an encoding name (compared without regard to case: "windows-1250",
// "ISO-8859-2", "latin1", "cp850", "Shift_JIS", ...), or nothing for a name this table lacks. UTF-8,
// UTF-16 and UTF-32 are not here: the parser reads them.
std::optional<std::uint32_t> CodePageOfEncoding(std::string_view name);

struct TDecodedDocument {
    bool Converted = false; // Text holds the document in UTF-8; otherwise the parser reads the bytes
    std::string Text;
    std::string Error; // not empty: the declared encoding cannot be read
};

// Converts a document that declares a code page to UTF-8. A UTF encoding, no declaration or a byte
// order mark leave it to the parser; a name that is not known, or that this system cannot decode,
// gives an error.
TDecodedDocument DecodeDeclaredEncoding(std::string_view document, ICodePage& codePage);

} // namespace km
