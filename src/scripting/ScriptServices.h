#pragma once
// The services of the simulator links and the game device manager as the script API reaches them.
// The API sees only these interfaces, so that its tests stand in for the links; the adapters over the
// real links are in ScriptLinks.h. A service that is not handed in gives the neutral result (nothing
// happens, 0, empty).
#include <cstdint>
#include <string>

#include "platform/ScriptValue.h"

namespace km {

class IScriptFsx {
public:
    virtual ~IScriptFsx() = default;
    virtual void SendText(const std::string& text) = 0;
    virtual void SendEvent(const std::string& name, std::uint32_t data) = 0;
    virtual void RegisterVariable(const std::string& name, const std::string& units) = 0;
    // The last value received; integer 0 when the link holds none.
    virtual TScriptValue GetVariable(const std::string& name) = 0;
    virtual void SetVariable(const std::string& name, const std::string& units, double value) = 0;
};

class IScriptFsuipc {
public:
    virtual ~IScriptFsuipc() = default;
    virtual double GetFloat(std::int32_t offset, std::int16_t size) = 0;
    virtual std::int64_t GetInt(std::int32_t offset, std::int16_t size) = 0;
    virtual void SetInt(std::int32_t offset, std::int16_t size, std::int32_t value) = 0;
    virtual void SetFloat(std::int32_t offset, std::int16_t size, double value) = 0;
    // The bytes as hexadecimal text.
    virtual std::string GetRaw(std::int32_t offset, std::int16_t size) = 0;
    virtual std::string GetString(std::int32_t offset, std::int16_t size) = 0;
};

class IScriptXpl {
public:
    virtual ~IScriptXpl() = default;
    virtual TScriptValue GetVariable(const std::string& name) = 0;
    virtual void SetVariable(const std::string& name, const TScriptValue& value) = 0;
    virtual TScriptValue GetArrayItem(const std::string& name, std::int32_t index) = 0;
    virtual void SetArrayItem(const std::string& name, std::int32_t index, const TScriptValue& value) = 0;
};

// One game controller.
class IScriptGameDevice {
public:
    virtual ~IScriptGameDevice() = default;
    // The state byte of a button numbered from 1 (bit 7 set while pressed); -1 for a number outside
    // 1 to the device's button count.
    virtual std::int32_t ButtonState(std::int32_t number) = 0;
    // The axis value; -99 for a name outside the axis table.
    virtual std::int32_t AxisValue(const std::string& axis) = 0;
    virtual void RegisterAxisHandler(const std::string& axis, const std::string& procName,
                                     std::int32_t delta) = 0;
    virtual void UnregisterAxisHandler(const std::string& axis) = 0;
};

class IScriptGameDevices {
public:
    virtual ~IScriptGameDevices() = default;
    // The device with this name, or nullptr.
    virtual IScriptGameDevice* DeviceByName(const std::string& name) = 0;
};

// The services handed to the script API; each may be missing.
struct TScriptServices {
    IScriptFsx* FSX = nullptr;
    IScriptFsuipc* FSUIPC = nullptr;
    IScriptXpl* XPL = nullptr;
    IScriptGameDevices* GameControl = nullptr;
};

} // namespace km
