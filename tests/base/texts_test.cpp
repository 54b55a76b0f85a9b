/*
 * Tests the built-in text table: its size, order and lookups, and that every text name the source
 * code looks up exists in it. The second test scans the project's source files with regular
 * expressions, because a missing name would only show up as an empty text at run time.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "base/StringUtils.h"
#include "base/Texts.h"

namespace km {
namespace {

TEST(Texts, BuiltInTableInOrderAndLookup) {
    TTexts texts;
    texts.LoadDefaults();
    // These 56 are the built-in entries; the table has nothing to load beyond its defaults.
    ASSERT_EQ(texts.Entries().size(), 56u);
    EXPECT_EQ(texts.Entries().front().first + "=" + texts.Entries().front().second, "NameCol=Name");
    EXPECT_EQ(texts.Entries().back().first + "=" + texts.Entries().back().second,
              "HookNotSet=Keymesh could not set its input hook: keys reach the programs as typed, and no key "
              "macro fires. Close Keymesh and start it again.");
    EXPECT_EQ(texts["SCNA"], "SimConnect not available");
    // An unknown name reads as an empty text, and SetValue refuses to add it, leaving the count at
    // 56.
    EXPECT_EQ(texts["NoSuchKey"], "");
    EXPECT_FALSE(texts.SetValue("NoSuchKey", "x"));
    EXPECT_EQ(texts.Entries().size(), 56u);
    // FormatLenient fills the text's placeholder with the given argument.
    EXPECT_EQ(FormatLenient(texts["LoadErrorS"], {"bad tag"}), "Error during configuration load (bad tag).");
}

// A text looked up under a name that the table lacks shows as an empty text, with no error anywhere:
// every name that the program's code looks up (`Texts["..."]`, `texts_[cond ? "a" : "b"]`) must be in
// the built-in table.
TEST(Texts, EveryNameTheCodeLooksUpIsInTheTable) {
    TTexts texts;
    texts.LoadDefaults();
    std::set<std::string> known;
    for (const auto& entry : texts.Entries())
        known.insert(entry.first);

    // The first pattern captures everything inside the brackets after Texts or texts_; the second
    // pulls every quoted literal out of that capture, so both branches of a conditional lookup get
    // checked.
    const std::regex lookup(R"re([Tt]exts_?\s*\[([^\]]*)\])re");
    const std::regex literal(R"re("([^"]*)")re");
    std::set<std::string> looked;
    // KEYMESH_SOURCE_DIR comes from outside this file, and only .cpp and .h files under src are
    // read.
    for (const auto& file : std::filesystem::recursive_directory_iterator(KEYMESH_SOURCE_DIR "/src")) {
        if (file.path().extension() != ".cpp" && file.path().extension() != ".h")
            continue;
        std::ifstream in(file.path());
        std::stringstream source;
        source << in.rdbuf();
        const std::string text = source.str();
        for (std::sregex_iterator it(text.begin(), text.end(), lookup), end; it != end; ++it) {
            const std::string inside = (*it)[1];
            for (std::sregex_iterator lit(inside.begin(), inside.end(), literal); lit != end; ++lit) {
                looked.insert((*lit)[1]);
                EXPECT_TRUE(known.count((*lit)[1])) << (*lit)[1] << " in " << file.path().filename();
            }
        }
    }
    // A low count would mean the patterns no longer match how the code looks texts up, so the test
    // above would pass without checking anything.
    EXPECT_GE(looked.size(), 10u) << "the scan found the look-ups";
}

} // namespace
} // namespace km
