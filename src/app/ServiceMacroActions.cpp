/*
 * Carries out each macro action through the services object it holds. Key sequences go to the
 * keyboard port unless Keymesh's own window is active. Programs start through the shell, owned by
 * the main window. Sim events and texts go to the SimConnect link only when it exists, key codes
 * become text in the keystroke buffer, and scripts run through the control the caller passes.
 */
#include "app/ServiceMacroActions.h"

#include "actions/KeystrokeBuffer.h"
#include "actions/SendKeys.h"
#include "app/Services.h"
#include "base/Errors.h"
#include "model/Macro.h"
#include "scripting/ScriptEngine.h"
#include "sim/SimConnectLink.h"

namespace km {

namespace {
// Converts the code to text under the current keyboard state and code page. An unreadable state
// throws Error, which AppendKeyToBuffer lets pass to its caller.
std::string KeyCharOf(Platform& ports, std::uint32_t code) {
    auto text = TranslateKey(ports.Keyboard, ports.CodePage, code);
    if (!text)
        throw Error("The keyboard state cannot be read.");
    return *text;
}
} // namespace

void TServiceMacroActions::SendSequence(const std::string& sequence) {
    Platform& ports = services_.Ports;
    if (!ports.Desktop.IsOwnWindowActive())
        SendKeysUtf8(ports.Keyboard, ports.Dialogs, ports.CodePage, sequence, false);
}

void TServiceMacroActions::StartProgram(const std::string& program, const std::string& arguments) {
    services_.Ports.Shell.Open(services_.MainWindow, program, arguments);
}

void TServiceMacroActions::SendSimEvent(const std::string& eventName, std::uint32_t value) {
    if (services_.FSX)
        services_.FSX->SendEvent(eventName, value);
}

void TServiceMacroActions::SendSimText(const std::string& text) {
    if (services_.FSX)
        services_.FSX->SendText(text);
}

void TServiceMacroActions::AppendKeyToBuffer(std::uint32_t keyCode) {
    if (services_.Buffer)
        services_.Buffer->Append(KeyCharOf(services_.Ports, keyCode));
}

void TServiceMacroActions::RunScript(IScriptControl* control, const std::string& procedure) {
    // The control is used without a null test, so callers must pass one; the procedure runs with
    // no arguments.
    control->Run(procedure, {});
}

} // namespace km
