#pragma once
// A macro's firing carried out by the program's services: the key sequence sender, the shell, the
// SimConnect link, the keystroke buffer and the script engine's running control.
#include <cstdint>
#include <string>

#include "model/MacroActions.h"

namespace km {

class TKyxGlobals;

class TServiceMacroActions : public IMacroActions {
public:
    explicit TServiceMacroActions(TKyxGlobals& services) : services_(services) {}

    void SendSequence(const std::string& sequence) override;
    void StartProgram(const std::string& program, const std::string& arguments) override;
    void SendSimEvent(const std::string& eventName, std::uint32_t value) override;
    void SendSimText(const std::string& text) override;
    void AppendKeyToBuffer(std::uint32_t keyCode) override;
    void RunScript(IScriptControl* control, const std::string& procedure) override;

private:
    TKyxGlobals& services_;
};

} // namespace km
