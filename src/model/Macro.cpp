/*
 * Maps action values to stored codes, splits and quotes CMD command lines, turns keys into text,
 * checks layer commands and re-binds macros to devices. A firing goes through TMacroList::Fire,
 * which opens a TMacroRun that counts itself in running_, then TKeyboardMacro::Fire, which picks
 * the IMacroActions call by the macro's action. Work handed to WhenIdle during a run waits in
 * deferred_ until the outermost run ends and RunEnded drains it. Add, Remove and RelinkMacros
 * raise Changed, which calls OnChanged when one is set.
 */
#include "model/Macro.h"

#include "base/StringUtils.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "platform/Keyboard.h"

namespace km {

namespace {

// A command line part is limited to 1000 characters, as the shell call was always given.
constexpr std::size_t CommandPartLimit = 1000;

bool IsUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Byte length of the first `count` characters of `text` starting at byte `from` (UTF-8).
std::size_t CharsToBytes(const std::string& text, std::size_t from, std::size_t count) {
    // Each counted character steps over one lead byte, then its continuation bytes; "aé" from 0
    // with count 2 gives 1 + 2 = 3. It stops at the end of the text, so a larger count gives the
    // bytes left.
    std::size_t i = from;
    for (std::size_t n = 0; n < count && i < text.size(); ++n) {
        ++i;
        while (i < text.size() && IsUtf8Continuation(text[i]))
            ++i;
    }
    return i - from;
}

} // namespace

// A code's position in ActionCodes is its action value: "CMD" gives 2, "cmd" gives nothing.
std::optional<std::uint8_t> ActionFromCode(std::string_view code) {
    for (std::size_t i = 0; i < ActionCodes.size(); ++i)
        if (code == ActionCodes[i])
            return static_cast<std::uint8_t>(i);
    return std::nullopt;
}

std::string_view ActionCode(std::uint8_t action) {
    return action < ActionCodes.size() ? ActionCodes[action] : "";
}

std::optional<std::uint8_t> DirectionFromText(std::string_view text) {
    if (SameText(text, "DOWN"))
        return 0;
    if (SameText(text, "UP"))
        return 1;
    return std::nullopt;
}

std::int32_t TKeyboardMacro::NextId() {
    static std::int32_t counter = 0;
    return counter++;
}

TKeyboardMacro::TKeyboardMacro() : Id(NextId()) {}

bool TKeyboardMacro::Matches(const TKeyboardMacro& other) const {
    // False when either record has no device; device, mouse event and direction must agree, while
    // a KeyCode of 0 or below, or a ButtonIndex below 0, on this record matches any value on the
    // other.
    return Device && other.Device && Device->SystemID == other.Device->SystemID &&
           MouseEvent == other.MouseEvent && Direction == other.Direction &&
           (KeyCode <= 0 || KeyCode == other.KeyCode) &&
           (ButtonIndex < 0 || ButtonIndex == other.ButtonIndex);
}

void TKeyboardMacro::SetParams(const std::string& text) {
    SCParamIndex = 0;
    SCParams = text;
    SCParamValues.clear();
    if (Trim(text).empty())
        return;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(';', start);
        const std::string_view item =
            std::string_view(text).substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (auto value = StrToInt64Opt(item))
            SCParamValues.push_back(static_cast<std::uint32_t>(static_cast<std::uint64_t>(*value)));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
}

TSimFiring TKeyboardMacro::TakeSimParam() {
    // With values {10, 20} and index 0, a call gives 10 and "Name 10" and leaves the index at 1;
    // the next gives 20 and wraps it to 0. An empty list gives Value 0, the bare name, and leaves
    // the index as it was.
    TSimFiring firing;
    firing.Text = Name;
    if (SCParamValues.empty())
        return firing;
    // The index may have been left out of range by an edit of the list; start over then.
    if (SCParamIndex < 0 || static_cast<std::size_t>(SCParamIndex) >= SCParamValues.size())
        SCParamIndex = 0;
    firing.Value = SCParamValues[static_cast<std::size_t>(SCParamIndex)];
    firing.Text += ' ';
    firing.Text += std::to_string(firing.Value);
    if (static_cast<std::size_t>(++SCParamIndex) >= SCParamValues.size())
        SCParamIndex = 0;
    return firing;
}

void TKeyboardMacro::Fire(IMacroActions& actions) {
    // CMD and SCR do nothing for blank text, BUF nothing for a negative KeyCode, and an unknown
    // action value nothing at all.
    switch (Action) {
    case ActionSEQ:
        actions.SendSequence(Sequence);
        break;
    case ActionSIMC: {
        const TSimFiring firing = TakeSimParam();
        actions.SendSimEvent(SCEvent, firing.Value);
        if (SCText)
            actions.SendSimText(firing.Text);
        break;
    }
    case ActionCMD:
        if (!Trim(Command).empty())
            RunCommand(actions);
        break;
    case ActionSCR:
        if (!Trim(ScriptSource).empty())
            RunScript(actions);
        break;
    case ActionBUF:
        if (KeyCode >= 0)
            actions.AppendKeyToBuffer(static_cast<std::uint32_t>(KeyCode));
        break;
    case ActionLAYER:
        // The layer changes where the trigger is resolved, before the next input is: nothing is left
        // to do when the firing arrives.
        break;
    default:
        break;
    }
}

// The command "C:\My App\a.exe" -x gives the program C:\My App\a.exe and the arguments -x; notepad
// a.txt gives notepad and a.txt. A lone pair of quotes still gives parts, with an empty program.
std::optional<TCommandParts> SplitCommand(const std::string& command) {
    const std::string c = Trim(command);
    if (c.empty())
        return std::nullopt;
    TCommandParts parts;
    std::size_t argsStart;
    if (c[0] == '"') {
        const std::size_t searched = CharsToBytes(c, 1, CommandPartLimit);
        const std::size_t close = c.find('"', 1);
        // The closing quote must fall within the first 1000 characters after the opening one;
        // searched is their length in bytes.
        if (close == std::string::npos || close >= 1 + searched)
            return std::nullopt;
        parts.Program = c.substr(1, close - 1);
        argsStart = close + 1;
    } else {
        const std::size_t blank = c.find(' ');
        parts.Program = c.substr(0, blank);
        argsStart = blank == std::string::npos ? c.size() : blank;
    }
    parts.Arguments = Trim(c.substr(argsStart, CharsToBytes(c, argsStart, CommandPartLimit)));
    return parts;
}

void TKeyboardMacro::RunCommand(IMacroActions& actions) {
    if (auto parts = SplitCommand(Command))
        actions.StartProgram(parts->Program, parts->Arguments);
}

void TKeyboardMacro::RunScript(IMacroActions& actions) {
    // A macro with Id 7 runs the procedure "Macro7"; nothing runs before it is compiled or while
    // it has no control.
    if (Compiled && ScriptControl)
        actions.RunScript(ScriptControl, "Macro" + std::to_string(Id));
}

std::string QuoteCommandPath(const std::string& command, const IFileSystem& files) {
    // Unchanged when empty, already quoted or free of blanks; otherwise quoted only when the whole
    // untrimmed command names an existing file.
    if (command.empty() || command[0] == '"' || Trim(command).find(' ') == std::string::npos)
        return command;
    return files.FileExists(command) ? "\"" + command + "\"" : command;
}

std::optional<std::string> TranslateKey(IKeyboard& keyboard, ICodePage& codePage, std::uint32_t code) {
    KeyboardState state{};
    // An unreadable state gives nothing, unlike the empty string given for a key that yields no
    // text.
    if (!keyboard.GetKeyboardState(state))
        return std::nullopt;
    const std::uint32_t scan = keyboard.MapVirtualKey(code, 0);
    std::string out;
    const int count = keyboard.ToAscii(code, scan, state, out);
    // 1: a character; 2: a dead key that did not combine, both characters; otherwise (nothing, or a
    // dead key kept for the next key) no text.
    if (count != 1 && count != 2)
        return std::string();
    return codePage.AnsiToUtf8(out.substr(0, static_cast<std::size_t>(count)));
}

LayerCommandFault CheckLayerCommand(const TKeyboardMacro& macro, std::string_view text) {
    // Blank text is accepted for any action but LAYER; any other text is parsed whatever the
    // action.
    if (Trim(text).empty())
        return macro.Action == ActionLAYER ? LayerCommandFault::Invalid : LayerCommandFault::None;
    const auto command = ParseLayerCommand(text);
    if (!command)
        return LayerCommandFault::Invalid;
    if (command->Kind == LayerCommandKind::Hold && (macro.Direction != 0 || macro.MouseEvent == MouseWheel))
        return LayerCommandFault::HoldWithoutRelease;
    return LayerCommandFault::None;
}

void RelinkMacros(THIDKeyboard& device, TMacroList& macros) {
    // The first test follows a rename of a bound device; the second binds an unbound macro whose
    // stored name equals the device's exactly, case included.
    for (const auto& macro : macros.Items) {
        if (macro->Device == &device)
            macro->DeviceName = device.Name;
        if (!macro->Device && macro->DeviceName == device.Name)
            macro->Device = &device;
    }
    macros.Changed();
}

TKeyboardMacro* TMacroList::Add(std::unique_ptr<TKeyboardMacro> macro) {
    // Only the owning pointer moves when the vector grows, so the returned pointer stays valid
    // across later Adds.
    Items.push_back(std::move(macro));
    Changed();
    return Items.back().get();
}

TKeyboardMacro* TMacroList::FindById(std::int32_t id) const {
    for (const auto& m : Items)
        if (m->Id == id)
            return m.get();
    return nullptr;
}

bool TMacroList::Remove(const TKeyboardMacro* macro) {
    for (auto it = Items.begin(); it != Items.end(); ++it)
        if (it->get() == macro) {
            Items.erase(it);
            Changed();
            return true;
        }
    return false;
}

void TMacroList::Fire(TKeyboardMacro& macro, IMacroActions& actions) {
    // The run's destructor ends the run even when the action throws, so deferred work still runs
    // before the error passes on.
    TMacroRun run(*this);
    macro.Fire(actions);
}

void TMacroList::WhenIdle(std::function<void()> work) {
    if (running_ > 0)
        deferred_.push_back(std::move(work));
    else
        work();
}

void TMacroList::RunEnded() {
    if (--running_ > 0)
        return;
    // The work may start a run of its own (and so defer more): take the list first.
    while (!deferred_.empty()) {
        // A moved-from vector is in an unspecified state, so clear makes deferred_ empty for steps
        // that defer again; the loop repeats while they have.
        auto work = std::move(deferred_);
        deferred_.clear();
        for (auto& step : work) {
            try {
                step();
            } catch (...) {
                // Called from a destructor: a failing step must not end the program; the rest still run.
            }
        }
    }
}

} // namespace km
