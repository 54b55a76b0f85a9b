#pragma once
// Game controllers (DirectInput 8): the attached controllers, and per controller its capabilities and
// its state in the standard joystick layout.
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace km {

// A controller's instance identity, stable while it stays on the same port.
struct GameGuid {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::array<std::uint8_t, 8> Data4{};
    bool operator==(const GameGuid&) const = default;
};

struct GameDeviceInstance {
    GameGuid Instance;
    std::string Name; // the instance name, UTF-8
};

// The controller state in the layout of the standard joystick format (DIJOYSTATE2, 272 bytes), seen as
// 68 32-bit slots: 0-11 axes, sliders and hats; 12-43 the 128 button bytes; 44-67 velocities,
// accelerations and forces.
struct TJoyState {
    static constexpr int SlotCount = 68;
    static constexpr int ButtonSlot = 12;
    static constexpr int MaxButtons = 128;

    std::array<std::int32_t, ButtonSlot> Axes{};
    std::array<std::uint8_t, MaxButtons> Buttons{};
    std::array<std::int32_t, SlotCount - ButtonSlot - MaxButtons / 4> Extended{};

    // Slots outside 0..67 read as 0 and are not written.
    std::int32_t Slot(int slot) const {
        if (slot < 0 || slot >= SlotCount)
            return 0;
        std::int32_t value;
        std::memcpy(&value, reinterpret_cast<const unsigned char*>(this) + slot * 4, sizeof value);
        return value;
    }
    void SetSlot(int slot, std::int32_t value) {
        if (slot >= 0 && slot < SlotCount)
            std::memcpy(reinterpret_cast<unsigned char*>(this) + slot * 4, &value, sizeof value);
    }
    bool operator==(const TJoyState&) const = default;
};
static_assert(sizeof(TJoyState) == 272, "the standard joystick state is 272 bytes");

// One created game controller. Releasing the object releases the device interface.
class IGameDevice {
public:
    virtual ~IGameDevice() = default;
    // The standard joystick data format (c_dfDIJoystick2).
    virtual bool SetJoystickFormat() = 0;
    // Background, non-exclusive access for `window`: read whichever window has the focus, and shared
    // with other programs.
    virtual bool SetBackgroundNonExclusive(WindowHandle window) = 0;
    // The button count of the capabilities; nothing when they cannot be read.
    virtual std::optional<std::int32_t> ButtonCount() = 0;
    virtual bool Poll() = 0;
    virtual bool Acquire() = 0;
    // Reads the current state into `state`; on failure `state` may hold anything.
    virtual bool ReadState(TJoyState& state) = 0;
};

// DirectInput itself.
class IGameInput {
public:
    virtual ~IGameInput() = default;
    // Creates DirectInput 8; 0 on success, else the failure code (an HRESULT).
    virtual std::uint32_t Create() = 0;
    virtual bool IsCreated() const = 0;
    virtual void Release() = 0;
    // The attached game controllers in the system's order; empty when DirectInput is not created.
    virtual std::vector<GameDeviceInstance> AttachedControllers() = 0;
    // Nothing when the device cannot be created.
    virtual std::unique_ptr<IGameDevice> CreateDevice(const GameGuid& instance) = 0;
};

// No DirectInput: every creation fails. What a program or a test gets when it wires no game input.
class NoGameInput : public IGameInput {
public:
    static constexpr std::uint32_t NotAvailable = 0x80004001u; // E_NOTIMPL
    static NoGameInput& Instance() {
        static NoGameInput none;
        return none;
    }
    std::uint32_t Create() override { return NotAvailable; }
    bool IsCreated() const override { return false; }
    void Release() override {}
    std::vector<GameDeviceInstance> AttachedControllers() override { return {}; }
    std::unique_ptr<IGameDevice> CreateDevice(const GameGuid&) override { return nullptr; }
};

} // namespace km
