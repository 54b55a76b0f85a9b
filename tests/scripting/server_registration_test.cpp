#include <gtest/gtest.h>

#include "scripting/ServerRegistration.h"

namespace km {
namespace {

TEST(ServerRegistration, TheMachineWideCopyIsMadeOnlyUnderWineWhenThePerUserClassIsUnseen) {
    const struct {
        bool seen, wine, copy;
    } cases[] = {
        {false, true, true},   // Wine's COM cannot see the per-user class
        {true, true, false},   // a Wine that does see it needs no copy
        {false, false, false}, // Windows: never a machine-wide server, even when the lookup fails
        {true, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CopyRegistrationMachineWide(c.seen, c.wine), c.copy)
            << "seen " << c.seen << " wine " << c.wine;
}

TEST(ServerRegistration, UnregisteringRemovesOnlyTheMachineWideCopyOfThisProgram) {
    const std::string own = "\"C:\\Users\\pat\\Keymesh\\keymesh.exe\"";
    const struct {
        const char* name;
        bool wine;
        std::string machine;
        bool remove;
    } cases[] = {
        {"own copy under Wine", true, own, true},
        {"own copy in another letter case", true, "\"c:\\users\\PAT\\keymesh\\KEYMESH.EXE\"", true},
        {"another program's registration", true, "\"C:\\Program Files\\Keymesh\\keymesh.exe\"", false},
        {"nothing machine-wide", true, "", false},
        {"Windows, even when it names this program", false, own, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RemoveMachineWideCopy(c.wine, c.machine, own), c.remove) << c.name;
}

} // namespace
} // namespace km
