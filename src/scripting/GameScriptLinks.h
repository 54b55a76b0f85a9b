#pragma once
// The game device manager as the script API reaches it: devices found by name, their buttons and axes,
// and the axis handlers, which the manager registers so that its game tick runs them.
#include <map>
#include <memory>
#include <string>

#include "scripting/ScriptServices.h"

namespace km {

class TGameControl;
class THIDJoystick;

class TGameScriptDevice : public IScriptGameDevice {
public:
    TGameScriptDevice(TGameControl& games, THIDJoystick* device) : games_(games), device_(device) {}
    std::int32_t ButtonState(std::int32_t number) override;
    std::int32_t AxisValue(const std::string& axis) override;
    void RegisterAxisHandler(const std::string& axis, const std::string& procName,
                             std::int32_t delta) override;
    void UnregisterAxisHandler(const std::string& axis) override;

private:
    TGameControl& games_;
    THIDJoystick* device_; // never null
};

class TGameScriptLink : public IScriptGameDevices {
public:
    explicit TGameScriptLink(TGameControl& games) : games_(games) {}
    // The manager's device of that name (letter case aside), as a view that the caller uses at once.
    IScriptGameDevice* DeviceByName(const std::string& name) override;

private:
    TGameControl& games_;
    std::map<THIDJoystick*, std::unique_ptr<TGameScriptDevice>> views_; // one per record found
};

} // namespace km
