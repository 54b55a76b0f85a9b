#pragma once
// Values of language files are UTF-8, written by hand in any editor: a damaged value still shows.
#include <string>
#include <string_view>

namespace km::ui {

// Decodes a value into UTF-16. A well-formed UTF-8 sequence becomes its character (one beyond the 16-bit
// range a surrogate pair); any other byte stands for the character of its own value (U+0000-U+00FF), so
// a file saved in a Western 8-bit code page still reads sensibly.
std::u16string DecodeLanguageValue(std::string_view bytes);

// UTF-16 to the UTF-8 the user interface model holds; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

} // namespace km::ui
