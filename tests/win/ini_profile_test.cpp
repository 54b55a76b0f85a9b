// The INI reader against the platform's own profile functions: a table of files that legacy tools
// and hand edits produce, and generated files, each value read both ways and compared.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <set>

#include "AdapterTestSupport.h"
#include "model/IniConfig.h"
#include "model/IniFile.h"
#include "win32/Win32CodePage.h"

namespace km::win32 {
namespace {

using test::TempFolder;

// Values no file contains, so a missing key can be told apart from a present one, for strings and
// for integers alike.
constexpr const char* Fallback = "<default>";
constexpr int IntFallback = -12345;

// The section and key names a file mentions, each also in upper and lower case, and one it lacks:
// what a reader may be asked for.
void NamesOf(const std::string& text, std::set<std::string>& sections, std::set<std::string>& keys) {
    // Adds the name as written, then in upper case, then in lower case, so both readers' case
    // handling is exercised.
    auto addCased = [](std::set<std::string>& into, std::string name) {
        into.insert(name);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::toupper(c); });
        into.insert(name);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        into.insert(name);
    };
    // Trims only spaces and tabs; an all-blank line becomes empty and is skipped.
    auto trim = [](std::string s) {
        const auto first = s.find_first_not_of(" \t");
        if (first == std::string::npos)
            return std::string();
        return s.substr(first, s.find_last_not_of(" \t") - first + 1);
    };
    std::size_t start = 0;
    while (start < text.size()) {
        // Both CR and LF end a line, so a CR LF pair yields an empty line between the two, which
        // is skipped.
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = trim(text.substr(start, end - start));
        start = end + 1;
        if (line.empty())
            continue;
        if (line[0] == '[') {
            const std::size_t close = line.find(']');
            // A header without a closing bracket takes the rest of the line as its name; otherwise
            // substr from 1 with count close-1 drops both brackets, so "[ S ]" gives " S ",
            // trimmed to "S".
            addCased(sections,
                     trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1)));
            continue;
        }
        const std::size_t eq = line.find('=');
        // With no = the position is npos, so the whole line counts as a key name.
        addCased(keys, trim(line.substr(0, eq)));
    }
    // Names the file never mentions, so the two readers are also compared on the fallback path.
    sections.insert("Missing");
    keys.insert("missing");
}

struct Difference {
    std::string Section, Key, Platform, Ours;
};

