// What a macro types comes back to Keymesh as input, as the system delivers it: a WM_INPUT message
// (under Wine with the keyboard's own handle) that carries the injection tag, then the hook question
// of the program in front. None of it may fire a macro, not even the trigger of the macro typing it.
#include "app/ServiceMacroActions.h"
#include "app/Services.h"
#include "input_fixture.h"

namespace km::inputtest {
namespace {

using ::testing::Each;

class InjectionLoopbackTest : public InputFixture {
protected:
    InjectionLoopbackTest() {
        p.Keyboard.OnInject = [this](const fakes::InjectedKey& key) {
            const std::uint32_t message = (key.Flags & KeyEventKeyUp) ? msg::KeyUp : msg::KeyDown;
            Key(KbdB, key.Vk, message, static_cast<std::uint32_t>(key.Extra));
            answers.push_back(Ask(message, key.Vk));
        };
        actions.Then = &real; // each macro's action for real; the keys it injects come back above
    }

    TKyxGlobals services{p.Ports, nullptr};
    TServiceMacroActions real{services}; // the key sequence sender on the fake keyboard
    std::vector<std::intptr_t> answers;  // of the questions about injected keys
};

TEST_F(InjectionLoopbackTest, AMacrosOwnKeysNeverFireAMacro) {
    TKeyboardMacro& typist = AddKeyMacro("Typist", KbdB, 'T', 0);
    typist.Action = ActionSEQ;
    typist.Sequence = "t{T 2}x+x~"; // its own trigger, another macro's trigger, with and without Shift
    TKeyboardMacro& other = AddKeyMacro("Other", KbdB, 'X', 0);
    other.Action = ActionSEQ;
    other.Sequence = "q";
    AddKeyMacro("Release", KbdB, 'X', 1);
    d.BuildIgnoreList();

    Key(KbdB, 'T', msg::KeyDown);
    ASSERT_EQ(Ask(msg::KeyDown, 'T'), -1);
    PumpFireMessages();
    Key(KbdB, 'T', msg::KeyUp);
    EXPECT_EQ(Ask(msg::KeyUp, 'T'), -1) << "the trigger's release is still withheld";
    PumpFireMessages();

    EXPECT_THAT(fired, ElementsAre(typist.Sequence));
    // t (2 events), Shift around T twice (6), x (2), Shift around x (4), Enter (2): all passed on to
    // the program in front.
    EXPECT_EQ(p.Keyboard.Injected.size(), 16u);
    EXPECT_EQ(answers.size(), p.Keyboard.Injected.size());
    EXPECT_THAT(answers, Each(0));
    EXPECT_TRUE(q.PendingEvents().empty()) << "every injected event was claimed by its question";
}

} // namespace
} // namespace km::inputtest
