/*
 * Keeps two script controls in step. The constructor makes the published API object and both
 * controls, and each setter passes its value to RunControl and CheckControl alike. The language
 * setters also pick the procedure wrappers from a table, and ProcedureText applies them. Prepare
 * resets a control and publishes the API object in it.
 */
#include "scripting/ScriptEngine.h"

#include <limits>

#include "base/Errors.h"
#include "base/StringUtils.h"
#include "scripting/ProcedureText.h"

namespace km {

namespace {
// The procedure wrappers of the languages that Keymesh knows.
struct TWrapper {
    const char* Language;
    std::string Begin, End;
};
// SetCheckLanguage looks a language up here case-insensitively; a language missing from the table
// leaves ProcBegin and ProcEnd as they were.
const TWrapper BuiltInWrappers[] = {
    {"VBScript", "Sub %s", "End Sub"},
    {"JScript", "function %s() {", "}"},
};
} // namespace

TScriptEngine::TScriptEngine(IScriptHost& host, IKeymeshApi& api)
    : apiObject_(host.CreateApiObject(api)), check_(host.CreateControl()), run_(host.CreateControl()) {
    SetAllowUI(false);
    SetLanguage(DefaultLanguage);
    SetAllowUI(false);
    SetTimeout(DefaultTimeout);
}

// The controls go before the object they publish.
TScriptEngine::~TScriptEngine() {
    run_.reset();
    check_.reset();
    apiObject_.reset();
}

void TScriptEngine::SetSiteWindow(WindowHandle window) {
    run_->SetSiteWindow(window);
    check_->SetSiteWindow(window);
}

void TScriptEngine::SetAllowUI(bool allow) {
    run_->SetAllowUI(allow);
    check_->SetAllowUI(allow);
}

void TScriptEngine::SetTimeout(int seconds) {
    // The upper bound is 2147483647 / 1000 = 2147483 s, so the product below is at most 2147483000
    // ms and fits a signed 32-bit millisecond count; 10 s becomes 10000 ms.
    if (seconds < 0 || seconds > static_cast<int>(std::numeric_limits<std::int32_t>::max() / 1000))
        throw Error("The script time-out " + std::to_string(seconds) + " s is outside 0 to " +
                    std::to_string(std::numeric_limits<std::int32_t>::max() / 1000) + " s.");
    const auto ms = static_cast<std::uint32_t>(seconds) * 1000u;
    run_->SetTimeout(ms);
    check_->SetTimeout(ms);
}

void TScriptEngine::SetLanguage(const std::string& language) {
    run_->SetLanguage(language);
    // Recorded only after RunControl took the language, so Language() keeps the old name when the
    // call above raises.
    language_ = language;
    SetCheckLanguage(language);
}

void TScriptEngine::SetCheckLanguage(const std::string& language) {
    check_->SetLanguage(language);
    for (const auto& wrapper : BuiltInWrappers)
        if (SameText(language, wrapper.Language)) {
            ProcBegin = wrapper.Begin;
            ProcEnd = wrapper.End;
        }
}

void TScriptEngine::Prepare(IScriptControl& control) {
    control.Reset();
    control.AddObject(ObjectName, *apiObject_, true);
}

void TScriptEngine::PrepareRunControl() {
    Prepare(*run_);
}

void TScriptEngine::PrepareCheckControl() {
    Prepare(*check_);
}

std::string TScriptEngine::ProcedureText(const std::string& name, const std::string& script) const {
    return km::ProcedureText(ProcBegin, ProcEnd, name, script);
}

void TScriptEngine::RunAxisHandler(const std::string& procedure, const std::string& device,
                                   const std::string& axis, std::int32_t value) {
    run_->Run(procedure, {device, axis, value});
}

} // namespace km
