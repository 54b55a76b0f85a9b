#pragma once
// The script engine: two script controls and the automation object published to both as "Keymesh".
// CheckControl receives the routines and one macro at a time to find errors (and runs the script
// test); RunControl holds the routines and every macro that compiled, and runs them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ScriptApi.h"
#include "platform/ScriptHost.h"

namespace km {

class TScriptEngine {
public:
    static constexpr const char* ObjectName = "Keymesh";
    static constexpr int DefaultTimeout = 10; // seconds
    static constexpr const char* DefaultLanguage = "VBScript";

    // Timeout 10 s, no user interface, VBScript.
    TScriptEngine(IScriptHost& host, IKeymeshApi& api);
    ~TScriptEngine();
    TScriptEngine(const TScriptEngine&) = delete;
    TScriptEngine& operator=(const TScriptEngine&) = delete;

    // Scripts and other programs reach the script API no more: every call of the automation object
    // fails from here on. The program calls it before it frees the services the API works on.
    void DisconnectApi() { apiObject_->Disconnect(); }

    IScriptControl& CheckControl() { return *check_; }
    IScriptControl& RunControl() { return *run_; }

    // Set once the main window exists: script dialogs have it as parent.
    void SetSiteWindow(WindowHandle window);
    bool AllowUI() const { return run_->AllowUI(); }
    void SetAllowUI(bool allow);
    // Whole seconds (truncated). Writing refuses a value below 0 or beyond what milliseconds hold.
    int Timeout() const { return static_cast<int>(run_->Timeout() / 1000); }
    void SetTimeout(int seconds);
    // Both controls: refused (km::Error) for a language that is not installed; the wrappers then stay as
    // they were. "VBScript" and "JScript" (any case) install their procedure wrappers. Another language
    // empties RunControl, so only a command that fills it again afterwards sets it.
    void SetLanguage(const std::string& language);
    // CheckControl only, with the wrappers: for the commands that check or test code. RunControl keeps
    // its language and the code compiled last, which the macros that are still compiled run.
    void SetCheckLanguage(const std::string& language);
    // The language RunControl runs.
    const std::string& Language() const { return language_; }

    std::string Routines;
    bool RoutinesCompiled = false;
    std::string ProcBegin = "Sub %s";
    std::string ProcEnd = "End Sub";
    bool IsCompiling = false;

    // Reset, then publish the automation object with its members global.
    void PrepareRunControl();
    void PrepareCheckControl();
    // The source of procedure `name` with the wrappers in force; km::Error for a wrapper that does not
    // hold exactly one %s in the begin text and none in the end text.
    std::string ProcedureText(const std::string& name, const std::string& script) const;
    static std::string MacroProcedureName(std::int32_t id) { return "Macro" + std::to_string(id); }
    // Runs an axis-event handler in RunControl: device name, axis name, value.
    void RunAxisHandler(const std::string& procedure, const std::string& device, const std::string& axis,
                        std::int32_t value);

private:
    void Prepare(IScriptControl& control);

    std::unique_ptr<IScriptObject> apiObject_;
    std::unique_ptr<IScriptControl> check_;
    std::unique_ptr<IScriptControl> run_;
    std::string language_ = DefaultLanguage;
};

// Marks a compilation for as long as it runs. A compilation nested in another leaves the outer one's
// state in place when it ends.
class TCompilingScope {
public:
    explicit TCompilingScope(TScriptEngine& engine) : engine_(engine), before_(engine.IsCompiling) {
        engine.IsCompiling = true;
    }
    ~TCompilingScope() { engine_.IsCompiling = before_; }
    TCompilingScope(const TCompilingScope&) = delete;
    TCompilingScope& operator=(const TCompilingScope&) = delete;

private:
    TScriptEngine& engine_;
    bool before_;
};

} // namespace km
