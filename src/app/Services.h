#pragma once
// The global services object: owner of the long-lived services, the diagnostic log and the report
// channel to the Error log page.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"

namespace km {

class TKeymeshForm;
class TFSXcontrol;
class TXPLcontrol;
class TFSUIPCcontrol;
class TKyxBuffer;
class TGameControl;
class TScriptEngine;

class TKyxGlobals {
public:
    static constexpr const char* DefaultCategories = "GEN:HOOK:FSX:FSUIPC:BUF:XPL";
    static constexpr std::size_t MaxDebugLines = 5000;

    // Creates the services in the order FSX, XPL, FSUIPC, Buffer, GameControl, ScriptEngine.
    TKyxGlobals(Platform& ports, TKeymeshForm* form);
    // Writes "debug.log" when logging is on, then frees GameControl, Buffer, FSUIPC, XPL, FSX,
    // ScriptEngine in that order.
    ~TKyxGlobals();
    TKyxGlobals(const TKyxGlobals&) = delete;
    TKyxGlobals& operator=(const TKyxGlobals&) = delete;

    Platform& Ports;
    TKeymeshForm* Form;
    WindowHandle MainWindow = 0; // owner of started programs and target of posted messages

    std::unique_ptr<TFSXcontrol> FSX;
    std::unique_ptr<TXPLcontrol> XPL;
    std::unique_ptr<TFSUIPCcontrol> FSUIPC;
    std::unique_ptr<TKyxBuffer> Buffer;
    std::string DebugCategories;
    std::unique_ptr<TGameControl> GameControl;
    std::unique_ptr<std::vector<std::string>> DebugLines; // absent while logging is off
    std::unique_ptr<TScriptEngine> ScriptEngine;
    std::function<void(const std::string&)> OnReport;

    void StartDebug(const std::string& categories);
    // Cheap enough for the hook-question path: callers test it before building a line.
    bool DebugEnabled(std::string_view category) const {
        return DebugLines && DebugCategories.find(category) != std::string::npos;
    }
    void DebugLog(const std::string& message, std::string_view category);
    void Report(const std::string& message, const std::string& category);
    void ReportError(const std::string& message) { Report(message, "ERR"); }

private:
    void SaveDebugLines(const std::string& fileName);
};

// The one services object of the running program; set while a TKyxGlobals exists.
extern TKyxGlobals* Globals;

// "hh:nn:ss.zzz" and "h:nn:ss.zzz".
std::string FormatTimeOfDay(const TimeOfDay& t, bool twoDigitHours);

} // namespace km
