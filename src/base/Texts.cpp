/*
 * Holds named user-visible texts as an ordered list of name and value pairs, seeded from the
 * built-in English table. Lookups and updates scan the list linearly and match names exactly, case
 * included. Neither one ever adds a name, so SetValue can only change names already present from
 * LoadDefaults or Append.
 */
#include "base/Texts.h"

namespace km {

namespace {
// The built-in texts, in table order.
const std::pair<const char*, const char*> BuiltInTexts[] = {
    {"NameCol", "Name"},
    {"TypeCol", "Type"},
    {"SysCol", "System ID"},
    {"KeyboardDT", "Keyboard"},
    {"MouseDT", "Mouse"},
    {"GameDT", "Game"},
    {"SCNotConnected", "Not Connected"},
    {"SCLoaded", "SimConnect.dll Loaded"},
    {"SCNotFound", "SimConnect.dll NOT FOUND"},
    {"SCNA", "SimConnect not available"},
    {"Button", "Button"},
    {"Down", "down"},
    {"Up", "up"},
    {"KeybHookOK", "Keyb hook OK"},
    {"KeybHookERR", "Keyb hook ERR"},
    {"SCConnected", "Connected"},
    {"Left", "Left"},
    {"Middle", "Middle"},
    {"Right", "Right"},
    {"WheelDown", "Wheel down"},
    {"WheelUp", "Wheel up"},
    {"AlreadyUsedS", "This key is already used for macro %s."},
    {"AUIgnoreS", "Press Ignore to use this key anyway and unlink macro %s."},
    {"AURetry", "Press Retry to scan different key."},
    {"AUAbort", "Press Abort to cancel scanning."},
    {"Warning", "Warning"},
    {"Ignore", "&Ignore"},
    {"Abort", "&Abort"},
    {"Retry", "&Retry"},
    {"LeftButton", "Left button"},
    {"MiddleButton", "Middle button"},
    {"RightButton", "Right button"},
    {"FSXQuit", "FSX quit"},
    {"LoadErrorS", "Error during configuration load (%s)."},
    {"SaveFailedS", "The configuration could not be saved to %s."},
    {"NotSavedUnreadS", "The configuration was not saved: %s could not be read at start, and saving would "
                        "replace it."},
    {"CompileNoRoutines", "Routines not compiled, compile macro without routines?"},
    {"CompileErrorS", "Error during compilation: %s."},
    {"CompilingRoutines", "Compiling routines..."},
    {"CompilingMacroS", "Compiling macro %s..."},
    {"SomeMacrosNotCompiledWithRoutines", "Some macros can not be compiled with these routines."},
    {"CompilationLog", "Compilation log:"},
    {"Compiled", "Compiled"},
    {"NotCompiled", "Not compiled"},
    {"CodeErrorS", "Error during execution: %s."},
    {"TestCodeErrorRoutinesSS", "Error during execution: %s. Routines compiled with error: %s."},
    {"AllCompiled", "Scripts compiled"},
    {"AllNotCompiled", "Not compiled"},
    {"CompilationErrors", "There were errors during compilation."},
    {"Compiling", "Compiling"},
    {"CompileAll", "Compile all"},
    {"StartWithWindowsFailed", "Windows did not let Keymesh change whether it starts with Windows."},
    {"LayerCommandInertSS", "Macro %s does nothing: its layer command \"%s\" is not valid."},
    {"LayerCommandInvalidS",
     "The layer command \"%s\" is not valid. Write hold:NAME, toggle:NAME or switch:NAME (switch: alone "
     "returns to the base layer)."},
    {"LayerHoldNeedsPress",
     "hold: keeps a layer while its key is held down, so it needs a \"down\" trigger of a key or button. "
     "On an \"up\" trigger or the wheel use toggle: or switch:."},
    {"HookNotSet", "Keymesh could not set its input hook: keys reach the programs as typed, and no key "
                   "macro fires. Close Keymesh and start it again."},
};
} // namespace

// Clearing first makes this a reset. Any value set or entry appended earlier is dropped, and the
// entries return in the built-in table's order.
void TTexts::LoadDefaults() {
    entries_.clear();
    for (const auto& [name, value] : BuiltInTexts)
        entries_.emplace_back(name, value);
}

// A missing name yields a reference to one shared empty string, so a missing name looks the same
// as an empty text. LocalizedMessageDlg's Lookup treats both as absent. Matching is exact, so
// "namecol" does not find "NameCol", and the first entry wins when names repeat.
const std::string& TTexts::operator[](std::string_view name) const {
    static const std::string empty;
    for (const auto& entry : entries_)
        if (entry.first == name)
            return entry.second;
    return empty;
}

// An unknown name returns false and adds nothing; only the first matching entry changes. The value
// is taken by value and moved in, so a temporary passed here is not copied twice.
bool TTexts::SetValue(std::string_view name, std::string value) {
    for (auto& entry : entries_)
        if (entry.first == name) {
            entry.second = std::move(value);
            return true;
        }
    return false;
}

} // namespace km
