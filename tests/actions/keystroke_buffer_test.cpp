/*
 * Tests of TKyxBuffer driven by a fake platform, where advancing the fake timers also moves the
 * clock the log stamps its lines with. The fixture records the content at every OnChange and
 * rewrites each debug line as its elapsed milliseconds plus its message, so the countdowns can be
 * checked to the millisecond. The tests expect the countdown to run for 2000 ms unless changed:
 * each change restarts it, and when it expires the content is cleared and no timer stays running.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "actions/KeystrokeBuffer.h"
#include "base/DebugLog.h"
#include "fakes/FakePlatform.h"

namespace {

class BufferTest : public testing::Test {
protected:
    // Starting debug output with no category creates DebugLines, which Log reads; the last test
    // never starts it and expects DebugLines to stay unset.
    BufferTest() {
        globals.StartDebug("");
        // Each change must come from this buffer, and its content is recorded at that moment.
        buffer.OnChange = [this](km::TKyxBuffer& sender) {
            EXPECT_EQ(&sender, &buffer);
            seen.push_back(sender.Content());
        };
    }

    // The messages of the BUF lines, with the tick count they were written at: "3500 Buffer: ".
    std::vector<std::string> Log() const {
        std::vector<std::string> out;
        for (const auto& line : *globals.DebugLines) {
            const auto open = line.find(" (");
            const auto close = line.find("): ");
            const long tick = std::stol(line.substr(open + 2, close - open - 2));
            out.push_back(std::to_string(tick - start) + " " + line.substr(close + 3));
        }
        return out;
    }
    void Advance(std::uint32_t ms) { platform.Timers.Advance(ms); }

    // Members are built in declaration order, so platform must come before globals, and globals
    // before the buffer that uses it.
    km::fakes::FakePlatform platform;
    km::TDebugLog globals{platform.Debug, platform.Clock, platform.Files};
    // Held through a unique_ptr so that a test can destroy the buffer while its timer is still
    // running.
    std::unique_ptr<km::TKyxBuffer> owned = std::make_unique<km::TKyxBuffer>(globals, platform.Timers);
    km::TKyxBuffer& buffer = *owned;
    // Taken once the members above are built, so it is the baseline Log subtracts.
    const long start = platform.Clock.Tick;
    std::vector<std::string> seen; // Content at each OnChange
};

using Lines = std::vector<std::string>;

// The second append at 1500 restarts the 2000 ms countdown, so the buffer clears at 1500 + 2000 =
// 3500, not at 2000.
TEST_F(BufferTest, ClearedOneIntervalAfterTheLastChange) {
    buffer.Append("1");
    Advance(1500);
    buffer.Append("2");
    Advance(1999);
    EXPECT_EQ(buffer.Content(), "12");
    Advance(1);
    EXPECT_EQ(buffer.Content(), "");
    EXPECT_EQ(seen, (Lines{"1", "12", ""}));
    EXPECT_EQ(Log(),
              (Lines{"0 Buffer: 1", "1500 Buffer: 12", "3500 Buffer: ", "3500 Buffer clear on timeout."}));
    EXPECT_EQ(platform.Timers.RunningCount(), 0u); // idle again: nothing more is logged
    Advance(10000);
    EXPECT_EQ(Log().size(), 4u);
}

// With only GEN enabled, the append of "x" is not logged although it still changes the content.
// Once BUF is enabled, the line carries the "KEYMESH:BUF:" prefix.
TEST_F(BufferTest, LinesCarryTheBufCategory) {
    globals.StartDebug("GEN");
    buffer.SetResetInterval(300);
    buffer.Clear();
    buffer.Append("x");
    EXPECT_TRUE(globals.DebugLines->empty());
    globals.StartDebug("BUF");
    buffer.Append("y");
    EXPECT_EQ(platform.Debug.Lines, (Lines{"KEYMESH:BUF:Buffer: xy"}));
}

// Setting the same content again raises no OnChange but still restarts the countdown, so the
// buffer clears at 3500.
TEST_F(BufferTest, SameContentRaisesNoChangeButRestartsTheCountdown) {
    buffer.SetContent("ab");
    Advance(1500);
    buffer.SetContent("ab");
    Advance(1999);
    EXPECT_EQ(buffer.Content(), "ab");
    Advance(1);
    EXPECT_EQ(buffer.Content(), "");
    EXPECT_EQ(seen, (Lines{"ab", ""}));
}

TEST_F(BufferTest, ContentComparisonIsCaseSensitive) {
    buffer.SetContent("ab");
    buffer.SetContent("AB");
    EXPECT_EQ(seen, (Lines{"ab", "AB"}));
}

TEST_F(BufferTest, ClearOnAnEmptyBufferLogsAndCountsDownWithoutAChange) {
    buffer.Clear();
    Advance(2000);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(Log(), (Lines{"0 Buffer clear on Clear call.",
                            "0 Buffer: ", "2000 Buffer: ", "2000 Buffer clear on timeout."}));
}

// Zero stays zero and turns the countdown off; any other value below 100, negatives included, is
// raised to 100. Every call logs both the value in force and the value requested.
TEST_F(BufferTest, ResetIntervalIsZeroOrAtLeast100) {
    const struct {
        std::int32_t Requested, InForce;
    } cases[] = {{50, 100}, {-5, 100}, {1, 100}, {99, 100}, {100, 100}, {0, 0}, {2500, 2500}, {-2000, 100}};
    for (const auto& c : cases) {
        globals.DebugLines->clear();
        buffer.SetResetInterval(c.Requested);
        EXPECT_EQ(buffer.ResetInterval(), c.InForce) << c.Requested;
        EXPECT_EQ(Log(), (Lines{"0 Reset interval is " + std::to_string(c.InForce) + ", requested " +
                                std::to_string(c.Requested)}));
    }
}

TEST_F(BufferTest, ShortIntervalsCountTheRaisedMinimum) {
    buffer.SetResetInterval(50);
    buffer.Append("x");
    Advance(99);
    EXPECT_EQ(buffer.Content(), "x");
    Advance(1);
    EXPECT_EQ(buffer.Content(), "");
}

TEST_F(BufferTest, IntervalZeroKeepsTheContent) {
    buffer.SetResetInterval(0);
    buffer.Append("x");
    Advance(1000000);
    EXPECT_EQ(buffer.Content(), "x");
    EXPECT_EQ(platform.Timers.RunningCount(), 0u);
}

// Setting zero stops a countdown that is already running, so the content never clears.
TEST_F(BufferTest, IntervalZeroWhileCountingStopsTheCountdown) {
    buffer.Append("x");
    Advance(1000);
    buffer.SetResetInterval(0);
    Advance(1000000);
    EXPECT_EQ(buffer.Content(), "x");
}

// The new interval is counted from the call at 1500, so the buffer clears at 2500, not at 1000
// after the append.
TEST_F(BufferTest, NewIntervalWhileCountingStartsAgainFromZero) {
    buffer.Append("x");
    Advance(1500);
    buffer.SetResetInterval(1000); // 1000 from now, not from the append
    Advance(999);
    EXPECT_EQ(buffer.Content(), "x");
    Advance(1);
    EXPECT_EQ(buffer.Content(), "");
}

// Re-setting the interval in force leaves the running countdown alone, so the buffer still clears
// 2000 ms after the append.
TEST_F(BufferTest, SameIntervalWhileCountingChangesNothing) {
    buffer.Append("x");
    Advance(1500);
    buffer.SetResetInterval(2000);
    Advance(500);
    EXPECT_EQ(buffer.Content(), "");
}

TEST_F(BufferTest, NewIntervalWhileIdleStartsNoCountdown) {
    buffer.SetResetInterval(500);
    EXPECT_EQ(platform.Timers.RunningCount(), 0u);
    buffer.Append("x");
    Advance(500);
    EXPECT_EQ(buffer.Content(), "");
}

TEST_F(BufferTest, DestroyingTheBufferStopsItsTimer) {
    buffer.Append("x");
    owned.reset();
    EXPECT_EQ(platform.Timers.RunningCount(), 0u);
    Advance(5000); // a dangling callback would run here
}

// Without StartDebug, DebugLines stays unset and nothing reaches the debug output, yet the
// countdown still works.
TEST(BufferWithoutLog, WorksWithLoggingOff) {
    km::fakes::FakePlatform platform;
    km::TDebugLog globals{platform.Debug, platform.Clock, platform.Files};
    km::TKyxBuffer buffer(globals, platform.Timers);
    buffer.Clear();
    buffer.SetResetInterval(100);
    buffer.Append("x");
    platform.Timers.Advance(100);
    EXPECT_EQ(buffer.Content(), "");
    EXPECT_FALSE(globals.DebugLines);
    EXPECT_TRUE(platform.Debug.Lines.empty());
}

} // namespace
