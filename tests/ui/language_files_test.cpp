// The language files that ship in lang/ against the program: the same keys as the program knows, the
// same format arguments in every translation, and a help page for each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "base/Texts.h"
#include "ui/LanguageMaps.h"
#include "ui/LanguageValue.h"

namespace km::ui {
namespace {

// Root of the source tree, given by the build as a macro; every file these tests open is found
// under it, so they check the files in the checkout.
const std::filesystem::path Source = KEYMESH_SOURCE_DIR;

// Binary mode keeps "\r\n" endings and every raw byte as they are in the file. A file that cannot
// be opened gives an empty string, which the later checks then report as a missing header or as
// missing keys.
std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Key and raw value of every entry, in file order (comments and the section line left out).
std::vector<std::pair<std::string, std::string>> Entries(const std::filesystem::path& path) {
    std::vector<std::pair<std::string, std::string>> entries;
    std::istringstream lines(ReadBytes(path));
    // getline leaves the "\r" of a "\r\n" ending in place, so it is dropped here before keys and
    // values are compared.
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == ';' || line[0] == '[')
            continue;
        // The key is everything before the first "=" and the value is the rest, which may hold
        // further "=" signs. A line with no "=" still becomes an entry with an empty value, so
        // "Up" gives ("Up", ""). The empty-value check below therefore catches it. Repeated keys
        // are kept in file order, which lets callers count them.
        const auto eq = line.find('=');
        entries.emplace_back(line.substr(0, eq), eq == std::string::npos ? "" : line.substr(eq + 1));
    }
    return entries;
}

// Includes English.lng itself. The paths are sorted because directory_iterator gives no fixed
// order, so failures come out in the same order on every run.
std::vector<std::filesystem::path> LanguageFiles() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(Source / "lang"))
        if (entry.path().extension() == ".lng")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Counts non-overlapping "%s" matches by resuming two characters past each one, so "%s of %s"
// gives 2.
std::size_t FormatArguments(const std::string& value) {
    std::size_t count = 0;
    for (auto at = value.find("%s"); at != std::string::npos; at = value.find("%s", at + 2))
        ++count;
    return count;
}

// The English file must hold exactly the keys that LanguageFileKeys lists. Each of its values must
// also equal the built-in text for that key.
TEST(LanguageFiles, EnglishHoldsEveryKeyOnceWithTheBuiltInTexts) {
    const auto english = Entries(Source / "lang" / "English.lng");
    std::vector<std::string> keys;
    for (const auto& [key, value] : english)
        keys.push_back(key);
    std::vector<std::string> known = LanguageFileKeys();
    // The size check gives a plain message for a missing or repeated key. The sorted comparison
    // that follows shows which keys differ, and it counts repeats as well.
    EXPECT_EQ(keys.size(), known.size()) << "a key is missing or written twice";
    std::sort(keys.begin(), keys.end());
    std::sort(known.begin(), known.end());
    EXPECT_EQ(keys, known);

    TTexts texts;
    texts.LoadDefaults();
    // Keys whose built-in text is empty are skipped, so the file may give them any text.
    for (const auto& [key, value] : english) {
        if (!texts[key].empty()) {
            EXPECT_EQ(value, texts[key]) << key;
        }
    }
}

TEST(LanguageFiles, EveryTranslationHasEnglishsKeysAndFormatArgumentsInUtf8) {
    std::map<std::string, std::string> english;
    for (const auto& [key, value] : Entries(Source / "lang" / "English.lng"))
        english[key] = value;
    const auto files = LanguageFiles();
    // Requiring at least three files means a wrong folder, or one that holds only English, fails
    // here instead of passing with nothing checked.
    ASSERT_GE(files.size(), 3u) << "English and at least two translations";
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        std::map<std::string, std::string> translation;
        for (const auto& [key, value] : Entries(file)) {
            // emplace returns false when the key is already present, which flags a repeat and
            // keeps the first value.
            EXPECT_TRUE(translation.emplace(key, value).second) << "written twice: " << key;
            EXPECT_TRUE(english.count(key)) << "unknown key: " << key;
            // Well-formed UTF-8 decodes to the very same bytes.
            EXPECT_EQ(Utf16ToUtf8(DecodeLanguageValue(value)), value) << key;
            // A line without "=" also lands here, because Entries gives it an empty value.
            EXPECT_FALSE(value.empty()) << key;
        }
        for (const auto& [key, value] : english) {
            auto it = translation.find(key);
            // A missing key is reported and then skipped, so the placeholder count is never taken
            // from an absent entry.
            if (it == translation.end()) {
                ADD_FAILURE() << "missing key: " << key;
                continue;
            }
            // Each value must keep as many "%s" placeholders as English, so an English value with
            // two needs two in every language.
            EXPECT_EQ(FormatArguments(it->second), FormatArguments(value)) << key;
        }
    }
}

