/*
 * Checks what firing a macro does through the services' macro actions. A key sequence is injected
 * only while the program's own window is inactive. A command starts with the main window as owner.
 * A buffer macro appends the character its key gives. Errors from the sender or from key
 * translation reach the caller of Fire as Error.
 */
#include <gtest/gtest.h>

#include "actions/KeystrokeBuffer.h"
#include "app/ServiceMacroActions.h"
#include "app/Services.h"
#include "base/Errors.h"
#include "fakes/FakePlatform.h"
#include "model/Macro.h"

namespace km {
namespace {

// A macro fired through the program's services: the sender, the shell and the keystroke buffer.
class FireTest : public ::testing::Test {
protected:
    fakes::FakePlatform p;
    TKyxGlobals g{p.Ports, nullptr};
    TKeyboardMacro m;
    TMacroList list;
    void Fire() { list.Fire(m, *g.MacroActions); }
};

TEST_F(FireTest, SequenceGoesOutOnlyWhileKeymeshIsNotTheActiveWindow) {
    m.Action = ActionSEQ;
    m.Sequence = "ab";
    p.Desktop.OwnWindowActive = true;
    Fire();
    EXPECT_TRUE(p.Keyboard.Injected.empty());

    p.Desktop.OwnWindowActive = false;
    Fire();
    std::string typed;
    for (const auto& key : p.Keyboard.Injected)
        if (!(key.Flags & KeyEventKeyUp))
            typed += static_cast<char>(key.Vk);
    // Only key-down events are collected, and each holds a virtual-key code, so "ab" is typed as
    // the letter keys 'A' and 'B'.
    EXPECT_EQ(typed, "AB");
}

TEST_F(FireTest, ErrorsOfTheSenderReachTheCaller) {
    m.Action = ActionSEQ;
    m.Sequence = "{a x}";
    EXPECT_THROW(Fire(), Error);
}

TEST_F(FireTest, CommandStartsTheProgramWithTheMainWindowAsOwner) {
    g.MainWindow = 0x1234;
    m.Action = ActionCMD;
    m.Command = " \"C:\\Program Files\\Tool\\tool.exe\"  -a ";
    Fire();
    // An unclosed quote and, below, a blank command start nothing, so only the first command is
    // recorded.
    m.Command = "\"C:\\unclosed -a";
    Fire();
    m.Command = "  ";
    Fire();
    const std::vector<fakes::FakeShell::Call> expected = {
        {0x1234, "C:\\Program Files\\Tool\\tool.exe", "-a"}};
    EXPECT_EQ(p.Shell.Calls, expected);
}

TEST_F(FireTest, BufferMacroAppendsTheKeysCharacter) {
    m.Action = ActionBUF;
    m.KeyCode = 'A';
    Fire();
    EXPECT_EQ(g.Buffer->Content(), "a");
    m.KeyCode = 0x70; // F1 gives no character: an empty text is appended
    Fire();
    EXPECT_EQ(g.Buffer->Content(), "a");
    p.Keyboard.State[0x10] = 0x80; // shift
    m.KeyCode = '1';
    Fire();
    EXPECT_EQ(g.Buffer->Content(), "a!");
}

TEST_F(FireTest, ErrorsOfTheActionReachTheCaller) {
    m.Action = ActionBUF;
    m.KeyCode = 'A';
    p.Keyboard.FailGetState = true;
    EXPECT_THROW(Fire(), Error);
    // The failed translation throws before anything is appended.
    EXPECT_EQ(g.Buffer->Content(), "");
    EXPECT_EQ(TranslateKey(p.Keyboard, p.CodePage, 'A'), std::nullopt);
}

} // namespace
} // namespace km
