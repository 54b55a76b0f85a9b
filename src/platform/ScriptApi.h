#pragma once
// Keymesh's script API as the automation object calls it: one function per method of the object, in
// the object's order, with the arguments already converted (texts UTF-8). A failing function throws
// km::Error; the automation object hands its message to the script.
#include <cstdint>
#include <string>

#include "platform/ScriptValue.h"

namespace km {

class IKeymeshApi {
public:
    virtual ~IKeymeshApi() = default;
    virtual void Sleep(std::int32_t msec) = 0;
    virtual void FSXtext(const std::string& value) = 0;
    // `param` is the number the script passed; the event data is its 32-bit pattern.
    virtual void FSXEvent(const std::string& name, double param) = 0;
    virtual void MouseClick(std::int32_t left, std::int32_t top, std::int16_t action) = 0;
    virtual void SendKeys(const std::string& sequence) = 0;
    virtual void RegisterFSXVariable(const std::string& name, const std::string& units) = 0;
    virtual TScriptValue GetFSXVariable(const std::string& name) = 0;
    virtual void SetFSXVariable(const std::string& name, const std::string& units, double value) = 0;
    virtual double GetFSUIPCFloat(std::int32_t offset, std::int16_t size) = 0;
    virtual std::int64_t GetFSUIPCInt(std::int32_t offset, std::int16_t size) = 0;
    virtual void SetFSUIPCInt(std::int32_t offset, std::int16_t size, std::int32_t value) = 0;
    virtual void SetFSUIPCFloat(std::int32_t offset, std::int16_t size, double value) = 0;
    virtual std::string GetFSUIPCRaw(std::int32_t offset, std::int16_t size) = 0;
    virtual void PlaySound(const std::string& fileName) = 0;
    virtual void Debug(const std::string& message) = 0;
    virtual std::string GetFSUIPCString(std::int32_t offset, std::int16_t size) = 0;
    virtual void SetBuffer(const std::string& value) = 0;
    virtual void AddToBuffer(const std::string& value) = 0;
    virtual void ClearBuffer() = 0;
    virtual std::string GetBuffer() = 0;
    virtual std::int32_t IsButtonPressed(const std::string& device, std::int16_t number) = 0;
    virtual std::string StrRPad(const std::string& text, const std::string& pad, std::int16_t length) = 0;
    virtual TScriptValue GetXplVariable(const std::string& name) = 0;
    virtual void SetXplVariable(const std::string& name, const TScriptValue& value) = 0;
    virtual TScriptValue GetXplArrayItem(const std::string& name, std::int32_t index) = 0;
    virtual void SetXplArrayItem(const std::string& name, std::int32_t index, const TScriptValue& value) = 0;
    virtual std::int32_t GetAxis(const std::string& device, const std::string& axis) = 0;
    virtual void RegisterAxisEvent(const std::string& device, const std::string& axis,
                                   const std::string& procName, std::int32_t delta) = 0;
    virtual void UnRegisterAxisEvent(const std::string& device, const std::string& axis) = 0;
    virtual std::int32_t Axis2Int(std::int32_t value, std::int32_t low, std::int32_t high) = 0;
    virtual double Axis2Float(std::int32_t value, double low, double high) = 0;
    virtual double AxisRemap(std::int32_t value, double min, double max, double low, double high,
                             double def) = 0;
    // The named device's active layer (empty: the base layer); an unknown device raises km::Error.
    virtual void SetLayer(const std::string& device, const std::string& layer) = 0;
    virtual std::string GetLayer(const std::string& device) = 0;
};

} // namespace km
