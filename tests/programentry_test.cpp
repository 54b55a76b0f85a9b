/*
 * Checks that a second start finds a running instance by its window class whatever the title
 * shows, brings exactly that window to front, and returns false when no matching window or no
 * window exists.
 */
#include <gtest/gtest.h>

#include "core/ProgramEntry.h"
#include "fakes/FakePlatform.h"

namespace km {
namespace {

TEST(ProgramEntry, ASecondStartActivatesTheRunningWindowWhateverItsTitleShows) {
    struct Case {
        std::string ClassName, Title;
        bool Running;
    };
    const Case cases[] = {
        {"TKeymeshForm", "Keymesh", true},
        {"TKeymeshForm", "12 Keymesh", true}, // minimized, showing the buffer in the application title
        {"Notepad", "Keymesh", false},
    };
    for (const auto& c : cases) {
        fakes::FakeDesktop desktop;
        // The handle given to the desktop is the one expected in BroughtToFront, so a match must
        // pass on this very window and a mismatch must touch none.
        desktop.Windows.push_back({c.ClassName, c.Title, 0x77});
        EXPECT_EQ(ActivateRunningInstance(desktop), c.Running) << c.ClassName << " / " << c.Title;
        EXPECT_EQ(desktop.BroughtToFront,
                  c.Running ? std::vector<WindowHandle>{0x77} : std::vector<WindowHandle>{});
    }
    fakes::FakeDesktop empty;
    EXPECT_FALSE(ActivateRunningInstance(empty));
}

} // namespace
} // namespace km
