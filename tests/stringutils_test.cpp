/*
 * Checks StrToIntOpt on decimal and hex text. Leading spaces, a sign and the $, 0x and X prefixes
 * are accepted, while anything trailing is refused. Hex of up to 32 bits wraps to a signed value,
 * but decimal beyond the int32 range gives no value.
 */
#include <gtest/gtest.h>

#include "base/StringUtils.h"

namespace km {
namespace {

TEST(StringUtils, StandardIntegerConversion) {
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

} // namespace
} // namespace km
