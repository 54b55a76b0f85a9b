#pragma once
// What a macro's firing needs from the rest of the program. The model declares it and the top of the
// program implements it over its services, so the macro record is tested with nothing else linked.
#include <cstdint>
#include <string>

namespace km {

class IScriptControl;

class IMacroActions {
public:
    virtual ~IMacroActions() = default;
    // SEQ: types the key sequence (UTF-8) for the window in front; nothing while Keymesh's own window
    // is active, where the keys would land in its own fields. Errors of the sender are raised.
    virtual void SendSequence(const std::string& sequence) = 0;
    // CMD: starts the program with the main window as owner.
    virtual void StartProgram(const std::string& program, const std::string& arguments) = 0;
    // SIMC: the SimConnect event with its value, and the notification text. Results are not used.
    virtual void SendSimEvent(const std::string& eventName, std::uint32_t value) = 0;
    virtual void SendSimText(const std::string& text) = 0;
    // BUF: appends the character of the key to the keystroke buffer; raises km::Error when the keyboard
    // state cannot be read.
    virtual void AppendKeyToBuffer(std::uint32_t keyCode) = 0;
    // SCR: runs the procedure on the macro's script control (never null); its errors are raised.
    virtual void RunScript(IScriptControl* control, const std::string& procedure) = 0;
};

} // namespace km
