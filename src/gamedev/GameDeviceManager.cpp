/*
 * Keeps the list of game controllers, reads each one on every tick, posts button changes as window
 * messages and runs script procedures for axis movements beyond a registered threshold. Init
 * creates the input interface, and Enumerate opens each attached controller. AddDevice puts the
 * record's pointer into Joysticks and hands ownership to OnNewDevice, or keeps the record in
 * unowned_. Tick sets ticking_ for the whole pass, so a nested tick returns at once. A
 * DeviceChange arriving meanwhile only sets changePending_, which Tick honours after the pass.
 */
#include "gamedev/GameDeviceManager.h"

#include <cstdio>
#include <cstring>
#include <exception>

#include "base/StringUtils.h"

namespace km {

namespace {
constexpr std::string_view LogCategory = "GAME";

// Clears a flag when the scope ends, also through an exception.
class FlagScope {
public:
    // The destructor writes false, not the earlier value, so two scopes on one flag would clear it
    // early; Tick returns before building one while ticking_ is set.
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};
} // namespace

TGameControl::TGameControl(IGameInput& input, IMessageQueue& queue, TDebugLog& log, TReportChannel& reports)
    : input_(input), queue_(queue), log_(log), reports_(reports) {}

TGameControl::~TGameControl() {
    input_.Release();
}

bool TGameControl::IsActive() const {
    return input_.IsCreated();
}

void TGameControl::DebugLog(const std::string& text) const {
    log_.DebugLog(text, LogCategory);
}

void TGameControl::Init(WindowHandle window) {
    // window_ is stored before Enumerate, which opens each device with it. Clearing Joysticks
    // drops only the pointers; records already handed to OnNewDevice or kept in unowned_ stay
    // where they are.
    window_ = window;
    Joysticks.clear();
    input_.Release();
    const std::uint32_t result = input_.Create();
    if (result != 0) {
        char code[16];
        // The failure code as eight hex digits: 0x1F gives "0000001F".
        std::snprintf(code, sizeof code, "%08X", static_cast<unsigned>(result));
        DebugLog(std::string("Can not init Direct input. Error ") + code);
        return;
    }
    Enumerate(true);
}

THIDJoystick* TGameControl::DeviceByName(std::string_view name) const {
    for (THIDJoystick* device : Joysticks)
        if (SameText(device->Name, name))
            return device;
    return nullptr;
}

THIDJoystick* TGameControl::FindBySystemID(const std::string& systemId) const {
    // Case-sensitive, unlike DeviceByName.
    for (THIDJoystick* device : Joysticks)
        if (device->SystemID == systemId)
            return device;
    return nullptr;
}

std::unique_ptr<IGameDevice> TGameControl::OpenDevice(const GameGuid& instance) {
    // A device that fails a step is dropped here, which releases its interface.
    std::unique_ptr<IGameDevice> device = input_.CreateDevice(instance);
    // The steps run in order and stop at the first one that fails.
    if (!device || !device->SetJoystickFormat() || !device->SetBackgroundNonExclusive(window_))
        return nullptr;
    return device;
}

void TGameControl::Enumerate(bool atStart) {
    const std::vector<GameDeviceInstance> attached = input_.AttachedControllers();
    std::vector<THIDJoystick*> listed;
    for (const GameDeviceInstance& instance : attached) {
        THIDJoystick* known = FindBySystemID(GameSystemID(instance.Instance));
        if (!known) {
            // AddDevice may drop the device when it has no button count, so a row counts as added
            // only when the list grew.
            const std::size_t before = Joysticks.size();
            if (auto device = OpenDevice(instance.Instance))
                AddDevice(instance.Name, std::move(device), instance.Instance);
            // At start the arrival is not logged separately, since AddDevice already logged "Found
            // game device".
            if (!atStart && Joysticks.size() > before)
                DebugLog("Game device arrived: " + Joysticks.back()->Name);
            if (Joysticks.size() > before)
                listed.push_back(Joysticks.back());
            continue;
        }
        listed.push_back(known);
        // The old interface may have lost its device: a fresh one takes over when it can be set up.
        if (auto device = OpenDevice(instance.Instance)) {
            known->Device = std::move(device);
            known->Device->Acquire();
        }
        if (!known->Connected) {
            known->Connected = true;
            DebugLog("Game device back: " + known->Name);
        }
    }
    // At start Joysticks was filled from this very listing, so nothing can be missing.
    if (atStart)
        return;
    // A device missing from this listing is marked disconnected once. Its record stays, and
    // ReadState skips it until a later listing finds it again.
    for (THIDJoystick* device : Joysticks) {
        bool present = false;
        for (THIDJoystick* seen : listed)
            present = present || seen == device;
        if (!present && device->Connected) {
            device->Connected = false;
            DebugLog("Game device removed: " + device->Name);
        }
    }
}

void TGameControl::AddDevice(const std::string& name, std::unique_ptr<IGameDevice> device,
                             const GameGuid& guid) {
    // A device whose button count cannot be read gets no record, and its interface goes with
    // `device`.
    const std::optional<std::int32_t> buttons = device->ButtonCount();
    if (!buttons)
        return;
    DebugLog("Found game device: " + name + ", no of buttons: " + std::to_string(*buttons));
    auto record = std::make_unique<THIDJoystick>(GameSystemID(guid));
    record->Name = name;
    record->ButtonCount = *buttons;
    record->Device = std::move(device);
    record->Instance = guid;
    // The raw pointer is taken before ownership moves on; the owner keeps the record it points to.
    Joysticks.push_back(record.get());
    if (OnNewDevice)
        OnNewDevice(std::move(record));
    else
        unowned_.push_back(std::move(record));
}

void TGameControl::DeviceChange() {
    if (!IsActive())
        return;
    if (ticking_) {
        changePending_ = true;
        return;
    }
    Enumerate(false);
}

void TGameControl::Tick() {
    if (!IsActive() || ticking_)
        return;
    {
        FlagScope scope(ticking_);
        // By index: a device may join while a handler runs (it is read from the next tick on).
        const std::size_t count = Joysticks.size();
        // The second bound guards against the list shrinking while a handler runs.
        for (std::size_t i = 0; i < count && i < Joysticks.size(); ++i)
            CheckInput(*Joysticks[i]);
    }
    // ticking_ is already false here, because the scope has ended.
    if (changePending_) {
        changePending_ = false;
        Enumerate(false);
    }
}

bool TGameControl::ReadState(THIDJoystick& device) {
    if (!IsActive() || !device.Device || !device.Connected)
        return false;
    // When the poll fails, the device is acquired again; the read is given up only when both fail.
    if (!device.Device->Poll() && !device.Device->Acquire())
        return false;
    // Only a complete reading replaces the state: a failed one may have written part of its buffer.
    TJoyState reading;
    if (!device.Device->ReadState(reading))
        return false;
    device.State = reading;
    return true;
}

void TGameControl::CheckInput(THIDJoystick& device) {
    const TJoyState previous = device.State;
    if (!ReadState(device))
        return;
    const int buttons = device.UsableButtons();
    const auto wparam = reinterpret_cast<std::uintptr_t>(&device);
    // A quick test over the usable buttons, then each one in turn. A button that goes from 0 to
    // 128 posts JoyButtonDown and one that goes back to 0 posts JoyButtonUp, with LParam its
    // index. WParam is the record's address, which JoyButton matches against the device list
    // before use.
    if (std::memcmp(previous.Buttons.data(), device.State.Buttons.data(),
                    static_cast<std::size_t>(buttons)) != 0) {
        for (int i = 0; i < buttons; ++i) {
            const std::uint8_t before = previous.Buttons[static_cast<std::size_t>(i)];
            if (before != device.State.Buttons[static_cast<std::size_t>(i)])
                queue_.Post(before == 0 ? msg::JoyButtonDown : msg::JoyButtonUp, wparam, i);
        }
    }
    if (!device.AxisHandlers.Empty())
        CheckAxes(device);
}

void TGameControl::CheckAxes(THIDJoystick& device) {
    // Handlers may register or unregister axes of this device while the pass runs: each row is looked
    // at afresh, so a change counts for the rows not reached yet.
    for (int row = 0; row < AxisCount; ++row) {
        const TAxisEntry& axis = AxisTable[static_cast<std::size_t>(row)];
        const auto slot = static_cast<std::size_t>(axis.Slot);
        // A threshold of 0 or less means the axis's slot is not watched.
        const std::int32_t threshold = device.Thresholds[slot];
        if (threshold <= 0 || !device.AxisHandlers.Has(row))
            continue;
        const std::int32_t value = device.State.Slot(axis.Slot);
        // In 64 bits: the difference of two 32-bit values does not always fit 32 bits.
        std::int64_t change = static_cast<std::int64_t>(device.LastReported[slot]) - value;
        if (change < 0)
            change = -change;
        // Last reported 1000, reading 1300, threshold 250: the change of 300 fires and 1300
        // becomes the reference. A later reading of 1500 (change 200) fires nothing, so slow drift
        // is reported in steps.
        if (change <= threshold)
            continue;
        const std::string procedure = device.AxisHandlers.Procedure(row); // the handler may replace it
        FireAxisEvent(device, procedure, axis.DisplayName, value);
        // Updated even when the handler raised an error, since FireAxisEvent catches it.
        device.LastReported[slot] = value;
    }
}

void TGameControl::RegisterAxisHandler(THIDJoystick& device, std::string_view axis,
                                       const std::string& procedure, std::int32_t delta) {
    // Axis names match without regard to case, being upper-cased before the look-up.
    const std::string key = UpperCase(axis);
    const int row = AxisRow(key);
    if (row < 0 || delta <= 0)
        return;
    device.Thresholds[static_cast<std::size_t>(AxisTable[static_cast<std::size_t>(row)].Slot)] = delta;
    device.AxisHandlers.Set(row, procedure);
    DebugLog("Registered handler for dev " + device.Name + " axis " + key + " proc " + procedure + ".");
}

void TGameControl::UnregisterAxisHandler(THIDJoystick& device, std::string_view axis) {
    const std::string key = UpperCase(axis);
    const int row = AxisRow(key);
    // Only an actual removal is logged. The slot's threshold stays, but CheckAxes skips the row
    // because Has(row) is false.
    if (row < 0 || !device.AxisHandlers.Remove(row))
        return;
    DebugLog("Handler for dev " + device.Name + " axis " + key + " unregistered.");
}

void TGameControl::FireAxisEvent(THIDJoystick& device, const std::string& procedure, std::string_view axis,
                                 std::int32_t value) {
    const std::string axisName(axis);
    // The line is only built when the category is enabled.
    if (log_.DebugEnabled(LogCategory))
        DebugLog("Dev " + device.Name + " axis " + axisName + " change to " + std::to_string(value) + ".");
    // Without a script runner the change is only logged.
    if (!AxisScript)
        return;
    try {
        AxisScript->RunAxisHandler(procedure, device.Name, axisName, value);
    } catch (const std::exception& e) {
        // The remaining axes are still examined; the next movement beyond the threshold tries again.
        reports_.ReportError(e.what());
    }
}

} // namespace km
