#pragma once
// The macro record: one trigger on one device, bound to one action.
#include <array>
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/DeviceList.h"
#include "model/MacroActions.h"
#include "model/MacroScope.h"

namespace km {

class IScriptControl;
class IFileSystem;
class IKeyboard;
class ICodePage;

enum MacroAction : std::uint8_t {
    ActionSEQ = 0,
    ActionSIMC = 1,
    ActionCMD = 2,
    ActionSCR = 3,
    ActionBUF = 4,
    ActionLAYER = 5
};

enum MouseEventKind : std::uint8_t {
    MouseNone = 0,
    MouseWheel = 1,
    MouseLeft = 2,
    MouseMiddle = 3,
    MouseRight = 4
};

// The text stored in the configuration files for each action value.
inline constexpr std::array<const char*, 6> ActionCodes = {"SEQ", "SIMC", "CMD", "SCR", "BUF", "LAYER"};

// The action value of a stored code (compared case-sensitively); nothing for an unknown code.
std::optional<std::uint8_t> ActionFromCode(std::string_view code);
// The stored code of an action value; empty for a value that is not an action.
std::string_view ActionCode(std::uint8_t action);
// "down" -> 0, "up" -> 1, without regard to case; nothing for any other text.
std::optional<std::uint8_t> DirectionFromText(std::string_view text);
inline const char* DirectionText(std::uint8_t direction) {
    return direction == 0 ? "down" : "up";
}

// What the SIMC action sends for one firing.
struct TSimFiring {
    std::uint32_t Value = 0;
    std::string Text; // the notification text
};

// The program and its arguments as the CMD action starts them.
struct TCommandParts {
    std::string Program;
    std::string Arguments;
    bool operator==(const TCommandParts&) const = default;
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
    // Its layer, the programs in whose windows it applies, and (LAYER) what it does to the layer.
    TMacroScope Scope;
    bool Compiled = false;
    IScriptControl* ScriptControl = nullptr; // the engine's RunControl, not owned

    // Trigger equality for the scan's already-used check; unset fields of this candidate match any.
    bool Matches(const TKeyboardMacro& other) const;
    // Parses a ";"-separated parameter list; items that are not 64-bit integers are skipped and the
    // low 32 bits of the others are kept.
    void SetParams(const std::string& text);
    std::int32_t ParamCount() const { return static_cast<std::int32_t>(SCParamValues.size()); }
    void RunCommand(IMacroActions& actions);
    void RunScript(IMacroActions& actions);
    // The parameter and text of the next SIMC firing; moves the rotation on by one.
    TSimFiring TakeSimParam();

    // The next value of the program-wide counter (probes count too).
    static std::int32_t NextId();

private:
    friend class TMacroList;
    // Carries out the action through `actions`; errors are raised to the caller. Only through
    // TMacroList::Fire, which opens the run.
    void Fire(IMacroActions& actions);
};

// The macro list (MacrosLB's entries), in creation and load order. The list owns the records.
//
// A macro's action may pump messages (a script does), so the user can delete, compile or edit macros
// while an action is still running on one of them. Such work is put off with WhenIdle while a run is
// open (TMacroRun) and done when the outermost run ends; a record is never freed under its own action.
class TMacroList {
public:
    std::vector<std::unique_ptr<TKeyboardMacro>> Items;

    TKeyboardMacro* Add(std::unique_ptr<TKeyboardMacro> macro);
    TKeyboardMacro* FindById(std::int32_t id) const;
    // Removes and frees the record; false when it is not in the list.
    bool Remove(const TKeyboardMacro* macro);

    // The one notice that the list changed: Add and Remove raise it, and whoever changes a macro's
    // trigger, device, action, scope or name raises it with Changed. Whatever is derived from the list
    // (the dispatcher's trigger look-ups) listens here and is rebuilt from it.
    std::function<void()> OnChanged;
    void Changed() {
        if (OnChanged)
            OnChanged();
    }

    // The only way to fire a macro: carries out its action through `actions` inside a run (TMacroRun),
    // so that a delete that the action lets through (a script pumps messages) waits until the action
    // has returned. That work runs before Fire returns: a caller looks the record up again before it
    // uses it afterwards. Errors of the action reach the caller.
    void Fire(TKeyboardMacro& macro, IMacroActions& actions);
    // True while a macro's action runs.
    bool Running() const { return running_ > 0; }
    // Runs `work` now when no action runs, otherwise once the outermost run ends (in the order given).
    void WhenIdle(std::function<void()> work);
    std::size_t Count() const { return Items.size(); }
    TKeyboardMacro& operator[](std::size_t i) const { return *Items[i]; }

private:
    friend class TMacroRun;
    void RunEnded();
    int running_ = 0;
    std::vector<std::function<void()>> deferred_;
};

// Marks a macro's action as running for its lifetime (TMacroList::Fire opens one), so that what the
// user does meanwhile waits for the action to return.
class TMacroRun {
public:
    explicit TMacroRun(TMacroList& macros) : macros_(macros) { ++macros_.running_; }
    ~TMacroRun() { macros_.RunEnded(); }
    TMacroRun(const TMacroRun&) = delete;
    TMacroRun& operator=(const TMacroRun&) = delete;

private:
    TMacroList& macros_;
};

// Characters that the key gives under the current keyboard state, nothing when the keyboard state
// cannot be read. The result is UTF-8.
std::optional<std::string> TranslateKey(IKeyboard& keyboard, ICodePage& codePage, std::uint32_t code);

// Splits a command into program and arguments; nothing when there is nothing to start (empty command,
// or an opening quote without a closing one).
std::optional<TCommandParts> SplitCommand(const std::string& command);
// A command that is the path of an existing file with a blank in it, and not quoted yet, comes back
// in double quotes, so that the whole path is taken as the program; any other command unchanged.
std::string QuoteCommandPath(const std::string& command, const IFileSystem& files);

// Why a layer command cannot be a macro's: Invalid when the text is no command Keymesh knows (an empty
// text only for a LAYER macro, which needs one); HoldWithoutRelease for "hold:" on an "up" trigger or on
// the wheel, whose hold no release would ever end.
enum class LayerCommandFault : std::uint8_t { None, Invalid, HoldWithoutRelease };
LayerCommandFault CheckLayerCommand(const TKeyboardMacro& macro, std::string_view text);

// Re-binds macros to `device` by name after a rename or a configuration load. Refreshing the macro
// editor is the caller's business.
void RelinkMacros(THIDKeyboard& device, TMacroList& macros);

} // namespace km
