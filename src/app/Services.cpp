#include "app/Services.h"

#include "actions/KeystrokeBuffer.h"
#include "app/ServiceMacroActions.h"
#include "gamedev/GameDeviceManager.h"
#include "scripting/ScriptEngine.h"
#include "sim/FsuipcLink.h"
#include "sim/SimConnectLink.h"
#include "sim/XPlaneLink.h"

namespace km {

TKyxGlobals* Globals = nullptr;

TKyxGlobals::TKyxGlobals(Platform& ports, TKeymeshForm* form)
    : TDebugLog(ports.Debug, ports.Clock, ports.Files), Ports(ports), Form(form) {
    Globals = this;
    FSX = std::make_unique<TFSXcontrol>(*this);
    XPL = std::make_unique<TXPLcontrol>();
    FSUIPC = std::make_unique<TFSUIPCcontrol>();
    Buffer = std::make_unique<TKyxBuffer>(*this, ports.Timers);
    GameControl = std::make_unique<TGameControl>();
    ScriptEngine = std::make_unique<TScriptEngine>();
    MacroActions = std::make_unique<TServiceMacroActions>(*this);
}

TKyxGlobals::~TKyxGlobals() {
    FinishDebug();
    MacroActions.reset();
    GameControl.reset();
    Buffer.reset();
    FSUIPC.reset();
    XPL.reset();
    FSX.reset();
    ScriptEngine.reset();
    if (Globals == this)
        Globals = nullptr;
}

} // namespace km
