#pragma once
// The macro record: one trigger on one device, bound to one action.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "input/uRawInput.h"

namespace km {

class TScriptControl;

enum MacroAction : std::uint8_t {
    ActionSEQ = 0,
    ActionSIMC = 1,
    ActionCMD = 2,
    ActionSCR = 3,
    ActionBUF = 4
};

enum MouseEventKind : std::uint8_t {
    MouseNone = 0,
    MouseWheel = 1,
    MouseLeft = 2,
    MouseMiddle = 3,
    MouseRight = 4
};

class TKeyboardMacro {
public:
    TKeyboardMacro(); // Id from the program-wide counter
    virtual ~TKeyboardMacro() = default;

    std::int32_t Id;
    std::string Name;
    std::uint8_t Action = ActionSEQ;
    std::string Sequence;
    std::string SCEvent;
    std::string DeviceName;
    THIDKeyboard* Device = nullptr; // not owned
    std::int32_t KeyCode = -1;
    std::int32_t ButtonIndex = -1;
    bool SCText = false;
    std::vector<std::uint32_t> SCParamValues;
    std::int32_t SCParamIndex = 0;
    std::string SCParams;
    std::uint8_t MouseEvent = MouseNone;
    std::uint8_t Direction = 0; // 0 down, 1 up
    std::string Command;
    std::string ScriptSource;
    bool Compiled = false;
    TScriptControl* ScriptControl = nullptr; // not owned

    // Trigger equality for the scan's already-used check; unset fields of this candidate match any.
    bool Matches(const TKeyboardMacro& other) const;
    void SetParams(const std::string& text);
    std::int32_t ParamCount() const { return static_cast<std::int32_t>(SCParamValues.size()); }
    // Carries out the action through the services of Globals. Errors are raised to the caller.
    void Fire();
    void RunCommand();
    void RunScript();

    // The next value of the program-wide counter (probes count too).
    static std::int32_t NextId();
};

// The macro list (MacrosLB's entries), in creation and load order. The list owns the records.
class TMacroList {
public:
    std::vector<std::unique_ptr<TKeyboardMacro>> Items;

    TKeyboardMacro* Add(std::unique_ptr<TKeyboardMacro> macro);
    TKeyboardMacro* FindById(std::int32_t id) const;
    std::size_t Count() const { return Items.size(); }
    TKeyboardMacro& operator[](std::size_t i) const { return *Items[i]; }
};

// Characters that the key gives under the current keyboard state; raises an error when the state
// cannot be read.
std::string KeyChar(std::uint32_t code);

// Re-binds macros to `device` by name after a rename or a configuration load.
void RelinkMacros(THIDKeyboard& device, TMacroList& macros);

} // namespace km
