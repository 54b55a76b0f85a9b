#pragma once
// The table both configuration formats check their macro values with: a macro's part of a file, whether
// it loads, and the trigger and action it loads with.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "model/Macro.h"

namespace km {

struct MacroLoadCase {
    std::string Body;
    bool Accepted;
    std::int32_t KeyCode = -1, ButtonIndex = -1;
    std::uint8_t MouseEvent = 0, Direction = 0, Action = ActionSEQ;
};

// `loaded` is the macro that `c.Body` gave, nullptr when it was refused; `script` the control that a
// loaded macro runs its script in.
inline void ExpectLoadedAsTheCaseSays(const TKeyboardMacro* loaded, const MacroLoadCase& c,
                                      const IScriptControl* script) {
    SCOPED_TRACE(c.Body);
    ASSERT_EQ(loaded != nullptr, c.Accepted);
    if (!loaded)
        return;
    EXPECT_EQ(loaded->KeyCode, c.KeyCode);
    EXPECT_EQ(loaded->ButtonIndex, c.ButtonIndex);
    EXPECT_EQ(loaded->MouseEvent, c.MouseEvent);
    EXPECT_EQ(loaded->Direction, c.Direction);
    EXPECT_EQ(loaded->Action, c.Action);
    EXPECT_EQ(loaded->ScriptControl, script);
}

} // namespace km
