/*
 * Test APIs derived from this override only the calls they check, and every other call lands on a
 * body here that ignores its arguments. Calls that return something build their answer with `{}`
 * or 0, so script values, strings and numbers all come back empty or zero, and nothing any setter
 * receives is kept.
 */
#pragma once
// A script API that does nothing and answers every question with the neutral value (0, empty): the base
// of test APIs that care about a few calls only.
#include <cstdint>
#include <string>

#include "platform/ScriptApi.h"

namespace km::fakes {

struct NullKeymeshApi : IKeymeshApi {
    void Sleep(std::int32_t) override {}
    void FSXtext(const std::string&) override {}
    void FSXEvent(const std::string&, double) override {}
    void MouseClick(std::int32_t, std::int32_t, std::int16_t) override {}
    void SendKeys(const std::string&) override {}
    void RegisterFSXVariable(const std::string&, const std::string&) override {}
    // Answers a default-constructed value for any name, even one passed to RegisterFSXVariable
    // before.
    TScriptValue GetFSXVariable(const std::string&) override { return {}; }
    void SetFSXVariable(const std::string&, const std::string&, double) override {}
    double GetFSUIPCFloat(std::int32_t, std::int16_t) override { return 0; }
    std::int64_t GetFSUIPCInt(std::int32_t, std::int16_t) override { return 0; }
    void SetFSUIPCInt(std::int32_t, std::int16_t, std::int32_t) override {}
    void SetFSUIPCFloat(std::int32_t, std::int16_t, double) override {}
    std::string GetFSUIPCRaw(std::int32_t, std::int16_t) override { return {}; }
    void PlaySound(const std::string&) override {}
    void Debug(const std::string&) override {}
    std::string GetFSUIPCString(std::int32_t, std::int16_t) override { return {}; }
    // SetBuffer and AddToBuffer keep nothing, so GetBuffer stays empty even right after
    // AddToBuffer("x").
    void SetBuffer(const std::string&) override {}
    void AddToBuffer(const std::string&) override {}
    void ClearBuffer() override {}
    std::string GetBuffer() override { return {}; }
    // Answers 0 for every button name and index.
    std::int32_t IsButtonPressed(const std::string&, std::int16_t) override { return 0; }
    // Returns empty text rather than the padded input, so a test whose script depends on padding
    // must override this.
    std::string StrRPad(const std::string&, const std::string&, std::int16_t) override { return {}; }
    TScriptValue GetXplVariable(const std::string&) override { return {}; }
    void SetXplVariable(const std::string&, const TScriptValue&) override {}
    TScriptValue GetXplArrayItem(const std::string&, std::int32_t) override { return {}; }
    void SetXplArrayItem(const std::string&, std::int32_t, const TScriptValue&) override {}
    std::int32_t GetAxis(const std::string&, const std::string&) override { return 0; }
    // Keeps no registration, so UnRegisterAxisEvent has nothing to remove and GetAxis still
    // answers 0.
    void RegisterAxisEvent(const std::string&, const std::string&, const std::string&,
                           std::int32_t) override {}
    void UnRegisterAxisEvent(const std::string&, const std::string&) override {}
    std::int32_t Axis2Int(std::int32_t, std::int32_t, std::int32_t) override { return 0; }
    // The range is ignored: Axis2Float(x, 10, 20) gives 0, a value outside 10..20.
    double Axis2Float(std::int32_t, double, double) override { return 0; }
    double AxisRemap(std::int32_t, double, double, double, double, double) override { return 0; }
    // The layer is not stored, so GetLayer answers empty for any name after SetLayer.
    void SetLayer(const std::string&, const std::string&) override {}
    std::string GetLayer(const std::string&) override { return {}; }
};

} // namespace km::fakes
