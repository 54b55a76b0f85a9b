/*
 * Declares the DirectInput 8 game-controller port. IsCreated is true exactly while input_ is
 * non-null, so it reports whether Create has made the DirectInput object. The port enumerates
 * attached controllers and creates devices for them.
 */
#pragma once
// Game controllers through DirectInput 8.
#include "platform/GameInput.h"

struct IDirectInput8W;

namespace km::win32 {

class Win32GameInput : public IGameInput {
public:
    Win32GameInput() = default;
    ~Win32GameInput() override;
    // Copying is deleted so that only one object holds input_.
    Win32GameInput(const Win32GameInput&) = delete;
    Win32GameInput& operator=(const Win32GameInput&) = delete;

    std::uint32_t Create() override;
    bool IsCreated() const override { return input_ != nullptr; }
    void Release() override;
    std::vector<GameDeviceInstance> AttachedControllers() override;
    std::unique_ptr<IGameDevice> CreateDevice(const GameGuid& instance) override;

private:
    IDirectInput8W* input_ = nullptr;
};

} // namespace km::win32
