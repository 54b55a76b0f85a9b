#pragma once
#include <functional>

namespace km {

class THIDJoystick;

// The game device manager. Until DirectInput is wired in it finds no devices and stays inactive,
// which is also how it behaves when DirectInput is not available.
class TGameControl {
public:
    bool IsActive() const { return false; }
    void Init() {}

    std::function<void(THIDJoystick*)> OnNewDevice;
};

} // namespace km
