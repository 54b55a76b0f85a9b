// The hooks ask only about the inputs Keymesh publishes; everything else passes unasked. That is
// sound only if the question path itself, asked about such an input, would have let it pass and fired
// nothing. Each configuration below is run twice: as the program runs it, and with every input asked
// about (a silent keyboard in the list, with a macro on every key and mouse trigger, which no typed
// input can match). For every key and mouse input, on the macro keyboard and on another one, both must
// give the same answer and the same posted messages, where "not asked" counts as "pass, nothing
// posted".
#include "input_fixture.h"

#include <sstream>

#include "input/AskedInputs.h"
#include "model/GameDeviceRecord.h"

namespace km::inputtest {
namespace {

constexpr DeviceHandle Silent = 99;

class World : public InputFixture {
public:
    void TestBody() override {}
    using InputFixture::AddKeyMacro;
    using InputFixture::AddMouseMacro;
    using InputFixture::area;
    using InputFixture::Ask;
    using InputFixture::d;
    using InputFixture::KbdA;
    using InputFixture::KbdB;
    using InputFixture::Key;
    using InputFixture::macros;
    using InputFixture::MouseA;
    using InputFixture::p;
    using InputFixture::PumpInputMessages;
    using InputFixture::q;
    using InputFixture::thread;

    enum Config { KeyDownMacro, KeyUpMacro, BufferMacro, MouseMacros, GameButtonMacro, MacroWithoutDevice };

    void Configure(Config config, bool askEverything) {
        auto* game = AddDevice<THIDJoystick>("Stick", 0);
        switch (config) {
        case KeyDownMacro:
            AddKeyMacro("Gear", KbdB, 'G', 0);
            break;
        case KeyUpMacro:
            AddKeyMacro("Flaps", KbdB, 'F', 1);
            break;
        case BufferMacro:
            AddKeyMacro("Digit", KbdB, '1', 0).Action = ActionBUF;
            break;
        case MouseMacros:
            AddMouseMacro("Right", MouseA, MouseRight, 0);
            AddMouseMacro("Wheel", MouseA, MouseWheel, 1);
            break;
        case GameButtonMacro: {
            TKeyboardMacro& m = AddKeyMacro("Button", KbdB, -1, 0);
            m.Device = game;
            m.ButtonIndex = 2;
            break;
        }
        case MacroWithoutDevice:
            AddKeyMacro("Loose", KbdB, 'L', 0).Device = nullptr;
            break;
        }
        if (askEverything) {
            AddDevice<THIDKeyboard>("Silent", Silent);
            for (int key = 0; key < 256; ++key)
                AddKeyMacro("Every key", Silent, key, 0);
            for (int mouse = MouseWheel; mouse <= MouseRight; ++mouse)
                AddMouseMacro("Every button", Silent, mouse, 0);
        }
        d.BuildIgnoreList();
    }

    struct Outcome {
        bool Asked = false;
        std::intptr_t Answer = 0;
        std::vector<std::uint32_t> Posted;
        bool operator==(const Outcome&) const = default;
    };

