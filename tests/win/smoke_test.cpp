/*
 * Checks only that the test process runs and has a nonzero id.
 */
#include <gtest/gtest.h>
#include <windows.h>

TEST(WindowsSmoke, RunsUnderWine) {
    EXPECT_NE(GetCurrentProcessId(), 0u);
}
