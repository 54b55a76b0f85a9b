// A second start finds the running copy in every state of its window and brings it to the front.
#include <gtest/gtest.h>

#include "app/ProgramEntry.h"
#include "fakes/FakePlatform.h"

namespace km {
namespace {

TEST(ProgramEntry, FindsTheRunningWindowWhateverItsTitle) {
    const struct {
        const char* name;
        std::vector<fakes::FakeDesktop::Window> windows;
        WindowHandle expected;
    } cases[] = {
        {"no window", {}, 0},
        {"shown", {{"TKeymeshForm", "Keymesh", 0x10}}, 0x10},
        // Minimized, the window shows the application title for the task bar.
        {"minimized", {{"TKeymeshForm", "Keymesh for FS", 0x10}}, 0x10},
        {"minimized with a buffer notification", {{"TKeymeshForm", "abc Keymesh", 0x10}}, 0x10},
        {"another program's window titled Keymesh", {{"Notepad", "Keymesh", 0x20}}, 0},
        {"the exact title first",
         {{"TKeymeshForm", "Keymesh for FS", 0x10}, {"TKeymeshForm", "Keymesh", 0x11}},
         0x11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::FakeDesktop desktop;
        desktop.Windows = c.windows;
        EXPECT_EQ(ActivateRunningInstance(desktop), c.expected != 0);
        EXPECT_EQ(desktop.BroughtToFront,
                  c.expected != 0 ? std::vector<WindowHandle>{c.expected} : std::vector<WindowHandle>{});
    }
}

} // namespace
} // namespace km
