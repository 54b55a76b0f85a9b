#pragma once
// The settings of the General section of the configuration, as one value. The main window gathers
// them from the objects that hold them before a save and hands them back after a load.
#include <cstdint>
#include <string>

namespace km {

struct TGeneralSettings {
    std::string Language; // language file name without extension; empty for the built-in texts
    std::string ScriptLanguage = "VBScript";
    std::string ProcBegin;
    std::string ProcEnd;
    std::string ScriptRoutines;
    bool MinimizeToTray = false;
    bool StartMinimized = false;
    bool AllowScriptGUI = false;
    std::int32_t ScriptTimeout = 10;   // seconds
    std::int32_t BufferTimeout = 2000; // milliseconds
    bool BufferNotification = true;
    std::int32_t GameTick = 50; // milliseconds
    bool XPLDuringCompilation = false;

    bool operator==(const TGeneralSettings&) const = default;
};

} // namespace km
