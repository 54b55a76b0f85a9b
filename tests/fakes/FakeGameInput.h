#pragma once
// Game controllers in memory: tests set buttons and axes, unplug and plug them back, and make any step
// of the device set-up or reading fail.
#include <deque>
#include <optional>
#include <string>

#include "platform/GameInput.h"

namespace km::fakes {

struct FakeController {
    GameGuid Guid;
    std::string Name = "Stick";
    std::optional<std::int32_t> Buttons = 12; // nothing: the capabilities cannot be read
    TJoyState State{};
    bool Attached = true; // false: not listed, and its devices cannot be read
    bool FailCreate = false, FailFormat = false, FailCooperative = false;
    bool FailPoll = false, FailAcquire = false, FailRead = false;
    int Polls = 0, Acquires = 0, Reads = 0;

    void Press(int index, bool down = true) {
        State.Buttons[static_cast<std::size_t>(index)] = down ? 128 : 0;
    }
};

class FakeGameInput : public IGameInput {
public:
    std::uint32_t CreateResult = NoGameInput::NotAvailable; // 0: DirectInput is there
    std::deque<FakeController> Controllers;                 // stable references
    int LiveDevices = 0;                                    // device objects created and not released
    int Enumerations = 0;
    WindowHandle CooperativeWindow = 0;

    // Adds an attached controller with a GUID made from `n`.
    FakeController& Add(const std::string& name, std::uint32_t n, std::int32_t buttons = 12);

    std::uint32_t Create() override;
    bool IsCreated() const override { return created_; }
    void Release() override { created_ = false; }
    std::vector<GameDeviceInstance> AttachedControllers() override;
    std::unique_ptr<IGameDevice> CreateDevice(const GameGuid& instance) override;

private:
    bool created_ = false;
};

} // namespace km::fakes
