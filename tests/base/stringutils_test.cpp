/*
 * Tests which text forms StrToIntOpt accepts and its 32-bit range, and how LeadingUtf16Units cuts
 * UTF-8 text to a count of UTF-16 units without splitting a character.
 */
#include <gtest/gtest.h>

#include "base/StringUtils.h"

namespace km {
namespace {

TEST(StringUtils, StandardIntegerConversion) {
    // Leading spaces, a sign, and the hex forms $, 0x and X are accepted. Trailing characters,
    // bare prefixes and values beyond 32 bits are rejected, but $FFFFFFFF fits and reads as -1.
    const struct {
        const char* Text;
        std::optional<std::int32_t> Value;
    } cases[] = {
        {"42", 42},
        {"  -7", -7},
        {"+3", 3},
        {"$1F", 31},
        {"0x1f", 31},
        {"X10", 16},
        {"2147483647", std::numeric_limits<std::int32_t>::max()},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"2147483648", std::nullopt},
        {"$FFFFFFFF", -1},
        {"-$2", -2},
        {"$100000000", std::nullopt},
        {"", std::nullopt},
        {"7 ", std::nullopt},
        {"$", std::nullopt},
        {"12a", std::nullopt},
        {"0x", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrToIntOpt(c.Text), c.Value) << c.Text;
}

TEST(StringUtils, LeadingUtf16UnitsNeverCutsACharacter) {
    const struct {
        std::string Text;
        std::size_t Limit;
        std::string Kept;
    } cases[] = {
        {"abc", 2, "ab"},
        {"ab", 5, "ab"},
        {"a\xC3\xA9"
         "b",
         2, "a\xC3\xA9"},              // é is one unit of two bytes
        {"a\xE2\x82\xAC", 1, "a"},     // € would not fit
        {"a\xF0\x9F\x98\x80", 2, "a"}, // beyond U+FFFF: two units
        {"a\xF0\x9F\x98\x80", 3, "a\xF0\x9F\x98\x80"},
        {"\xC3"
         "A",
         1, "\xC3"}, // a broken sequence counts as one
        {std::string(300, '7'), 255, std::string(255, '7')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LeadingUtf16Units(c.Text, c.Limit), c.Kept) << c.Text << " / " << c.Limit;
}

} // namespace
} // namespace km
