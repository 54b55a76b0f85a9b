#pragma once
// The global services object: owner of the long-lived services, the diagnostic log and the report
// channel to the Error log page. It is the top of the program: the layers below are handed the parts
// they need (the log, the report channel, an interface) and never reach this object.
#include <memory>
#include <string>

#include "base/DebugLog.h"
#include "base/ReportChannel.h"
#include "platform/Platform.h"

namespace km {

class TKeymeshForm;
class TFSXcontrol;
class TXPLcontrol;
class TFSUIPCcontrol;
class TKyxBuffer;
class TGameControl;
class TScriptEngine;
class TKeymeshApi;
class TScriptLinks;
class TServiceMacroActions;

// The log and the report channel are parts of the services object, so that code of the app layer writes
// Globals->DebugLog(...) and Globals->Report(...); a lower layer is handed only those parts.
class TKyxGlobals : public TDebugLog, public TReportChannel {
public:
    // Creates the services in the order FSX, XPL, FSUIPC, Buffer, GameControl, the script API (handed
    // the links) and ScriptEngine.
    TKyxGlobals(Platform& ports, TKeymeshForm* form);
    // Writes "debug.log" when logging is on, then frees ScriptEngine, the script API and its links
    // (which reach every other service), GameControl, Buffer, FSUIPC, XPL, FSX in that order.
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
    std::unique_ptr<TGameControl> GameControl;
    std::unique_ptr<TScriptLinks> ScriptLinks; // the services above as the script API reaches them
    std::unique_ptr<TKeymeshApi> Api;          // what the automation object's methods do
    std::unique_ptr<TScriptEngine> ScriptEngine;
    // What a macro's firing reaches: the services above, behind the model's interface.
    std::unique_ptr<TServiceMacroActions> MacroActions;
};

// The one services object of the running program; set while a TKyxGlobals exists.
extern TKyxGlobals* Globals;

} // namespace km
