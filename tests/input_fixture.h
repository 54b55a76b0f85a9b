#pragma once
// Two keyboards and a mouse behind the input dispatcher, with the diagnostic log on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/LogLines.h"
#include "fakes/RawInputSamples.h"
#include "input/InputDispatcher.h"
#include "input_world.h"

namespace km::inputtest {

// The matchers that nearly every test of this fixture compares with.
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using fakes::KeyData;
using fakes::MouseData;

class RecordingTestArea : public ITestArea {
public:
    std::string Device, Event, Program;
    int SplashHidden = 0;
    void ShowTestDevice(std::string_view name) override { Device = name; }
    void ShowTestEvent(std::string_view text) override { Event = text; }
    void HideSplashPanel() override { ++SplashHidden; }
    void ShowTestProgram(std::string_view program) override { Program = program; }
};

// Records what the fired macros type: in the fixture each macro types its name unless a test says
// otherwise. Hands the firing on to `Then` where a test wants it carried out.
class RecordingActions : public IMacroActions {
public:
    std::vector<std::string> Typed;
    IMacroActions* Then = nullptr;
    void SendSequence(const std::string& sequence) override {
        Typed.push_back(sequence);
        if (Then)
            Then->SendSequence(sequence);
    }
    void StartProgram(const std::string&, const std::string&) override {}
    void SendSimEvent(const std::string&, std::uint32_t) override {}
    void SendSimText(const std::string&) override {}
    void AppendKeyToBuffer(std::uint32_t) override {}
    void RunScript(IScriptControl*, const std::string&) override {}
};

class InputFixture : public ::testing::Test, protected InputWorld {
protected:
    static constexpr DeviceHandle KbdA = 11, KbdB = 12, MouseA = 21;

    RecordingActions actions;
    std::vector<std::string>& fired = actions.Typed; // what the fired macros typed, in firing order
    RecordingTestArea area;
    fakes::FakeInputThread& thread = p.InputThread;
    TInputDispatcher d{p.Ports, thread, globals, devices, macros, actions, texts, &area};
    TQuestionPath& q = d.Questions();

    InputFixture() {
        globals.StartDebug("");
        AddDevice<THIDKeyboard>("Kbd1", KbdA);
        AddDevice<THIDKeyboard>("Kbd2", KbdB);
        AddDevice<THIDMouse>("Mouse1", MouseA);
        d.BuildIgnoreList(); // the question path learns the device list
    }

    template <class T>
    THIDKeyboard* AddDevice(const std::string& name, DeviceHandle handle) {
        auto device = std::make_unique<T>("\\\\?\\HID#" + name, handle);
        device->Name = name;
        return devices.Add(std::move(device));
    }
    THIDKeyboard* Device(DeviceHandle handle) { return devices.FindByHandle(handle); }

    TKeyboardMacro& AddKeyMacro(const std::string& name, DeviceHandle device, int key, int direction) {
        auto m = std::make_unique<TKeyboardMacro>();
        m->Name = name;
        m->Sequence = name;
        m->Device = Device(device);
        m->KeyCode = key;
        m->Direction = static_cast<std::uint8_t>(direction);
        return *macros.Add(std::move(m));
    }
    TKeyboardMacro& AddMouseMacro(const std::string& name, DeviceHandle device, int mouseEvent,
                                  int direction) {
        TKeyboardMacro& m = AddKeyMacro(name, device, -1, direction);
        m.MouseEvent = static_cast<std::uint8_t>(mouseEvent);
        return m;
    }

    // A WM_INPUT message handled now.
    void Input(const RawInputData& data) { thread.Input(data); }
    void Key(DeviceHandle device, std::uint16_t vk, std::uint32_t message, std::uint32_t extra = 0) {
        Input(KeyData(device, vk, message, extra));
    }
    // A WM_INPUT message still waiting in the queue.
    void QueueInput(const RawInputData& data, std::uint32_t time) { thread.QueueInput(data, time); }
    // The hook's question about a key (its code) or a mouse message (0); the answer.
    std::intptr_t Ask(std::uint32_t message, std::intptr_t code) { return thread.Ask(message, code); }

    // The diagnostic lines without their time stamps; clears them.
    std::vector<std::string> TakeLog() { return fakes::TakeLogLines(globals); }
    std::vector<std::uint32_t> PostedNumbers() const {
        std::vector<std::uint32_t> out;
        for (const auto& m : p.Queue.Messages)
            out.push_back(m.Msg);
        return out;
    }
    // Handles the question path's messages to the main thread (the test area, a scan's capture) in
    // their order, as the message loop would; every other posted message stays.
    void PumpInputMessages() {
        std::vector<WindowMessage> taken;
        for (auto it = p.Queue.Messages.begin(); it != p.Queue.Messages.end();) {
            if (it->Msg == msg::InputShown || it->Msg == msg::InputScanned) {
                taken.push_back(*it);
                it = p.Queue.Messages.erase(it);
            } else {
                ++it;
            }
        }
        for (const auto& m : taken)
            if (m.Msg == msg::InputShown)
                d.WmInputShownMessage();
            else
                d.WmInputScannedMessage(m.WParam);
    }
    // What the test area shows once the input thread's heartbeat has passed the interval that holds
    // back the events after a shown one.
    void ShowTestArea() {
        p.Clock.Tick += TInputHandover::ShownIntervalMs;
        thread.Heartbeat();
        PumpInputMessages();
    }
    // Handles the posted fire messages, as the message loop would.
    void PumpFireMessages() {
        WindowMessage m;
        while (p.Queue.TakeMessage(msg::FireMacro, m))
            d.WmFireMessage(m.WParam);
    }
};

} // namespace km::inputtest
