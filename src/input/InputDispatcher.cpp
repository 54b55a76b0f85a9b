// The input dispatcher, on the main thread (see InputDispatcher.h).
#include "input/InputDispatcher.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <tuple>
#include <unordered_set>

#include "base/DebugLog.h"
#include "base/Texts.h"
#include "model/GameDeviceRecord.h"
#include "model/Macro.h"
#include "model/MacroScope.h"
#include "platform/HookProtocol.h"

namespace km {

namespace {
constexpr std::string_view LogCategory = "GEN";

// The test area's name of the button of a mouse button message.
const char* ButtonWord(std::uint16_t m) {
    switch (m) {
    case msg::LButtonDown:
    case msg::LButtonUp:
        return "LeftButton";
    case msg::RButtonDown:
    case msg::RButtonUp:
        return "RightButton";
    case msg::MButtonDown:
    case msg::MButtonUp:
        return "MiddleButton";
    default:
        return nullptr;
    }
}
} // namespace

TInputDispatcher::TInputDispatcher(Platform& ports, IInputThread& inputThread, TDebugLog& log,
                                   TDeviceList& devices, TMacroList& macros, IMacroActions& actions,
                                   const TTexts& texts, ITestArea* testArea)
    : ports_(ports), inputThread_(inputThread), log_(log), devices_(devices), macros_(macros),
      actions_(actions), texts_(texts), testArea_(testArea), shared_(ports.Queue),
      questions_(ports, inputThread.Queue(), log, shared_) {
    testText_.reserve(128);
    inputThread_.Attach(questions_);
    // A listener already there (another dispatcher over the same list, in tests) keeps hearing.
    earlierListener_ = std::move(macros_.OnChanged);
    macros_.OnChanged = [this] {
        if (earlierListener_)
            earlierListener_();
        ScheduleRebuild();
    };
}

TInputDispatcher::~TInputDispatcher() {
    macros_.OnChanged = std::move(earlierListener_);
}

void TInputDispatcher::ScheduleRebuild() {
    if (rebuildPosted_)
        return;
    // However many changes come before the message loop's next turn, one rebuild follows them all.
    rebuildPosted_ = ports_.Queue.Post(msg::MacrosChanged, 0, 0);
    if (!rebuildPosted_) // a full queue: the look-ups must not stay behind the list
        BuildIgnoreList();
}

void TInputDispatcher::WmMacrosChangedMessage() {
    if (!rebuildPosted_)
        return; // rebuilt meanwhile by a direct call
    BuildIgnoreList();
}

bool TInputDispatcher::Logging() const {
    return log_.DebugEnabled(LogCategory);
}

void TInputDispatcher::Log(const std::string& line) const {
    log_.DebugLog(line, LogCategory);
}

std::uintptr_t TInputDispatcher::FireParam(const TKeyboardMacro& macro) {
    return static_cast<std::uint32_t>(macro.Id);
}

void TInputDispatcher::WmFireMessage(std::uintptr_t wparam) {
    if (TKeyboardMacro* macro =
            macros_.FindById(static_cast<std::int32_t>(static_cast<std::uint32_t>(wparam))))
        macros_.Fire(*macro, actions_);
}

namespace {

// The probes' partner search groups the macros by what makes two of them partners (device, input and
// layer) and then looks at their directions and program lists, so that it costs one sort of the list
// instead of a comparison of every macro with every other.
struct PartnerKey {
    DeviceHandle Handle;
    bool Mouse;
    std::int32_t Input; // the mouse event or the key code
    std::string_view Layer;
    std::uint8_t Direction;
    const TKeyboardMacro* Macro;
    auto Group() const { return std::tie(Handle, Mouse, Input, Layer); }
    bool operator<(const PartnerKey& o) const {
        return std::tie(Handle, Mouse, Input, Layer, Direction) <
               std::tie(o.Handle, o.Mouse, o.Input, o.Layer, o.Direction);
    }
};

// The macros that have no partner in the other direction whose scope overlaps theirs.
std::vector<const TKeyboardMacro*> Unpartnered(const std::vector<std::unique_ptr<TKeyboardMacro>>& items) {
    std::vector<PartnerKey> keys;
    keys.reserve(items.size());
    for (const auto& p : items) {
        if (!p->Device || (p->MouseEvent == MouseNone && p->KeyCode <= 0))
            continue;
        const TMacroScope& scope = p->Scope;
        // A macro with a mouse event and a key code partners through either.
        if (p->MouseEvent != MouseNone)
            keys.push_back({p->Device->Handle, true, p->MouseEvent, scope.LayerKey(), p->Direction, p.get()});
        if (p->KeyCode > 0)
            keys.push_back({p->Device->Handle, false, p->KeyCode, scope.LayerKey(), p->Direction, p.get()});
    }
    std::sort(keys.begin(), keys.end());
    std::unordered_set<const TKeyboardMacro*> partnered;
    std::unordered_set<std::string_view> programs;
    for (std::size_t begin = 0; begin < keys.size();) {
        std::size_t end = begin;
        while (end < keys.size() && keys[end].Group() == keys[begin].Group())
            ++end;
        // Each direction of the group (a run of the sorted keys) against the others: a macro is
        // partnered by one of another direction that applies everywhere, or by any of them when it
        // applies everywhere itself, or by one that names a program of its own list.
        for (std::size_t run = begin; run < end;) {
            std::size_t runEnd = run;
            while (runEnd < end && keys[runEnd].Direction == keys[run].Direction)
                ++runEnd;
            bool others = false, everywhere = false;
            programs.clear();
            for (std::size_t i = begin; i < end; ++i) {
                if (i >= run && i < runEnd)
                    continue;
                const auto& names = keys[i].Macro->Scope.Programs();
                others = true;
                everywhere = everywhere || names.empty();
                programs.insert(names.begin(), names.end());
            }
            for (std::size_t i = run; others && i < runEnd; ++i) {
                const auto& names = keys[i].Macro->Scope.Programs();
                if (everywhere || names.empty() ||
                    std::any_of(names.begin(), names.end(),
                                [&](const std::string& name) { return programs.count(name) > 0; }))
                    partnered.insert(keys[i].Macro);
            }
            run = runEnd;
        }
        begin = end;
    }
    std::vector<const TKeyboardMacro*> lonely;
    for (const auto& p : items)
        if (p->Device && (p->MouseEvent != MouseNone || p->KeyCode > 0) && !partnered.count(p.get()))
            lonely.push_back(p.get());
    return lonely;
}

} // namespace

void TInputDispatcher::BuildIgnoreList() {
    ignoreList_.clear();
    for (const TKeyboardMacro* p : Unpartnered(macros_.Items)) {
        // The other half of the key or button: withheld too, so the foreground application never sees a
        // release without its press (or a press without its release).
        auto probe = std::make_unique<TKeyboardMacro>();
        probe->Device = p->Device;
        probe->MouseEvent = p->MouseEvent;
        probe->KeyCode = p->KeyCode;
        probe->Direction = p->Direction == 0 ? 1 : 0;
        // Withheld exactly where its partner applies.
        probe->Scope = p->Scope;
        probe->Scope.SetLayerCommand("");
        ignoreList_.push_back(std::move(probe));
    }
    probeIndex_.Build(ignoreList_, shared_.Layers().Names, programNames_);
    PublishSnapshot();
}

void TInputDispatcher::PublishSnapshot() {
    if (rebuildPosted_) {
        // Rebuilt before the loop's turn came: the waiting notice has nothing left to do.
        WindowMessage waiting;
        ports_.Queue.TakeMessage(msg::MacrosChanged, waiting);
        rebuildPosted_ = false;
    }
    TLayerState& layers = shared_.Layers();
    TQuestionSnapshot snapshot;
    snapshot.Macros.Build(macros_.Items, layers.Names, programNames_);
    gameButtons_.Build(macros_.Items, layers.Names, programNames_, TTriggerIndex::Inputs::GameButtons);
    snapshot.MacroNames.reserve(macros_.Items.size());
    for (const auto& m : macros_.Items)
        snapshot.MacroNames.push_back(m->Name);
    snapshot.Probes = probeIndex_;
    std::vector<std::pair<DeviceHandle, int>> listed;
    for (const auto& row : devices_.Rows)
        if (row->Handle != 0)
            listed.emplace_back(row->Handle, layers.SlotOf(row->SystemID));
    std::sort(listed.begin(), listed.end());
    for (const auto& [handle, slot] : listed) {
        snapshot.ListedDevices.push_back(handle);
        snapshot.ListedSlots.push_back(slot);
    }
    snapshot.Asked = AskedInputsOf(macros_.Items);
    snapshot.Programs = programNames_;
    snapshot.Generation = ++generation_;
    shared_.PublishSnapshot(std::move(snapshot));
    // After the snapshot: a key that becomes a trigger is asked about once its macro can answer.
    RequestAskedInputs();
}

void TInputDispatcher::RequestAskedInputs() {
    shared_.MarkAskedStale();
    inputThread_.Queue().Post(msg::AskedInputsChanged, 0, 0);
}

void TInputDispatcher::StartScan(ScanMode mode, const KeyboardState& held) {
    shared_.StartScan(mode, held);
    RequestAskedInputs();
}

int TInputDispatcher::DeviceRow(DeviceHandle handle) const {
    // Handle 0 is no raw device (game devices carry it, and Keymesh's own input is reported with it).
    if (handle == 0)
        return -1;
    return devices_.IndexOfHandle(handle);
}

void TInputDispatcher::WmInputShownMessage() {
    const TInputEvent e = shared_.TakeShownEvent();
    if (!testArea_)
        return;
    const int row = DeviceRow(e.Device);
    if (row >= 0)
        testArea_->ShowTestDevice(devices_[static_cast<std::size_t>(row)].Name);
    FormatEvent(e);
    testArea_->ShowTestEvent(testText_);
    testArea_->ShowTestProgram(ForegroundProgram());
}

void TInputDispatcher::WmInputScannedMessage(std::uintptr_t wparam) {
    const TInputEvent e = shared_.ScannedEvent();
    const auto mode = static_cast<ScanMode>(wparam);
    const int row = DeviceRow(e.Device);
    if (row < 0) { // the device left the list meanwhile: the scan waits for the next input
        shared_.ResumeScan(mode);
        RequestAskedInputs();
        return;
    }
    scannedEvent_ = e;
    // The handle, not the row: a device that arrives before the result is handled shifts the rows.
    PostScanResult(mode, static_cast<std::uintptr_t>(e.Device));
}

void TInputDispatcher::PostScanResult(ScanMode mode, std::uintptr_t wparam) {
    if (testArea_)
        testArea_->HideSplashPanel();
    ports_.Queue.Post(mode == ScanMode::Assign ? msg::Scanned : msg::FindMacro, wparam, 0);
}

void TInputDispatcher::AppendText(std::string_view key) {
    testText_ += texts_[key];
}

void TInputDispatcher::AppendKeyChar(std::uint16_t code) {
    // As the keystroke buffer's key characters (TranslateKey), but a keyboard state that cannot be read
    // only leaves the text empty.
    IKeyboard& keyboard = ports_.Keyboard;
    if (!keyboard.GetKeyboardState(keyState_))
        return;
    const int count = keyboard.ToAscii(code, keyboard.MapVirtualKey(code, 0), keyState_, keyChars_);
    if ((count != 1 && count != 2) || keyChars_.size() < static_cast<std::size_t>(count))
        return;
    keyChars_.resize(static_cast<std::size_t>(count));
    // The characters are in the ANSI code page; the texts of the window are UTF-8. Only a character
    // outside ASCII needs the conversion (and its allocation).
    const bool ascii = static_cast<unsigned char>(keyChars_[0]) < 0x80 &&
                       (count == 1 || static_cast<unsigned char>(keyChars_[1]) < 0x80);
    testText_ += ascii ? keyChars_ : ports_.CodePage.AnsiToUtf8(keyChars_);
}

void TInputDispatcher::FormatEvent(const TInputEvent& e) {
    testText_.clear();
    if (e.Kind == EventKindKeyboard) {
        char code[8];
        std::snprintf(code, sizeof code, "%u", static_cast<unsigned>(e.Code));
        testText_ += code;
        testText_ += "  (";
        AppendKeyChar(e.Code);
        testText_ += ')';
    } else if (e.Msg == msg::MouseWheel) {
        AppendText(e.Down == 1 ? "WheelDown" : "WheelUp");
    } else if (const char* word = ButtonWord(e.Msg)) {
        // The button's name as the language writes it ("Left button", "Linke Taste", "Bouton gauche"),
        // as the macro editor shows a mouse trigger.
        AppendText(word);
        testText_ += ' ';
        AppendText(e.Down == 1 ? "Down" : "Up");
    }
}

void TInputDispatcher::GameButton(const THIDKeyboard& device, int index, bool down) {
    if (rebuildPosted_) // a button that comes before the message loop's turn sees the list as it is now
        BuildIgnoreList();
    if (testArea_) {
        testArea_->ShowTestDevice(device.Name);
        testArea_->ShowTestEvent(texts_["Button"] + " " + std::to_string(index + 1) + " " +
                                 texts_[down ? "Down" : "Up"]);
    }
    if (const ScanMode mode = shared_.EndScan(); mode != ScanMode::Idle) {
        RequestAskedInputs();
        // A scan takes the button; nothing fires.
        scannedEvent_.Down = down ? 1 : 0;
        scannedEvent_.Msg = static_cast<std::uint16_t>(msg::JoyButtonDown);
        scannedEvent_.Device = reinterpret_cast<DeviceHandle>(&device);
        PostScanResult(mode, static_cast<std::uintptr_t>(index));
        return;
    }
    TLayerState& layers = shared_.Layers();
    const std::uint8_t direction = down ? 0 : 1;
    const int slot = layers.FindSlot(device.SystemID);
    if (!down) {
        // The release of a button that holds a layer only ends the layer.
        for (auto it = gameHolds_.begin(); it != gameHolds_.end(); ++it)
            if (it->SystemID == device.SystemID && it->Button == index) {
                const LayerId layer = it->Layer;
                gameHolds_.erase(it);
                shared_.EndLayer(slot, layer);
                return;
            }
    }
    const TTriggerIndex::Match match = ResolveGameButton(device, index, direction, layers.Active(slot));
    const auto position = static_cast<std::size_t>(match.Position);
    if (match.Position < 0 || position >= macros_.Count() || macros_[position].Id != match.Id)
        return;
    TKeyboardMacro* m = &macros_[position];
    if (match.Command != LayerCommandKind::None) {
        const LayerId held =
            shared_.ApplyLayerCommand(match.Command, match.CommandLayer, layers.SlotOf(device.SystemID));
        if (held != BaseLayer && down)
            gameHolds_.push_back({device.SystemID, index, held});
    }
    // The action may change the macro list; the name is kept for the log line.
    const bool log = Logging();
    const std::string name = log ? m->Name : std::string();
    macros_.Fire(*m, actions_);
    if (log)
        Log("Fired macro " + name);
}

void TInputDispatcher::JoyButton(std::uintptr_t wparam, std::intptr_t lparam, bool down) {
    // Any process can post these numbers: only a game device of the list and one of its buttons count.
    for (const auto& row : devices_.Rows)
        if (reinterpret_cast<std::uintptr_t>(row.get()) == wparam && KindOf(*row) == DeviceKind::Game) {
            const auto& game = static_cast<const THIDJoystick&>(*row);
            if (lparam >= 0 && lparam < game.UsableButtons())
                GameButton(game, static_cast<int>(lparam), down);
            return;
        }
}

void TInputDispatcher::InstallHook() {
    if (hookSet_)
        return;
    hookSet_ = ports_.Hook.SetHook(inputThread_.Window(), msg::HookQuestion);
    Log(hookSet_ ? "Hook SET" : "Hook NOT SET");
}

} // namespace km
