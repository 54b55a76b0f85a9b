/*
 * Tests the diagnostic log and the report channel against a fake platform whose debugger output,
 * clock and file store record what the log does. The log tests cover the line format, which
 * categories a selection keeps, silence before StartDebug, the file that FinishDebug writes, and
 * the switch to a second file once 5,000 lines are full. The last test checks that Report and
 * ReportError prefix each line with its category.
 */
#include <gtest/gtest.h>

#include "base/DebugLog.h"
#include "base/ReportChannel.h"
#include "fakes/FakePlatform.h"

namespace km {
namespace {

class DebugLogTest : public ::testing::Test {
protected:
    fakes::FakePlatform p;
    // Members initialize in declaration order, so p is built before g takes references to its
    // debugger, clock and files.
    TDebugLog g{p.Debug, p.Clock, p.Files};
};

TEST_F(DebugLogTest, LogLineFormatAndDebuggerOutput) {
    p.Clock.Time = {9, 5, 7, 42};
    // Read as a signed 32-bit number, 0xFFFFFFF6 is -10, which is the value the expected line
    // shows in parentheses.
    p.Clock.Tick = 0xFFFFFFF6u; // shown signed
    // An empty selection keeps the default categories: GEN, HOOK, BUF and XPL pass, GAME does not.
    g.StartDebug("");
    g.DebugLog("Hook SET", "GEN");
    ASSERT_EQ(g.DebugLines->size(), 1u);
    // The clock fields 9, 5, 7 and 42 become zero-padded hours, minutes, seconds and milliseconds,
    // followed by the signed tick.
    EXPECT_EQ((*g.DebugLines)[0], "09:05:07.042 (-10): Hook SET");
    // Only the debugger copy carries the KEYMESH prefix and the category; the kept line does not.
    EXPECT_EQ(p.Debug.Lines, std::vector<std::string>{"KEYMESH:GEN:Hook SET"});
}

TEST_F(DebugLogTest, CategorySelectionIsACaseSensitiveSubstringTest) {
    struct Case {
        std::string Selected, Category;
        bool Kept;
    };
    // A category is kept when it occurs, case-sensitively, inside the selection: "GENERAL"
    // contains "GEN", "FSUIPC" does not contain "FSX", and "gen" misses "GEN".
    const Case cases[] = {
        {"", "GEN", true},          {"", "HOOK", true},       {"", "BUF", true},
        {"", "XPL", true},          {"", "GAME", false},      {"FSX", "GEN", false},
        {"FSX", "FSX", true},       {"FSUIPC", "FSX", false}, {"FSUIPC", "FSUIPC", true},
        {"GEN:GAME", "GAME", true}, {"gen", "GEN", false},    {"GENERAL", "GEN", true},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh platform, so debugger lines from earlier cases do not add to the
        // count.
        fakes::FakePlatform fp;
        TDebugLog globals(fp.Debug, fp.Clock, fp.Files);
        globals.StartDebug(c.Selected);
        globals.DebugLog("x", c.Category);
        EXPECT_EQ(globals.DebugLines->size(), c.Kept ? 1u : 0u) << c.Selected << " / " << c.Category;
        EXPECT_EQ(fp.Debug.Lines.size(), c.Kept ? 1u : 0u) << c.Selected << " / " << c.Category;
    }
}

TEST_F(DebugLogTest, WithoutDebugNothingIsLoggedOrWritten) {
    g.DebugLog("x", "GEN");
    // DebugLines stays empty (null) until StartDebug creates it.
    EXPECT_FALSE(g.DebugLines);
    EXPECT_TRUE(p.Debug.Lines.empty());
}

TEST(DebugLogLifetime, WritesDebugLogWithCrLfAtTheEnd) {
    fakes::FakePlatform p;
    TDebugLog g(p.Debug, p.Clock, p.Files);
    g.StartDebug("GEN");
    g.DebugLog("one", "GEN");
    g.DebugLog("two", "GEN");
    g.FinishDebug();
    EXPECT_FALSE(g.DebugLines);
    // With the fake clock's default time and tick, debug.log holds the privacy warning and then
    // each line, every one ending in CR LF.
    EXPECT_EQ(p.Files.Files.at("debug.log"),
              std::string(TDebugLog::PrivacyWarning) +
                  "\r\n12:34:56.789 (100000): one\r\n12:34:56.789 (100000): two\r\n");
    EXPECT_EQ(p.Files.Files.count("debug_full.log"), 0u);
}

TEST(DebugLogLifetime, The5001stLineWritesDebugFullAndEndsLogging) {
    fakes::FakePlatform p;
    {
        TDebugLog g(p.Debug, p.Clock, p.Files);
        g.StartDebug("");
        for (int i = 1; i <= 5000; ++i)
            g.DebugLog("line " + std::to_string(i), "GEN");
        EXPECT_EQ(p.Files.Files.count("debug_full.log"), 0u);
        // The 5,001st line writes debug_full.log, ends logging and restores the default
        // categories; the later "after" line and FinishDebug add nothing, and debug.log is never
        // written.
        g.DebugLog("line 5001", "GEN");
        ASSERT_EQ(p.Files.Files.count("debug_full.log"), 1u);
        EXPECT_FALSE(g.DebugLines);
        EXPECT_EQ(g.DebugCategories, TDebugLog::DefaultCategories);
        g.DebugLog("after", "GEN");
        g.FinishDebug();
    }
    const std::string& full = p.Files.Files.at("debug_full.log");
    EXPECT_EQ(full.rfind(std::string(TDebugLog::PrivacyWarning) + "\r\n12:34:56.789 (100000): line 1\r\n", 0),
              0u);
    // There are 5,002 line ends: one after the warning and one after each of the 5,001 lines.
    EXPECT_EQ(std::count(full.begin(), full.end(), '\n'), 5002); // the warning and 5001 lines
    EXPECT_NE(full.find("line 5001\r\n"), std::string::npos);
    EXPECT_EQ(full.find("after"), std::string::npos);
    EXPECT_EQ(p.Files.Files.count("debug.log"), 0u);
}

TEST(ReportChannel, ReportPrefixesTheCategory) {
    TReportChannel g;
    std::vector<std::string> lines;
    // Before OnReport is set, a report is dropped without error.
    g.Report("ignored before OnReport is set", "DBG");
    g.OnReport = [&](const std::string& line) { lines.push_back(line); };
    g.Report("hello", "DBG");
    // ReportError reports under the category ERR.
    g.ReportError("Device X not found.");
    EXPECT_EQ(lines, (std::vector<std::string>{"DBG:hello", "ERR:Device X not found."}));
}

} // namespace
} // namespace km
