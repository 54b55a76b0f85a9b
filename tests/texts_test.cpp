/*
 * Checks the built-in text table: its 49 entries keep their order, and an unknown key reads as
 * empty and cannot be added by SetValue. FormatText fills a template with an argument.
 */
#include <gtest/gtest.h>

#include "base/Texts.h"

namespace km {
namespace {

TEST(Texts, BuiltInTableInOrderAndLookup) {
    TTexts texts;
    texts.LoadDefaults();
    ASSERT_EQ(texts.Entries().size(), 49u);
    EXPECT_EQ(texts.Entries().front().first + "=" + texts.Entries().front().second, "NameCol=Name");
    EXPECT_EQ(texts.Entries().back().first + "=" + texts.Entries().back().second, "CompileAll=Compile all");
    EXPECT_EQ(texts["SCNA"], "SimConnect not available");
    EXPECT_EQ(texts["NoSuchKey"], "");
    EXPECT_FALSE(texts.SetValue("NoSuchKey", "x"));
    EXPECT_EQ(texts.Entries().size(), 49u);
    EXPECT_EQ(FormatText(texts["LoadErrorS"], "bad tag"), "Error during configuration load (bad tag).");
}

} // namespace
} // namespace km