// Writes the bytes to a file of its own (the platform caches profile files by name) and compares every
// string and integer value both ways.
std::vector<Difference> Compare(const TempFolder& folder, const std::string& bytes) {
    // Static, so the numbering continues across both tests in the process and no two cases share a
    // file name.
    static int counter = 0;
    const std::wstring name = L"case" + std::to_wstring(++counter) + L".ini";
    const std::string path = folder.Path(name);
    {
        // The bytes go to disk unchanged, so the platform sees the same byte order marks and line
        // ends that DecodeIniBytes decodes.
        HANDLE file = CreateFileW((folder.Root / name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
    }
    Win32CodePage codePage;
    const std::string text = DecodeIniBytes(bytes, codePage);
    const TIniFile ini(text);
    // The A profile functions take paths and names in the ANSI code page, so each is converted
    // before the call and the result is converted back to UTF-8 after it.
    const std::string ansiPath = codePage.Utf8ToAnsi(path);

    std::set<std::string> sections, keys;
    NamesOf(text, sections, keys);
    std::vector<Difference> differences;
    for (const auto& section : sections) {
        for (const auto& key : keys) {
            const std::string ansiSection = codePage.Utf8ToAnsi(section), ansiKey = codePage.Utf8ToAnsi(key);
            // One more than MaxValueChars leaves room for the terminating zero, so the platform's
            // value is cut at MaxValueChars characters.
            char buffer[TIniFile::MaxValueChars + 1];
            GetPrivateProfileStringA(ansiSection.c_str(), ansiKey.c_str(), Fallback, buffer, sizeof buffer,
                                     ansiPath.c_str());
            // Lines starting with ";" are comments to Keymesh, and keys to the platform (departures.md).
            if (key.starts_with(";"))
                continue;
            const std::string platform = codePage.AnsiToUtf8(buffer);
            const std::string ours = ini.ReadString(section, key, Fallback);
            if (platform != ours)
                differences.push_back({section, key, platform, ours});
            const int platformInt = static_cast<int>(
                GetPrivateProfileIntA(ansiSection.c_str(), ansiKey.c_str(), IntFallback, ansiPath.c_str()));
            // Keymesh reads a number whole (departures.md): compared where the value is one.
            const auto value = ini.Read(section, key);
            const auto number = value ? IniStrToInt(*value) : std::nullopt;
            // Only values made of signs and digits are compared as numbers; for example, "12abc"
            // is skipped while "-7" and "+5" are compared.
            const bool plainDecimal = number && value->find_first_not_of("+-0123456789") == std::string::npos;
            // A present value that does not parse as a number also counts as IntFallback on this
            // side.
            const int ourInt = value ? number.value_or(IntFallback) : IntFallback;
            if ((!value || plainDecimal) && platformInt != ourInt)
                differences.push_back(
                    {section, key + " (number)", std::to_string(platformInt), std::to_string(ourInt)});
        }
    }
    return differences;
}

std::string Describe(const std::vector<Difference>& differences) {
    std::string text;
    // At most 20 differences, each value cut to 60 characters, keep the failure message readable
    // for the long-line case.
    for (std::size_t i = 0; i < differences.size() && i < 20; ++i) {
        const auto& d = differences[i];
        text += "  [" + d.Section + "] " + d.Key + ": platform \"" + d.Platform.substr(0, 60) +
                "\", Keymesh \"" + d.Ours.substr(0, 60) + "\"\n";
    }
    return text;
}

TEST(IniAgainstPlatform, TrickyLegacyFilesReadAlike) {
    // Builds UTF-16 little-endian by following each byte with a zero byte; this holds only because
    // every character here, including the two E9 bytes, is below 256.
    std::string utf16 = "\xFF\xFE";
    for (const char c : std::string("[S]\r\na=\xE9t\xE9\r\n")) {
        utf16 += c;
        utf16 += '\0';
    }
    const struct {
        const char* Name;
        std::string Bytes;
    } cases[] = {
        {"lines without =", "[S]\r\nkey\r\nkey=later\r\nother=1\r\n  spaced key  \r\n"},
        {"blanks around names and values",
         "[ S ]\r\n  key  =  value  \r\n\tTab\t=\tv\t\r\n[T ]\r\na = b c \r\n"},
        {"quotes",
         "[S]\r\na=\"quoted\"\r\nb='single'\r\nc=\"mismatch'\r\nd=\"\r\ne=\"\"\r\nf= \" padded \" \r\n"
         "g=\"in\"side\"\r\nh='\r\n"},
        {"duplicate sections", "[S]\r\na=1\r\n[T]\r\nb=2\r\n[s]\r\na=3\r\nc=4\r\n"},
        {"duplicate keys", "[S]\r\nk=1\r\nK=2\r\n k =3\r\n"},
        {"keys before any section", "k=0\r\nonly=0\r\n[S]\r\nk=1\r\n"},
        {"comments", "[S]\r\n;a=1\r\n#b=2\r\nc=3 ; not a comment\r\n ;d=4\r\n\t#e=5\r\n"},
        {"empty values and names", "[S]\r\na=\r\nb= \r\n=nokey\r\n \t \r\n"},
        {"long lines",
         "[S]\r\nlong=" + std::string(3000, 'x') + "\r\n" + std::string(300, 'k') + "=v\r\nafter=1\r\n"},
        {"CR-only line ends", "[S]\ra=1\rb=2\r[T]\rc=3\r"},
        {"LF-only line ends", "[S]\na=1\nb=2\n[T]\nc=3\n"},
        {"UTF-8 byte order mark", "\xEF\xBB\xBF[S]\r\na=\xC3\xA9t\xC3\xA9\r\n"},
        {"UTF-16 byte order mark", utf16},
        {"bytes above 127", "[S\xE9]\r\nk\xE9y=v\xE9\xFC\r\n[S]\r\nx=\x80\x9F\xFF\r\n"},
        {"letter case", "[Section]\r\nKey=1\r\n[UPPER]\r\nlower=2\r\n"},
        {"last line without line end", "[S]\r\na=1\r\nb=last"},
        {"header without ]", "[S\r\na=1\r\n[T]\r\nb=2\r\n"},
        {"text after ]", "[S] junk\r\na=1\r\n[T]]\r\nb=2\r\n"},
        {"numbers", "[S]\r\nn1=12\r\nn2=-7\r\nn3=12abc\r\nn6= 42 \r\nn7=\r\nn9=+5\r\nn10=\"8\"\r\n"},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        const auto differences = Compare(folder, c.Bytes);
        EXPECT_TRUE(differences.empty()) << c.Name << ":\n" << Describe(differences);
    }
}

// Files made of the pieces that legacy files are made of, in random order and mixture (a fixed seed, so
// that a failure repeats).
TEST(IniAgainstPlatform, GeneratedFilesReadAlike) {
    // The headers include a name repeated in another case, blanks inside the brackets, text after
    // ] and a missing ].
    const char* const headers[] = {"[A]", "[b]", "[ A ]", "[a]", "[Macro.0]", "[B]x", "[C"};
    // The names include case variants, padding, names starting with # and ;, an inner space and a
    // byte above 127.
    const char* const names[] = {"k", "K", " k ", "Key2", "#k", ";k", "k k", "Name", "\xE9"};
    // An empty separator makes a line without =, where name and value run together into one key.
    const char* const separators[] = {"=", " = ", "\t=", ""};
    const char* const values[] = {"v",  "\"v\"", "'v'", " v ",  "",     "1",
                                  "-3", "\"",    "a=b", "\xE9", "v ;c", "\"a\" b"};
    const char* const ends[] = {"\r\n", "\n"};
    std::mt19937 generator(20261215);
    auto pick = [&generator](const auto& table) {
        return table[std::uniform_int_distribution<std::size_t>(0, std::size(table) - 1)(generator)];
    };
    TempFolder folder;
    for (int file = 0; file < 300; ++file) {
        std::string bytes;
        // Each file has one to fourteen lines; each line is a header one time in four, otherwise a
        // name, a separator and a value.
        const int lines = std::uniform_int_distribution<int>(1, 14)(generator);
        // One line-end style is chosen per file, so CR LF and LF never mix within one file.
        const char* end = pick(ends);
        for (int line = 0; line < lines; ++line) {
            if (std::uniform_int_distribution<int>(0, 3)(generator) == 0)
                bytes += pick(headers);
            else
                bytes += std::string(pick(names)) + pick(separators) + pick(values);
            // The last line ends without a line end half of the time.
            if (line + 1 < lines || std::uniform_int_distribution<int>(0, 1)(generator) == 0)
                bytes += end;
        }
        const auto differences = Compare(folder, bytes);
        EXPECT_TRUE(differences.empty()) << "file " << file << ":\n"
                                         << bytes << "\n"
                                         << Describe(differences);
        // Stops at the first failing file, so a single fault is not reported again for every later
        // file.
        if (HasFailure())
            break;
    }
}

} // namespace
} // namespace km::win32
