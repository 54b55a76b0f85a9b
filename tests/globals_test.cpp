/*
 * Constructing TKyxGlobals with a null second argument sets km::Globals to it.
 */
#include <gtest/gtest.h>

#include "core/uGlobals.h"
#include "fakes/FakePlatform.h"

TEST(GlobalsSmoke, Builds) {
    km::fakes::FakePlatform p;
    km::TKyxGlobals g(p.Ports, nullptr);
    EXPECT_EQ(km::Globals, &g);
}
