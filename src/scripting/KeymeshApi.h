#pragma once
// The script API: what each method of the automation object does with Keymesh's services.
#include <functional>
#include <optional>
#include <string>

#include "platform/ScriptApi.h"
#include "platform/Platform.h"
#include "platform/ScriptHost.h"
#include "scripting/ScriptServices.h"

namespace km {

class TKyxBuffer;

// The 32-bit event data of an event parameter: a whole number from 0 to 4294967295 as it is, one from
// -2147483648 to -1 as its two's complement. Anything else raises km::Error.
std::uint32_t EventDataFromNumber(double value);
// The last `length` characters of `text` when it is longer, else `text` followed by copies of `pad`
// up to `length` characters. Characters are code points of the UTF-8 texts.
std::string PadRight(const std::string& text, const std::string& pad, int length);
std::int32_t AxisToInt(std::int32_t value, std::int32_t low, std::int32_t high);
double AxisToFloat(std::int32_t value, double low, double high);
double RemapAxis(std::int32_t value, double min, double max, double low, double high, double def);

class TKeymeshApi : public IKeymeshApi {
public:
    // `report` puts a line on the Error log page: (message, category).
    TKeymeshApi(Platform& ports, IScriptSystem& system, TKyxBuffer& buffer,
                std::function<void(const std::string&, const std::string&)> report);

    TScriptServices Services;

    void Sleep(std::int32_t msec) override;
    void FSXtext(const std::string& value) override;
    void FSXEvent(const std::string& name, double param) override;
    void MouseClick(std::int32_t left, std::int32_t top, std::int16_t action) override;
    void SendKeys(const std::string& sequence) override;
    void RegisterFSXVariable(const std::string& name, const std::string& units) override;
    TScriptValue GetFSXVariable(const std::string& name) override;
    void SetFSXVariable(const std::string& name, const std::string& units, double value) override;
    double GetFSUIPCFloat(std::int32_t offset, std::int16_t size) override;
    std::int64_t GetFSUIPCInt(std::int32_t offset, std::int16_t size) override;
    void SetFSUIPCInt(std::int32_t offset, std::int16_t size, std::int32_t value) override;
    void SetFSUIPCFloat(std::int32_t offset, std::int16_t size, double value) override;
    std::string GetFSUIPCRaw(std::int32_t offset, std::int16_t size) override;
    void PlaySound(const std::string& fileName) override;
    void Debug(const std::string& message) override;
    std::string GetFSUIPCString(std::int32_t offset, std::int16_t size) override;
    void SetBuffer(const std::string& value) override;
    void AddToBuffer(const std::string& value) override;
    void ClearBuffer() override;
    std::string GetBuffer() override;
    std::int32_t IsButtonPressed(const std::string& device, std::int16_t number) override;
    std::string StrRPad(const std::string& text, const std::string& pad, std::int16_t length) override;
    TScriptValue GetXplVariable(const std::string& name) override;
    void SetXplVariable(const std::string& name, const TScriptValue& value) override;
    TScriptValue GetXplArrayItem(const std::string& name, std::int32_t index) override;
    void SetXplArrayItem(const std::string& name, std::int32_t index, const TScriptValue& value) override;
    std::int32_t GetAxis(const std::string& device, const std::string& axis) override;
    void RegisterAxisEvent(const std::string& device, const std::string& axis, const std::string& procName,
                           std::int32_t delta) override;
    void UnRegisterAxisEvent(const std::string& device, const std::string& axis) override;
    std::int32_t Axis2Int(std::int32_t value, std::int32_t low, std::int32_t high) override;
    double Axis2Float(std::int32_t value, double low, double high) override;
    double AxisRemap(std::int32_t value, double min, double max, double low, double high,
                     double def) override;
    void SetLayer(const std::string& device, const std::string& layer) override;
    std::string GetLayer(const std::string& device) override;

    // The devices' layers, which the input side keeps; unset: every device is unknown.
    std::function<bool(const std::string& device, const std::string& layer)> SetDeviceLayer;
    std::function<std::optional<std::string>(const std::string& device)> GetDeviceLayer;

private:
    IScriptGameDevice* Device(const std::string& name);
    void MovePointer(int x, int y);

    Platform& ports_;
    IScriptSystem& system_;
    TKyxBuffer& buffer_;
    std::function<void(const std::string&, const std::string&)> report_;
};

} // namespace km