// For each file, the captions of Ignore, Abort and Retry must each mark an access key with "&".
// The three keys must also differ when case is ignored.
TEST(LanguageFiles, TheConflictBoxButtonsHaveDistinctAccessKeysInEveryLanguage) {
    for (const auto& file : LanguageFiles()) {
        SCOPED_TRACE(file.filename().string());
        std::map<std::string, std::string> values;
        for (const auto& [key, value] : Entries(file))
            values[key] = value;
        std::vector<char32_t> keys;
        for (const char* key : {"Ignore", "Abort", "Retry"}) {
            // values[key] inserts an empty string for a key the file lacks, which then fails the
            // "&" assertion instead of reading past the map.
            const std::u16string caption = DecodeLanguageValue(values[key]);
            const auto amp = caption.find(u'&');
            // A failing ASSERT ends the whole test, so the files after the first failing one go
            // unchecked.
            ASSERT_TRUE(amp != std::u16string::npos && amp + 1 < caption.size())
                << key << " has no access key";
            // The key is the character right after "&", lower-cased so that "&R" and "&r" count as
            // one key.
            keys.push_back(std::towlower(static_cast<wint_t>(caption[amp + 1])));
        }
        // Sorting brings equal keys next to each other, so adjacent_find finds any pair of buttons
        // that share a key.
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end()) << "two buttons share a key";
    }
}

TEST(LanguageFiles, EveryLanguageHasAHelpPageInRichText) {
    std::vector<std::filesystem::path> pages{Source / "resources" / "Help.rtf"};
    for (const auto& file : LanguageFiles())
        if (file.stem() != "English") // the program's own Help.rtf serves as English.rtf
            pages.push_back(std::filesystem::path(file).replace_extension(".rtf"));
    for (const auto& page : pages) {
        SCOPED_TRACE(page.filename().string());
        const std::string rtf = ReadBytes(page);
        // A missing file reads as empty and fails here.
        ASSERT_TRUE(rtf.starts_with("{\\rtf1")) << "missing or not rich text";
        int depth = 0;
        std::size_t closedAt = std::string::npos;
        for (std::size_t i = 0; i < rtf.size(); ++i) {
            const char c = rtf[i];
            EXPECT_EQ(static_cast<unsigned char>(c) & 0x80, 0) << "8-bit byte at " << i;
            // A backslash skips the next character, so "\{", "\}" and "\\" leave the depth alone.
            // The letters of control words touch no brace and pass through.
            if (c == '\\')
                ++i; // an escaped brace or backslash
            else if (c == '{')
                ++depth;
            else if (c == '}' && --depth == 0 && closedAt == std::string::npos)
                closedAt = i;
        }
        // Only line breaks may follow the outer group. If the depth never came back to zero,
        // closedAt stays npos and npos + 1 wraps to 0, so the search starts at "{" and this check
        // fails together with the depth check.
        EXPECT_EQ(rtf.find_first_not_of("\r\n", closedAt + 1), std::string::npos) << "text after the end";
        EXPECT_EQ(depth, 0);
    }
}

} // namespace
// Compile errors show only in boxes, never in the error log: the troubleshooting of every help page
// says so, rather than sending the user to a page where they will not find them.
TEST(LanguageFiles, EveryHelpPageSaysWhereCompileErrorsAppear) {
    // Keyed by file stem in UTF-8. A new .lng file with no entry here fails the ASSERT below,
    // which forces its sentence to be added.
    const std::map<std::u8string, std::string> sentences = {
        {u8"English", "Compile errors appear only in these boxes; the error log"},
        {u8"Deutsch", "Kompilierfehler erscheinen nur in diesen Meldungsfenstern; das Fehlerprotokoll"},
        {u8"Fran\u00e7ais",
         "Les erreurs de compilation n'apparaissent que dans ces bo\u00eetes ; le journal des "
         "erreurs"},
    };
    for (const auto& file : LanguageFiles()) {
        SCOPED_TRACE(file.filename().string());
        const auto sentence = sentences.find(file.stem().u8string());
        ASSERT_NE(sentence, sentences.end()) << "a language without its sentence here";
        // The plain-text help sits under resources/help/<stem>.txt, apart from the .rtf page next
        // to the .lng file.
        auto help = Source / "resources" / "help" / file.stem();
        help += ".txt";
        // The sentence is searched as raw bytes, so the accented literals must match the UTF-8
        // bytes of the file exactly.
        EXPECT_NE(ReadBytes(help).find(sentence->second), std::string::npos);
    }
}

} // namespace km::ui