    // One input as the hooks would handle it: the Raw Input event, then (if the published set holds
    // it) the question.
    Outcome Run(const RawInputData& data, std::uintptr_t question, std::intptr_t detail, bool keyboard,
                int scanMode) {
        if (scanMode != 0) // the input ends it: every device of the world is listed
            d.StartScan(static_cast<ScanMode>(scanMode), {});
        p.Queue.Messages.clear();
        Input(data);
        Outcome out;
        out.Asked = keyboard ? p.Hook.Asked.Key(static_cast<unsigned>(detail))
                             : (p.Hook.Asked.Mouse &
                                hook::MouseQuestionOf(static_cast<std::uint32_t>(question)).AskBit) != 0;
        if (out.Asked) {
            out.Answer = Ask(question, detail);
        } else if (!q.PendingEvents().empty()) {
            ADD_FAILURE() << "an event that no question will claim was kept";
        }
        TakeLog();
        for (const auto& m : p.Queue.Messages)
            if (m.Msg != msg::InputShown) // the test area sees every event either way
                out.Posted.push_back(m.Msg);
        return out;
    }
};

struct Input {
    RawInputData Data;
    std::uintptr_t Question;
    std::intptr_t Detail;
    bool Keyboard;
    std::string Name;
};

std::vector<Input> EveryInput() {
    std::vector<Input> inputs;
    for (DeviceHandle device : {World::KbdA, World::KbdB})
        for (int key = 0; key < 256; ++key)
            for (std::uint32_t message : {msg::KeyDown, msg::KeyUp, msg::SysKeyDown, msg::SysKeyUp}) {
                const auto vk = static_cast<std::uint16_t>(key);
                inputs.push_back({KeyData(device, vk, message), message, key, true,
                                  "key " + std::to_string(key) + " message " + std::to_string(message) +
                                      " device " + std::to_string(device)});
            }
    struct Mouse {
        std::uint16_t Flags, Data;
        std::uint32_t Message;
    };
    const Mouse mouse[] = {
        {1, 0, msg::LButtonDown},     {2, 0, msg::LButtonUp},
        {4, 0, msg::RButtonDown},     {8, 0, msg::RButtonUp},
        {16, 0, msg::MButtonDown},    {32, 0, msg::MButtonUp},
        {1024, 120, msg::MouseWheel}, {1024, static_cast<std::uint16_t>(-120), msg::MouseWheel},
    };
    for (const Mouse& m : mouse)
        inputs.push_back({MouseData(World::MouseA, m.Flags, m.Data), m.Message, hook::MouseAsked, false,
                          "mouse " + std::to_string(m.Message) + "/" + std::to_string(m.Data)});
    return inputs;
}

TEST(AskedInputs, NotAskingGivesTheAnswerOfAskingForEveryInput) {
    const std::vector<Input> inputs = EveryInput();
    const char* configNames[] = {"key down macro", "key up macro", "buffer macro",
                                 "mouse macros",   "game button",  "macro without device"};
    for (int config = World::KeyDownMacro; config <= World::MacroWithoutDevice; ++config)
        for (int scanMode : {0, 1, 2}) {
            SCOPED_TRACE(std::string(configNames[config]) + ", scan mode " + std::to_string(scanMode));
            World asIs, askingAll;
            asIs.Configure(static_cast<World::Config>(config), false);
            askingAll.Configure(static_cast<World::Config>(config), true);
            int asked = 0;
            for (const Input& in : inputs) {
                const World::Outcome got = asIs.Run(in.Data, in.Question, in.Detail, in.Keyboard, scanMode);
                World::Outcome expected =
                    askingAll.Run(in.Data, in.Question, in.Detail, in.Keyboard, scanMode);
                ASSERT_TRUE(expected.Asked) << in.Name;
                if (!got.Asked) {
                    ASSERT_EQ(expected.Answer, hook::AnswerPass) << in.Name << " is not asked about";
                    ASSERT_THAT(expected.Posted, IsEmpty()) << in.Name << " is not asked about";
                    continue;
                }
                ++asked;
                expected.Asked = got.Asked;
                ASSERT_EQ(got, expected) << in.Name;
            }
            // The set is no mere "everything": outside a scan only the triggers' inputs are asked about.
            if (scanMode == 0 && config != World::MouseMacros) {
                EXPECT_LE(asked, 8) << "asked about more than the trigger's key";
            }
        }
}

TEST(AskedInputs, TheSetHoldsEveryTriggerOfEveryDeviceMacroInBothDirections) {
    World w;
    w.AddKeyMacro("Up", w.KbdA, 'U', 1);
    w.AddKeyMacro("Down", w.KbdB, 0x70, 0);
    w.AddMouseMacro("Middle", w.MouseA, MouseMiddle, 1);
    w.AddKeyMacro("Loose", w.KbdB, 'L', 0).Device = nullptr;
    // Whatever layer is active and whatever program is in front: the set changes with the macros only,
    // and the release of a held layer key must be asked about to be withheld.
    w.AddKeyMacro("In a layer", w.KbdA, 'A', 0).Scope.SetLayer("Fn");
    w.AddKeyMacro("For one program", w.KbdB, 'B', 0).Scope.SetPrograms("other.exe");
    w.AddKeyMacro("Layer key", w.KbdA, 0x71, 0).Scope.SetLayerCommand("hold:Fn");
    const hook::AskedInputs asked = AskedInputsOf(w.macros.Items);
    std::ostringstream keys;
    for (unsigned vk = 0; vk < 256; ++vk)
        if (asked.Key(vk))
            keys << vk << ' ';
    EXPECT_EQ(keys.str(), "65 66 85 112 113 ");
    EXPECT_EQ(asked.Mouse, hook::AskMiddleButton);
}

TEST(AskedInputs, AScanAsksAboutEverythingUntilItCapturesAnInput) {
    World w;
    w.AddKeyMacro("Gear", w.KbdB, 'G', 0);
    w.d.BuildIgnoreList();
    w.thread.HandleNotices();
    hook::AskedInputs everything;
    everything.AddEverything();
    EXPECT_NE(w.p.Hook.Asked, everything);
    w.d.StartScan(ScanMode::Assign, {});
    w.thread.HandleNotices();
    EXPECT_EQ(w.p.Hook.Asked, everything);
    w.Key(w.KbdA, 'Q', msg::KeyDown);
    EXPECT_EQ(w.Ask(msg::KeyDown, 'Q'), hook::AnswerPass);
    EXPECT_EQ(w.d.GetScanMode(), ScanMode::Idle);
    EXPECT_EQ(w.p.Hook.Asked, AskedInputsOf(w.macros.Items)) << "the capture narrows the set again";
}

TEST(AskedInputs, AnInputNotAskedAboutIsShownButNotKept) {
    World w;
    w.AddKeyMacro("Gear", w.KbdB, 'G', 0);
    w.d.BuildIgnoreList();
    w.Key(w.KbdB, 'Q', msg::KeyDown);
    EXPECT_THAT(w.q.PendingEvents(), IsEmpty());
    w.PumpInputMessages();
    EXPECT_EQ(w.area.Device, "Kbd2");
    EXPECT_EQ(w.area.Event, "81  (q)");
    w.Key(w.KbdB, 'G', msg::KeyDown);
    EXPECT_EQ(w.q.PendingEvents().size(), 1u) << "the trigger's event waits for its question";
}

} // namespace
} // namespace km::inputtest
