/*
 * Implements the in-memory game input. Create records whether the configured result means success.
 * Enumeration lists only attached controllers, and only after a successful Create. CreateDevice
 * hands out a device object that reads its FakeController's flags and state and raises its
 * counters. Each device counts itself in the owner's LiveDevices while it lives.
 */
#include "fakes/FakeGameInput.h"

namespace km::fakes {

namespace {
class FakeGameDevice : public IGameDevice {
public:
    FakeGameDevice(FakeGameInput& owner, FakeController& c) : owner_(owner), c_(c) { ++owner_.LiveDevices; }
    ~FakeGameDevice() override { --owner_.LiveDevices; }

    bool SetJoystickFormat() override { return !c_.FailFormat; }
    bool SetBackgroundNonExclusive(WindowHandle window) override {
        owner_.CooperativeWindow = window;
        return !c_.FailCooperative;
    }
    std::optional<std::int32_t> ButtonCount() override { return c_.Buttons; }
    bool Poll() override {
        ++c_.Polls;
        return c_.Attached && !c_.FailPoll;
    }
    bool Acquire() override {
        ++c_.Acquires;
        return c_.Attached && !c_.FailAcquire;
    }
    bool ReadState(TJoyState& state) override {
        ++c_.Reads;
        if (!c_.Attached || c_.FailRead) {
            // A failing read may leave part of the buffer written.
            state.Axes.fill(-1);
            state.Buttons.fill(0x80);
            return false;
        }
        state = c_.State;
        return true;
    }

private:
    FakeGameInput& owner_;
    FakeController& c_;
};
} // namespace

FakeController& FakeGameInput::Add(const std::string& name, std::uint32_t n, std::int32_t buttons) {
    FakeController& c = Controllers.emplace_back();
    c.Name = name;
    // The first field and the last byte both carry n, so different n give different GUIDs for
    // CreateDevice's look-up; n = 2 gives a first field of 0xA0000002.
    c.Guid = {0xA0000000u + n, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, static_cast<std::uint8_t>(n)}};
    c.Buttons = buttons;
    return c;
}

std::uint32_t FakeGameInput::Create() {
    created_ = CreateResult == 0;
    return CreateResult;
}

std::vector<GameDeviceInstance> FakeGameInput::AttachedControllers() {
    ++Enumerations;
    std::vector<GameDeviceInstance> list;
    if (!created_)
        return list;
    for (const auto& c : Controllers)
        if (c.Attached)
            list.push_back({c.Guid, c.Name});
    return list;
}

std::unique_ptr<IGameDevice> FakeGameInput::CreateDevice(const GameGuid& instance) {
    for (auto& c : Controllers)
        if (c.Guid == instance)
            return c.FailCreate || !c.Attached ? nullptr : std::make_unique<FakeGameDevice>(*this, c);
    return nullptr;
}

} // namespace km::fakes
