/*
 * Builds the long-lived services in dependency order and publishes the one instance through
 * Globals. Each service is handed the platform ports and this object, which serves as its log and
 * report channel. ScriptLinks wraps FSX, FSUIPC, XPL and GameControl for the script API, whose
 * report callback forwards to Report. The destructor saves the log first, then frees the services
 * in exact reverse order of creation, so each object is gone before those it was handed.
 */
#include "app/Services.h"

#include "actions/KeystrokeBuffer.h"
#include "app/ServiceMacroActions.h"
#include "gamedev/GameDeviceManager.h"
#include "scripting/KeymeshApi.h"
#include "scripting/ScriptEngine.h"
#include "scripting/ScriptLinks.h"
#include "sim/FsuipcLink.h"
#include "sim/SimConnectLink.h"
#include "sim/XPlaneLink.h"

namespace km {

TKyxGlobals* Globals = nullptr;

TKyxGlobals::TKyxGlobals(Platform& ports, TKeymeshForm* form)
    : TDebugLog(ports.Debug, ports.Clock, ports.Files), Ports(ports), Form(form) {
    // Set before any service is built, so Globals already points here while the services below are
    // constructed.
    Globals = this;
    FSX = std::make_unique<TFSXcontrol>(*this, ports.SimConnect, ports.CodePage);
    XPL = std::make_unique<TXPLcontrol>(*this, ports);
    FSUIPC = std::make_unique<TFSUIPCcontrol>(*this, ports);
    Buffer = std::make_unique<TKyxBuffer>(*this, ports.Timers);
    GameControl = std::make_unique<TGameControl>(ports.GameInput, ports.Queue, *this, *this);
    ScriptLinks = std::make_unique<TScriptLinks>(*FSX, *FSUIPC, *XPL, *GameControl);
    Api = std::make_unique<TKeymeshApi>(
        ports, ports.ScriptSystem, *Buffer,
        [this](const std::string& message, const std::string& category) { Report(message, category); });
    Api->Services = ScriptLinks->Services();
    ScriptEngine = std::make_unique<TScriptEngine>(ports.Scripts, *Api);
    // X-Plane requests from code that a compilation runs are skipped unless the settings allow them.
    XPL->IsCompiling = [this] { return ScriptEngine && ScriptEngine->IsCompiling; };
    MacroActions = std::make_unique<TServiceMacroActions>(*this);
}

TKyxGlobals::~TKyxGlobals() {
    FinishDebug();
    MacroActions.reset();
    ScriptEngine.reset();
    Api.reset();
    ScriptLinks.reset();
    GameControl.reset();
    Buffer.reset();
    FSUIPC.reset();
    XPL.reset();
    FSX.reset();
    // Cleared only when it still points here, so destroying another instance leaves the published
    // one in place.
    if (Globals == this)
        Globals = nullptr;
}

} // namespace km
