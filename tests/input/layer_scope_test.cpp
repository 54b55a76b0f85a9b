// Layers and program lists on the question path: which macro a key finds, what the layer keys do to
// their device's active layer, that a release gets the answer its press got, and that a held layer ends
// with its key however the key comes up.
#include <functional>

#include "input_fixture.h"
#include "platform/HookProtocol.h"

namespace km::inputtest {
namespace {

constexpr std::uint16_t VkF1 = 0x70, VkF2 = 0x71, VkF3 = 0x72, VkF4 = 0x73;

class LayerScopeTest : public InputFixture {
protected:
    TKeyboardMacro& Add(const std::string& name, DeviceHandle device, int key, const std::string& layer,
                        const std::string& programs = {}) {
        TKeyboardMacro& m = AddKeyMacro(name, device, key, 0);
        m.Layer = layer;
        m.Programs = programs;
        return m;
    }
    TKeyboardMacro& AddLayerKey(const std::string& name, DeviceHandle device, int key,
                                const std::string& command) {
        TKeyboardMacro& m = AddKeyMacro(name, device, key, 0);
        m.Action = ActionLAYER;
        m.LayerCommand = command;
        return m;
    }
    // The answer to one transition of `key`.
    std::intptr_t Ask(DeviceHandle device, std::uint16_t key, bool down) {
        const std::uint32_t message = down ? msg::KeyDown : msg::KeyUp;
        Key(device, key, message);
        return thread.Ask(message, key);
    }
    // Press and release: the press's answer; the release must have the same one.
    std::intptr_t Tap(DeviceHandle device, std::uint16_t key) {
        const std::intptr_t press = Ask(device, key, true);
        EXPECT_EQ(Ask(device, key, false), press) << "a release answered unlike its press, key " << key;
        return press;
    }
    // A "down" macro on K in the layer Fn, and a key that toggles Fn.
    void FnDownMacroAndToggle() {
        Add("FnK", KbdA, 'K', "Fn");
        AddLayerKey("Toggle", KbdA, VkF3, "toggle:Fn");
    }
    // The names of the macros the question path fired (posted) since the last call.
    std::vector<std::string> Fired() {
        std::vector<std::string> names;
        for (const auto& m : p.Queue.Messages)
            if (m.Msg == msg::FireMacro)
                names.push_back(macros.FindById(static_cast<std::int32_t>(m.WParam))->Name);
        p.Queue.Messages.clear();
        return names;
    }
};

TEST_F(LayerScopeTest, TheActiveLayerThenTheBaseLayerEachWithinItsPrograms) {
    Add("BaseA", KbdA, 'A', "");
    Add("FnA", KbdA, 'A', "Fn");
    Add("SimB", KbdA, 'B', "", "fsx.exe; Prepar3D.exe");
    Add("EditB", KbdA, 'B', "", "notepad.exe");
    Add("FnSimC", KbdA, 'C', "fn", "FSX.exe");
    Add("FnOnly", KbdB, 'B', "Fn");
    d.BuildIgnoreList();

    struct Case {
        DeviceHandle Device;
        const char* Layer;
        const char* Program; // as the system names the process in front
        std::uint16_t Key;
        const char* Fires; // empty: the key passes
    };
    const Case cases[] = {
        {KbdA, "", "C:\\Sim\\fsx.exe", 'A', "BaseA"},
        {KbdA, "Fn", "C:\\Sim\\fsx.exe", 'A', "FnA"},
        {KbdA, "Other", "C:\\Sim\\fsx.exe", 'A', "BaseA"}, // a layer without the key: the base layer's
        {KbdA, "", "C:\\Sim\\FSX.EXE", 'B', "SimB"},
        {KbdA, "", "D:\\P3D\\prepar3d.exe", 'B', "SimB"},
        {KbdA, "", "notepad.exe", 'B', "EditB"},
        {KbdA, "", "calc.exe", 'B', ""},
        {KbdA, "", "", 'B', ""}, // nothing known in front: no program list applies
        {KbdA, "Fn", "fsx.exe", 'B', "SimB"},
        {KbdA, "Fn", "fsx.exe", 'C', "FnSimC"},
        {KbdA, "Fn", "notepad.exe", 'C', ""},
        {KbdA, "", "fsx.exe", 'C', ""},
        {KbdB, "", "fsx.exe", 'B', ""},
        {KbdB, "Fn", "fsx.exe", 'B', "FnOnly"},
        {KbdB, "Fn", "fsx.exe", 'A', ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Device == KbdA ? "Kbd1" : "Kbd2") + " layer '" + c.Layer + "' in '" +
                     c.Program + "' key " + static_cast<char>(c.Key));
        ASSERT_TRUE(d.SetLayer(c.Device == KbdA ? "Kbd1" : "Kbd2", c.Layer));
        ASSERT_TRUE(d.SetLayer(c.Device == KbdA ? "Kbd2" : "Kbd1", ""));
        thread.ForegroundChanged(c.Program);
        const bool fires = *c.Fires != 0;
        EXPECT_EQ(Tap(c.Device, c.Key), fires ? -1 : 0);
        EXPECT_EQ(Fired(), fires ? std::vector<std::string>{c.Fires} : std::vector<std::string>{});
    }
}

TEST_F(LayerScopeTest, AHeldLayerKeyChangesTheOtherKeysUntilItsRelease) {
    Add("BaseA", KbdA, 'A', "");
    Add("FnA", KbdA, 'A', "Fn");
    Add("FnC", KbdA, 'C', "Fn");
    AddLayerKey("Shift", KbdA, VkF1, "hold:Fn");
    d.BuildIgnoreList();

    EXPECT_EQ(Ask(KbdA, VkF1, true), -1);
    EXPECT_EQ(d.GetLayer("Kbd1"), "Fn");
    EXPECT_EQ(d.GetLayer("Kbd2"), "") << "the other keyboard keeps its layer";
    EXPECT_EQ(Ask(KbdA, VkF1, true), -1) << "the key's repeat";
    EXPECT_EQ(Tap(KbdA, 'A'), -1);
    EXPECT_EQ(Tap(KbdA, 'B'), 0);
    EXPECT_EQ(Fired(), (std::vector<std::string>{"Shift", "Shift", "FnA"}));

    // C pressed in the layer, released after it: its release is still withheld.
    EXPECT_EQ(Ask(KbdA, 'C', true), -1);
    EXPECT_EQ(Ask(KbdA, VkF1, false), -1) << "the layer key's release is withheld";
    EXPECT_EQ(d.GetLayer("Kbd1"), "");
    EXPECT_EQ(Ask(KbdA, 'C', false), -1);
    EXPECT_EQ(Fired(), std::vector<std::string>{"FnC"}) << "the layer key's release fires nothing";

    EXPECT_EQ(Tap(KbdA, 'A'), -1);
    EXPECT_EQ(Tap(KbdA, 'C'), 0);
    EXPECT_EQ(Fired(), std::vector<std::string>{"BaseA"});
}

TEST_F(LayerScopeTest, ToggleAndSwitchKeysChangeTheLayerForGood) {
    Add("BaseA", KbdA, 'A', "");
    Add("FnA", KbdA, 'A', "Fn");
    Add("NavA", KbdA, 'A', "Nav");
    AddLayerKey("Toggle", KbdA, VkF2, "toggle:Fn");
    AddLayerKey("ToNav", KbdA, VkF3, "SWITCH: Nav ");
    AddLayerKey("ToBase", KbdA, VkF4, "switch:");
    d.BuildIgnoreList();

    struct Step {
        std::uint16_t Key;
        const char* Layer; // after the key
        const char* AFires;
    };
    const Step steps[] = {
        {VkF2, "Fn", "FnA"}, {VkF2, "", "BaseA"}, {VkF3, "Nav", "NavA"}, {VkF2, "Fn", "FnA"},
        {VkF4, "", "BaseA"}, {VkF4, "", "BaseA"}, {VkF3, "Nav", "NavA"}, {VkF3, "Nav", "NavA"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string("key ") + std::to_string(step.Key) + " -> '" + step.Layer + "'");
        EXPECT_EQ(Tap(KbdA, step.Key), -1);
        EXPECT_EQ(d.GetLayer("Kbd1"), step.Layer);
        EXPECT_EQ(Tap(KbdA, 'A'), -1);
        EXPECT_EQ(Fired().back(), step.AFires);
    }
    // Only actual changes reach the status bar.
    p.Queue.Messages.clear();
    Tap(KbdA, VkF3);
    EXPECT_THAT(PostedNumbers(), ElementsAre(msg::FireMacro));
    Tap(KbdA, VkF4);
    EXPECT_THAT(PostedNumbers(), ElementsAre(msg::FireMacro, msg::LayerChanged, msg::FireMacro));
    EXPECT_EQ(d.ActiveLayersText(), "");
    d.SetLayer("kbd2", "Fn");
    d.SetLayer("KBD1", "Nav");
    EXPECT_EQ(d.ActiveLayersText(), "Kbd1: Nav; Kbd2: Fn");
    EXPECT_FALSE(d.SetLayer("Pad", "Fn"));
    EXPECT_EQ(d.GetLayer("Pad"), std::nullopt);
}

TEST_F(LayerScopeTest, AKeyOutsideItsProgramsNeitherFiresNorIsWithheldEitherWay) {
    // Down only: the release is withheld by a probe that applies where its macro does.
    Add("Sim", KbdA, 'A', "", "fsx.exe");
    d.BuildIgnoreList();
    thread.ForegroundChanged("notepad.exe");
    EXPECT_EQ(Tap(KbdA, 'A'), 0);
    thread.ForegroundChanged("fsx.exe");
    EXPECT_EQ(Tap(KbdA, 'A'), -1);
    // Pressed in front of the simulator, released in front of another program: still withheld.
    EXPECT_EQ(Ask(KbdA, 'A', true), -1);
    thread.ForegroundChanged("notepad.exe");
    EXPECT_EQ(Ask(KbdA, 'A', false), -1);
    EXPECT_EQ(Fired(), (std::vector<std::string>{"Sim", "Sim"}));
}

TEST_F(LayerScopeTest, AReleaseGetsTheAnswerItsPressGotWhateverChangedBetween) {
    // K passes in the base layer; what comes between its press and its release would withhold the
    // release if it were judged on its own.
    struct Case {
        const char* Name;
        std::function<void()> Setup, Between;
        std::vector<std::string> Fires; // between the press and the release, and at the release
    };
    const Case cases[] = {
        {"toggle", [&] { FnDownMacroAndToggle(); }, [&] { Tap(KbdA, VkF3); }, {"Toggle"}},
        {"hold",
         [&] {
             AddKeyMacro("FnUp", KbdA, 'K', 1).Layer = "Fn";
             AddLayerKey("Hold", KbdA, VkF1, "hold:Fn");
         },
         [&] { Ask(KbdA, VkF1, true); },
         {"Hold", "FnUp"}},
        {"program",
         [&] { Add("Sim", KbdA, 'K', "", "fsx.exe"); },
         [&] { thread.ForegroundChanged("fsx.exe"); },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        macros.Items.clear();
        d.SetLayer("Kbd1", "");
        thread.ForegroundChanged("notepad.exe");
        c.Setup();
        d.BuildIgnoreList();
        EXPECT_EQ(Ask(KbdA, 'K', true), 0);
        c.Between();
        EXPECT_EQ(Ask(KbdA, 'K', false), 0) << "the press passed: so does its release";
        EXPECT_EQ(Fired(), c.Fires) << "an up macro still fires";
        Ask(KbdA, VkF1, false);
    }
    // And the other way round: a withheld press has its release withheld in a layer without its macro.
    macros.Items.clear();
    d.SetLayer("Kbd1", "Fn");
    FnDownMacroAndToggle();
    d.BuildIgnoreList();
    EXPECT_EQ(Ask(KbdA, 'K', true), -1);
    d.SetLayer("Kbd1", "");
    EXPECT_EQ(Ask(KbdA, 'K', false), -1);
}

TEST_F(LayerScopeTest, APassedPressEndsTheNoteOfAWithheldOneWhoseReleaseWasLost) {
    Add("FnK", KbdA, 'K', "Fn");
    d.BuildIgnoreList();
    d.SetLayer("Kbd1", "Fn");
    EXPECT_EQ(Ask(KbdA, 'K', true), -1); // its release never reaches Keymesh
    d.SetLayer("Kbd1", "");
    EXPECT_EQ(Tap(KbdA, 'K'), 0) << "the next press passes, and so must its release";
}

TEST_F(LayerScopeTest, AHoldEndsOnItsReleaseHoweverManyKeysCameDuringIt) {
    Add("FnA", KbdA, 'A', "Fn");
    AddLayerKey("Shift", KbdA, 'H', "hold:Fn");
    d.BuildIgnoreList();
    EXPECT_EQ(Ask(KbdA, 'H', true), -1);
    for (int n = 0; n < 40; ++n)
        EXPECT_EQ(Tap(KbdA, 'A'), -1);
    EXPECT_EQ(Ask(KbdA, 'H', false), -1);
    EXPECT_EQ(d.GetLayer("Kbd1"), "");
    EXPECT_EQ(Tap(KbdA, 'A'), 0);
}

TEST_F(LayerScopeTest, HoldsOfOneDeviceStackAndTheNewestWins) {
    AddLayerKey("ToFn", KbdA, VkF1, "hold:Fn");
    AddLayerKey("ToNav", KbdA, VkF2, "hold:Nav");
    d.BuildIgnoreList();
    // Released newest first, then oldest first.
    Ask(KbdA, VkF1, true);
    Ask(KbdA, VkF2, true);
    EXPECT_EQ(d.GetLayer("Kbd1"), "Nav");
    Ask(KbdA, VkF2, false);
    EXPECT_EQ(d.GetLayer("Kbd1"), "Fn") << "back to the hold still down";
    Ask(KbdA, VkF1, false);
    EXPECT_EQ(d.GetLayer("Kbd1"), "");
    Ask(KbdA, VkF1, true);
    Ask(KbdA, VkF2, true);
    Ask(KbdA, VkF1, false);
    EXPECT_EQ(d.GetLayer("Kbd1"), "Nav");
    Ask(KbdA, VkF2, false);
    EXPECT_EQ(d.GetLayer("Kbd1"), "");
}

TEST_F(LayerScopeTest, AHoldEndsWhereNoQuestionComesForItsRelease) {
    AddLayerKey("Shift", KbdA, 'H', "hold:Fn");
    Add("FnA", KbdA, 'A', "Fn");
    d.BuildIgnoreList();
    const auto hold = [&] {
        ASSERT_EQ(Ask(KbdA, 'H', true), -1);
        ASSERT_EQ(d.GetLayer("Kbd1"), "Fn");
    };

    // Released in a program that asks nothing: the next key of the device is asked after it.
    hold();
    Key(KbdA, 'H', msg::KeyUp);
    EXPECT_EQ(Tap(KbdA, 'A'), 0);
    EXPECT_EQ(d.GetLayer("Kbd1"), "");
    // ... and with no key after it, once its event has waited for its question too long.
    hold();
    Key(KbdA, 'H', msg::KeyUp);
    p.Clock.Tick += TQuestionPath::UnclaimedAfterMs + 1;
    thread.Heartbeat();
    EXPECT_EQ(d.GetLayer("Kbd1"), "");
    EXPECT_THAT(q.PendingEvents(), IsEmpty());
    // Released over a Keymesh pop-up: the question only reports it.
    macros.Items.clear();
    AddMouseMacro("Shift", MouseA, MouseLeft, 0).Action = ActionLAYER;
    macros.Items.back()->LayerCommand = "hold:Fn";
    d.BuildIgnoreList();
    Input(MouseData(MouseA, 1));
    EXPECT_EQ(thread.Ask(msg::LButtonDown, hook::MouseAsked), -1);
    EXPECT_EQ(d.GetLayer("Mouse1"), "Fn");
    Input(MouseData(MouseA, 2));
    EXPECT_EQ(thread.Ask(msg::LButtonUp, hook::MouseReportOnly), 0);
    EXPECT_EQ(d.GetLayer("Mouse1"), "");
    // A hold on a release or on the wheel has no release to end it: it is not taken.
    AddMouseMacro("WheelHold", MouseA, MouseWheel, 0).Action = ActionLAYER;
    macros.Items.back()->LayerCommand = "hold:Fn";
    AddKeyMacro("UpHold", KbdA, 'U', 1).Action = ActionLAYER;
    macros.Items.back()->LayerCommand = "hold:Fn";
    d.BuildIgnoreList();
    Input(MouseData(MouseA, 1024, static_cast<std::uint16_t>(-120)));
    EXPECT_EQ(thread.Ask(msg::MouseWheel, hook::MouseAsked), -1);
    EXPECT_EQ(Tap(KbdA, 'U'), -1);
    EXPECT_EQ(d.GetLayer("Mouse1"), "");
    EXPECT_EQ(d.GetLayer("Kbd1"), "");
}

TEST_F(LayerScopeTest, AHoldEndsWhenItsDeviceGoesOrTheSessionIsLocked) {
    AddLayerKey("Shift", KbdA, 'H', "hold:Fn");
    AddLayerKey("Shift2", KbdB, 'H', "hold:Fn");
    Add("FnA", KbdA, 'A', "Fn");
    d.BuildIgnoreList();

    ASSERT_EQ(Ask(KbdA, 'H', true), -1);
    ASSERT_EQ(Ask(KbdB, 'H', true), -1);
    ASSERT_EQ(Ask(KbdA, 'A', true), -1);
    Key(KbdA, 'A', msg::KeyUp); // waiting for its question
    thread.SessionLocked();
    EXPECT_EQ(d.GetLayer("Kbd1"), "");
    EXPECT_EQ(d.GetLayer("Kbd2"), "");
    EXPECT_THAT(q.PendingEvents(), IsEmpty());
    EXPECT_EQ(Tap(KbdA, 'H'), -1) << "a new hold still works";

    ASSERT_EQ(Ask(KbdA, 'H', true), -1);
    Device(KbdA)->Handle = 0; // unplugged while held
    d.BuildIgnoreList();
    thread.Heartbeat();
    EXPECT_EQ(d.GetLayer("Kbd1"), "");
}

TEST_F(LayerScopeTest, TheTestAreaShowsTheProgramInFront) {
    thread.ForegroundChanged("C:\\Windows\\notepad.exe");
    Ask(KbdA, 'A', true);
    PumpInputMessages();
    EXPECT_EQ(area.Program, "notepad.exe");
}

} // namespace
} // namespace km::inputtest
