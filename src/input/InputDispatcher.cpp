// The input dispatcher, on the main thread (see InputDispatcher.h).
#include "input/InputDispatcher.h"

#include <algorithm>
#include <cstdio>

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
}

TInputDispatcher::~TInputDispatcher() = default;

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

void TInputDispatcher::BuildIgnoreList() {
    ignoreList_.clear();
    const auto& items = macros_.Items;
    for (const auto& p : items) {
        if (!p->Device || (p->MouseEvent == MouseNone && p->KeyCode <= 0))
            continue;
        bool partnered = false;
        for (const auto& q : items) {
            if (q->Device && q->Device->Handle == p->Device->Handle && q->Direction != p->Direction &&
                ((p->MouseEvent != MouseNone && p->MouseEvent == q->MouseEvent) ||
                 (p->KeyCode > 0 && p->KeyCode == q->KeyCode)) &&
                ScopesOverlap(*p, *q)) {
                partnered = true;
                break;
            }
        }
        if (partnered)
            continue;
        // The other half of the key or button: withheld too, so the foreground application never sees a
        // release without its press (or a press without its release).
        auto probe = std::make_unique<TKeyboardMacro>();
        probe->Device = p->Device;
        probe->MouseEvent = p->MouseEvent;
        probe->KeyCode = p->KeyCode;
        probe->Direction = p->Direction == 0 ? 1 : 0;
        // Withheld exactly where its partner applies.
        probe->Layer = p->Layer;
        probe->Programs = p->Programs;
        ignoreList_.push_back(std::move(probe));
    }
    probeIndex_.Build(ignoreList_, shared_.Layers().Names, programNames_);
    MacrosChanged();
}

void TInputDispatcher::MacrosChanged() {
    TLayerState& layers = shared_.Layers();
    TQuestionSnapshot snapshot;
    snapshot.Macros.Build(macros_.Items, layers.Names, programNames_);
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
    TKeyboardMacro* m = ResolveGameButton(device, index, direction, layers.Active(slot));
    if (!m)
        return;
    if (m->Action == ActionLAYER)
        if (const auto command = ParseLayerCommand(m->LayerCommand)) {
            const int own = layers.SlotOf(device.SystemID);
            const LayerCommandCode code = command->Kind == LayerCommandKind::Hold ? LayerCommandCode::Hold
                                          : command->Kind == LayerCommandKind::Toggle
                                              ? LayerCommandCode::Toggle
                                              : LayerCommandCode::Switch;
            const LayerId held = shared_.ApplyLayerCommand(code, layers.Names.Intern(command->Layer), own);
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
