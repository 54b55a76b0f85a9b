// Device messages as any process may post them: game button messages (1326/1327) with any WParam and
// LParam, and device arrival and removal notices with any handle. Only a listed game device and one of
// its buttons may fire; nothing else may touch memory through the posted values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/DebugLog.h"
#include "base/Texts.h"
#include "fakes/FakePlatform.h"
#include "input/DeviceArrival.h"
#include "input/InputDispatcher.h"
#include "model/GameDeviceRecord.h"
#include "model/Macro.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace km;
    fakes::FakePlatform p;
    p.RawInput.Devices = std::vector<RawDeviceEntry>{{0x11, RimTypeKeyboard, "\\\\?\\HID#KBD1"},
                                                     {0x21, RimTypeMouse, "\\\\?\\HID#M1"},
                                                     {0x31, RimTypeKeyboard, "\\\\?\\HID#KBD2"},
                                                     {0x41, RimTypeHid, "\\\\?\\HID#PAD"}};
    TDebugLog log{p.Debug, p.Clock, p.Files};
    TDeviceList devices;
    TMacroList macros;
    TTexts texts;
    texts.LoadDefaults();
    auto stick = std::make_unique<THIDJoystick>("A0000001:1234:5678:0102030405060701");
    stick->Name = "Stick";
    stick->ButtonCount = 300; // more than the state holds
    THIDJoystick* joy = static_cast<THIDJoystick*>(devices.Add(std::move(stick)));
    auto m = std::make_unique<TKeyboardMacro>();
    m->Device = joy;
    m->ButtonIndex = 127;
    macros.Add(std::move(m));
    // Counts the firings: the macro types nothing.
    struct CountingActions : IMacroActions {
        int Fired = 0;
        void SendSequence(const std::string&) override { ++Fired; }
        void StartProgram(const std::string&, const std::string&) override {}
        void SendSimEvent(const std::string&, std::uint32_t) override {}
        void SendSimText(const std::string&) override {}
        void AppendKeyToBuffer(std::uint32_t) override {}
        void RunScript(IScriptControl*, const std::string&) override {}
    } actions;
    int& fired = actions.Fired;
    TInputDispatcher d{p.Ports, p.InputThread, log, devices, macros, actions, texts};

    // Records of 1 + 8 + 8 bytes: what, WParam, LParam.
    for (std::size_t at = 0; at + 17 <= size; at += 17) {
        std::uint64_t w, l;
        std::memcpy(&w, data + at + 1, 8);
        std::memcpy(&l, data + at + 9, 8);
        const auto lparam = static_cast<std::intptr_t>(l);
        switch (data[at] % 5) {
        case 0: // a button message naming the real record
            d.WmJoyButtonDown(reinterpret_cast<std::uintptr_t>(joy), lparam);
            if (lparam < 0 || lparam >= 128) {
                if (fired != 0)
                    std::abort();
            }
            fired = 0;
            break;
        case 1:
            d.WmJoyButtonUp(static_cast<std::uintptr_t>(w), lparam);
            break;
        case 2:
            RawDeviceArrived(p.RawInput, devices, macros, static_cast<DeviceHandle>(w & 0x7F), log);
            break;
        case 3:
            RawDeviceRemoved(devices, static_cast<DeviceHandle>(w), log);
            break;
        default:
            d.WmJoyButtonDown(static_cast<std::uintptr_t>(w), lparam);
            break;
        }
    }
    return 0;
}
