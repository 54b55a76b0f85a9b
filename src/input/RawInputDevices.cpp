#include "input/RawInputDevices.h"

#include "base/DebugLog.h"
#include "base/StringUtils.h"
#include "input/MessageNames.h"
#include "platform/RawInput.h"

namespace km {

void EnumerateDevices(IRawInput& rawInput, TDeviceList& devices, TDebugLog& log) {
    auto entries = rawInput.ListDevices();
    if (!entries)
        return;
    // The list shows keyboards before mice whatever order the system lists them in: keyboards go in
    // front of the mice added here, mice at the end.
    std::size_t keyboardEnd = devices.Count();
    int keyboards = 0, mice = 0;
    for (const auto& entry : *entries) {
        const std::string systemId = UpperCase(entry.Name);
        if (systemId.find("ROOT") != std::string::npos)
            continue;
        const std::string handle = std::to_string(entry.Handle);
        if (entry.Type == RimTypeKeyboard) {
            log.DebugLog("Found keyboard: " + handle + ": " + systemId, "GEN");
            auto device = std::make_unique<THIDKeyboard>(systemId, entry.Handle);
            device->Name = "Kbd" + std::to_string(++keyboards);
            devices.Insert(keyboardEnd++, std::move(device));
        } else if (entry.Type == RimTypeMouse) {
            log.DebugLog("Found mouse: " + handle + ": " + systemId, "GEN");
            auto device = std::make_unique<THIDMouse>(systemId, entry.Handle);
            device->Name = "Mouse" + std::to_string(++mice);
            devices.Add(std::move(device));
        }
    }
}

void RegisterRawInput(IRawInput& rawInput, WindowHandle window) {
    rawInput.Register(window);
}

namespace {
// Raw mouse button flags that stand for one transition each; any other value (extra buttons, the
// horizontal wheel, several flags at once) is no trigger.
struct MouseTransition {
    std::uint16_t ButtonFlags;
    std::uint16_t Msg;
    std::uint8_t Down;
};
constexpr std::uint16_t MouseWheelFlag = 1024;
const MouseTransition MouseTransitions[] = {
    {1, msg::LButtonDown, 1},
    {2, msg::LButtonUp, 0},
    {4, msg::RButtonDown, 1},
    {8, msg::RButtonUp, 0},
    {16, msg::MButtonDown, 1},
    {32, msg::MButtonUp, 0},
    {MouseWheelFlag, msg::MouseWheel, 0}, // direction from the wheel delta
};

// Keymesh's own injected input belongs to no device, as Windows reports it; Wine reports it with the
// real device's handle, and a macro typing its own trigger key would fire itself again.
DeviceHandle SourceDevice(DeviceHandle handle, std::uint32_t extraInformation) {
    return extraInformation == InjectionTag ? 0 : handle;
}
} // namespace

RawInputResult ParseRawInput(const RawInputData& data, std::uint32_t time, TInputEvent& event) {
    if (data.Type == RimTypeKeyboard) {
        const auto& k = data.Keyboard;
        const auto message = static_cast<std::uint16_t>(k.Message);
        if (message != msg::KeyDown && message != msg::SysKeyDown && message != msg::KeyUp &&
            message != msg::SysKeyUp)
            return RawInputResult::Discarded;
        event = TInputEvent{};
        event.Kind = EventKindKeyboard;
        event.Device = SourceDevice(data.Device, k.ExtraInformation);
        event.Code = k.VKey;
        event.Msg = message;
        event.Down = (message == msg::KeyDown || message == msg::SysKeyDown) ? 1 : 0;
        event.Time = time;
        return RawInputResult::Event;
    }
    if (data.Type == RimTypeMouse) {
        const auto& m = data.Mouse;
        if (m.ButtonFlags == 0)
            return RawInputResult::Movement;
        for (const auto& t : MouseTransitions) {
            if (t.ButtonFlags != m.ButtonFlags)
                continue;
            event = TInputEvent{};
            event.Kind = EventKindMouse;
            event.Device = SourceDevice(data.Device, m.ExtraInformation);
            event.Msg = t.Msg;
            // Toward the user the wheel delta is negative.
            event.Down =
                t.ButtonFlags == MouseWheelFlag ? (static_cast<std::int16_t>(m.ButtonData) < 0) : t.Down;
            event.Time = time;
            return RawInputResult::Event;
        }
        return RawInputResult::Discarded;
    }
    return RawInputResult::Ignored;
}

std::string RawInputLogLine(const RawInputData& data, std::uint32_t time) {
    const std::string prefix = "WM_INPUT (" + std::to_string(time) + ") ";
    if (data.Type == RimTypeKeyboard) {
        const auto& k = data.Keyboard;
        return prefix + "KEYBOARD message " + MessageName(static_cast<std::uint16_t>(k.Message)) +
               ". Key code: " + std::to_string(k.VKey) + ". Dev handle: " + std::to_string(data.Device) +
               ", ext info:" + std::to_string(k.ExtraInformation);
    }
    const auto& m = data.Mouse;
    return prefix + "MOUSE usFlags " + std::to_string(m.Flags) +
           ". Button flags: " + std::to_string(m.ButtonFlags) +
           ". Dev handle: " + std::to_string(data.Device) + ". X :" + std::to_string(m.LastX) +
           ". Y :" + std::to_string(m.LastY) + ". ExtraInfo :" + std::to_string(m.ExtraInformation);
}

} // namespace km
