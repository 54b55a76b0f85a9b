#pragma once
// The simulator links as the script API reaches them: each adapter hands a script's call to its link
// and converts the values between the link's own types and the script's. The links never raise and
// give their own neutral results; the adapters add none of their own.
#include <cstdint>
#include <string>

#include "scripting/ScriptServices.h"
#include "sim/SimConnectLink.h"
#include "sim/XplValue.h"

namespace km {

class TFSUIPCcontrol;
class TXPLcontrol;

// A SimConnect variable's value as the script gets it: empty, integer 0, the float or the text.
TScriptValue ScriptValueOf(const TSimValue& value);
// A dataref's value as the script gets it, keeping its kind: empty, a truth value, an integer (32-bit
// for the narrow types, 64-bit for those that do not fit), a single or double float, or the text.
TScriptValue ScriptValueOf(const TXplValue& value);
// A script's value as the X-Plane link writes it; an empty value stays empty (the link refuses it).
TXplValue XplValueOf(const TScriptValue& value);

class TFsxScriptLink : public IScriptFsx {
public:
    explicit TFsxScriptLink(TFSXcontrol& link) : link_(link) {}
    // The script ignores whether the event or text was sent.
    void SendText(const std::string& text) override { link_.SendText(text); }
    void SendEvent(const std::string& name, std::uint32_t data) override { link_.SendEvent(name, data); }
    void RegisterVariable(const std::string& name, const std::string& units) override {
        link_.RegisterVariable(name, units);
    }
    TScriptValue GetVariable(const std::string& name) override {
        return ScriptValueOf(link_.GetVariable(name));
    }
    void SetVariable(const std::string& name, const std::string& units, double value) override {
        link_.SetVariable(name, units, value);
    }

private:
    TFSXcontrol& link_;
};

class TFsuipcScriptLink : public IScriptFsuipc {
public:
    explicit TFsuipcScriptLink(TFSUIPCcontrol& link) : link_(link) {}
    double GetFloat(std::int32_t offset, std::int16_t size) override;
    std::int64_t GetInt(std::int32_t offset, std::int16_t size) override;
    void SetInt(std::int32_t offset, std::int16_t size, std::int32_t value) override;
    void SetFloat(std::int32_t offset, std::int16_t size, double value) override;
    std::string GetRaw(std::int32_t offset, std::int16_t size) override;
    std::string GetString(std::int32_t offset, std::int16_t size) override;

private:
    TFSUIPCcontrol& link_;
};

class TXplScriptLink : public IScriptXpl {
public:
    explicit TXplScriptLink(TXPLcontrol& link) : link_(link) {}
    TScriptValue GetVariable(const std::string& name) override;
    void SetVariable(const std::string& name, const TScriptValue& value) override;
    TScriptValue GetArrayItem(const std::string& name, std::int32_t index) override;
    void SetArrayItem(const std::string& name, std::int32_t index, const TScriptValue& value) override;

private:
    TXPLcontrol& link_;
};

} // namespace km
