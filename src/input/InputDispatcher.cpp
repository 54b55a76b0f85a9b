#include "input/InputDispatcher.h"

#include <algorithm>
#include <cstdio>

#include "base/DebugLog.h"
#include "base/StringUtils.h"
#include "base/Texts.h"
#include "model/GameDeviceRecord.h"
#include "input/MessageNames.h"
#include "model/Macro.h"
#include "model/MacroScope.h"
#include "platform/HookProtocol.h"

namespace km {

namespace {
constexpr std::string_view LogCategory = "GEN";

struct NonClientTwin {
    std::uint16_t NonClient, Client;
};
const NonClientTwin NonClientTwins[] = {
    {161, msg::LButtonDown}, {162, msg::LButtonUp},   {164, msg::RButtonDown},
    {165, msg::RButtonUp},   {167, msg::MButtonDown}, {168, msg::MButtonUp},
};

bool IsMouseButtonOrWheel(std::uint16_t m) {
    switch (m) {
    case msg::LButtonDown:
    case msg::LButtonUp:
    case msg::RButtonDown:
    case msg::RButtonUp:
    case msg::MButtonDown:
    case msg::MButtonUp:
    case msg::MouseWheel:
        return true;
    default:
        return false;
    }
}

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

std::string Hex(std::intptr_t value, int minDigits) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0*llX", minDigits,
                  static_cast<unsigned long long>(static_cast<std::uintptr_t>(value)));
    return buffer;
}
} // namespace

std::uint16_t ClientAreaMessage(std::uint16_t message) {
    for (const auto& twin : NonClientTwins)
        if (twin.NonClient == message)
            return twin.Client;
    return message;
}

TInputDispatcher::TInputDispatcher(Platform& ports, TDebugLog& log, TDeviceList& devices, TMacroList& macros,
                                   const TTexts& texts, MacroFirer fire)
    : ports_(ports), log_(log), devices_(devices), macros_(macros), texts_(texts), fire_(std::move(fire)),
      inputQueue_(&ports.Queue) {
    // Room enough that the question path does not allocate in normal use; the stale rule keeps the
    // list short.
    PendingEvents.reserve(256);
    testText_.reserve(128);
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

void TInputDispatcher::WmInputMessage(std::intptr_t lparam, std::uint32_t time) {
    RawInputData data;
    if (!ports_.RawInput.Read(lparam, data))
        return;
    TInputEvent event;
    switch (ParseRawInput(data, time, event)) {
    case RawInputResult::Movement:
        ++EmptyMouseCount;
        return;
    case RawInputResult::Ignored:
        return;
    case RawInputResult::Event:
        if (askedStale_.load(std::memory_order_acquire))
            WmAskedInputsMessage();
        // No question comes for input the hooks do not ask about: only the test area sees it. While a
        // scan runs the hooks ask about everything (whether or not they have been told yet).
        if (IsAsked(published_, event) || ScanMode.load(std::memory_order_relaxed) != 0)
            PendingEvents.push_back(event);
        else
            ShowEvent(event);
        [[fallthrough]];
    case RawInputResult::Discarded:
        if (Logging())
            Log(RawInputLogLine(data, time));
        return;
    }
}

int TInputDispatcher::FindPendingEvent(std::uint16_t msg, std::intptr_t code) const {
    for (std::size_t i = 0; i < PendingEvents.size(); ++i) {
        const auto& e = PendingEvents[i];
        if (e.Msg == msg && (e.Kind == EventKindMouse ||
                             (e.Kind == EventKindKeyboard && static_cast<std::intptr_t>(e.Code) == code)))
            return static_cast<int>(i);
    }
    return -1;
}

void TInputDispatcher::RemovePendingEvent(std::size_t index) {
    PendingEvents.erase(PendingEvents.begin() + static_cast<std::ptrdiff_t>(index));
}

void TInputDispatcher::CatchUpRawInput(std::uint16_t msg, std::intptr_t code) {
    const bool log = Logging();
    if (log)
        Log("Nothing found, trying to process pending WM_INPUT messages.");
    EmptyMouseCount = 0;
    // Only WM_INPUT leaves the queue; everything else stays in order. A question handled nested in
    // here (the platform may deliver sent messages while the queue is read) takes its own event. The
    // pass ends with the event this question needs: the input after it is read in its turn, so that a
    // question right after a burst does not wait for the whole burst (under load that outlasted the
    // hooks' time-out, and the trigger key passed).
    WindowMessage message;
    while (inputQueue_->TakeMessage(msg::Input, message)) {
        WmInputMessage(message.LParam, message.Time);
        inputQueue_->FinishMessage(message);
        if (FindPendingEvent(msg, code) >= 0)
            break;
    }
    if (log)
        Log("End of processing WM_INPUT. Ignored " + std::to_string(EmptyMouseCount) +
            " mouse empty messages.");
}

std::intptr_t TInputDispatcher::WmHookMessage(std::uintptr_t wparam, std::intptr_t lparam) {
    if (Logging())
        Log("Received DLL asking message: WParam " + MessageName(static_cast<std::uint16_t>(wparam)) +
            ", LParam " + Hex(lparam, 4));
    const std::uint16_t m = ClientAreaMessage(static_cast<std::uint16_t>(wparam));

    // Mouse input that the library only reports is never withheld; its event is used up.
    if (lparam == hook::MouseReportOnly && IsMouseButtonOrWheel(m)) {
        const int i = FindPendingEvent(m, lparam);
        if (i >= 0)
            RemovePendingEvent(static_cast<std::size_t>(i));
        ShowLastEvent();
        PurgeAfterQuestion(i);
        return hook::AnswerPass;
    }

    int i = FindPendingEvent(m, lparam);
    if (i < 0) {
        // The WM_INPUT of this input may still wait in the queue behind the question.
        CatchUpRawInput(m, lparam);
        i = FindPendingEvent(m, lparam);
    }

    std::intptr_t answer = hook::AnswerPass;
    if (i >= 0) {
        const TInputEvent e = PendingEvents[static_cast<std::size_t>(i)];
        // Taken after the catch-up pass, inside which a nested question may take a newer snapshot
        // (and the main thread then free the one taken before): nothing below can nest.
        static const TQuestionSnapshot none;
        const TQuestionSnapshot* triggers = snapshots_.Current();
        if (!triggers)
            triggers = &none;
        const int slot = triggers->SlotOf(e.Device);
        const LayerId active = Layers.Active(slot);
        const TTriggerIndex::TriggerKey trigger = TTriggerIndex::TriggerOf(e);
        const std::uint32_t pressKey = TTriggerIndex::PressKey(trigger);
        const bool press = TTriggerIndex::IsPress(trigger);
        if (triggers->Generation != foregroundIdOf_) {
            foregroundId_ = triggers->Programs.Find(foreground_);
            foregroundIdOf_ = triggers->Generation;
        }
        LayerId held = BaseLayer;
        // The release of a withheld press is withheld too; the release of a layer key held down only
        // ends its layer.
        TPressedKeys::Press noted;
        bool endsHold = false;
        if (!press && pressed_.Take(e.Device, pressKey, noted)) {
            answer = hook::AnswerWithhold;
            if (noted.Held != BaseLayer) {
                endsHold = true;
                const LayerId now = Layers.End(noted.Slot, noted.Held);
                if (now != noted.Held)
                    PostLayerChanged(noted.Slot, now);
                if (Logging())
                    Log("Layer key released, layer ended.");
            }
        }
        const auto match = endsHold ? TTriggerIndex::Match{}
                                    : triggers->Macros.Find(e.Device, trigger, active, foregroundId_);
        if (match.Position >= 0) {
            answer = hook::AnswerWithhold;
            if (match.Command != LayerCommandCode::None)
                held = ApplyLayerCommand(match, slot);
            // Firing waits for the posted message, so the foreground application never waits for a
            // macro. The Id, not the record, travels: a macro deleted meanwhile is not fired.
            if (ports_.Queue.Post(msg::FireMacro, static_cast<std::uint32_t>(match.Id), 0)) {
                if (Logging())
                    Log("Fired macro " + triggers->MacroNames[static_cast<std::size_t>(match.Position)]);
            } else if (Logging()) {
                Log("Macro exception The fire message could not be posted.");
            }
        }
        if (triggers->Probes.Find(e.Device, trigger, active, foregroundId_).Position >= 0) {
            answer = hook::AnswerWithhold;
            if (Logging())
                Log("Found in ignore list, no fire, just stop message.");
        }
        if (press && answer == hook::AnswerWithhold)
            pressed_.Note(e.Device, pressKey, slot, held);
        ShowLastEvent();
        RemovePendingEvent(static_cast<std::size_t>(i));
    }
    PurgeAfterQuestion(i);
    return answer;
}

void TInputDispatcher::PurgeAfterQuestion(int claimed) {
    // Questions come in the order the input happened. When this one took the oldest event, every event
    // left is input the foreground program has not taken yet: however late it takes it (a burst, a
    // program busy for a moment), its question is still to come, and dropping its event would let a
    // trigger key through. Only an event that a question passed over (or an input that found no event
    // at all) says that the pending list holds input nobody will ask about.
    if (claimed != 0)
        PurgeStaleEvent();
}

void TInputDispatcher::WmFireMessage(std::uintptr_t wparam) {
    TKeyboardMacro* macro = macros_.FindById(static_cast<std::int32_t>(static_cast<std::uint32_t>(wparam)));
    if (macro && fire_)
        fire_(*macro);
}

void TInputDispatcher::PurgeStaleEvent() {
    if (PendingEvents.empty())
        return;
    const std::uint32_t now = ports_.Clock.TickCount();
    const std::uint32_t time = PendingEvents.front().Time;
    // Both are 32-bit millisecond counters; below its time, the counter has wrapped.
    const bool stale = (now > time && now - time > StaleAfterMs) || (now < time && now > StaleAfterMs);
    if (!stale)
        return;
    if (Logging()) {
        Log("Warning: Too old message index 0 will be removed now. Current log:");
        DumpPendingEvents();
    }
    RemovePendingEvent(0);
}

void TInputDispatcher::DumpPendingEvents() {
    if (!Logging())
        return;
    Log("*** Event buffer *** (" + std::to_string(PendingEvents.size()) + " items)");
    for (const auto& e : PendingEvents) {
        const std::string kind = e.Kind == EventKindKeyboard ? "Keyboard"
                                 : e.Kind == EventKindMouse  ? "Mouse"
                                                             : std::to_string(e.Kind);
        Log("DevType: " + kind + ". Id: " + MessageName(e.Msg) +
            ". Direction: " + (e.Down == 0 ? "Up" : "Down") + ". Code: " + std::to_string(e.Code) +
            ". Time: " + std::to_string(e.Time));
    }
}

void TInputDispatcher::BuildIgnoreList() {
    IgnoreList.clear();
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
        IgnoreList.push_back(std::move(probe));
    }
    probeIndex_.Build(IgnoreList, Layers.Names, programNames_);
    MacrosChanged();
}

void TInputDispatcher::MacrosChanged() {
    TQuestionSnapshot snapshot;
    snapshot.Macros.Build(macros_.Items, Layers.Names, programNames_);
    snapshot.MacroNames.reserve(macros_.Items.size());
    for (const auto& m : macros_.Items)
        snapshot.MacroNames.push_back(m->Name);
    snapshot.Probes = probeIndex_;
    std::vector<std::pair<DeviceHandle, int>> listed;
    for (const auto& row : devices_.Rows)
        if (row->Handle != 0)
            listed.emplace_back(row->Handle, Layers.SlotOf(row->SystemID));
    std::sort(listed.begin(), listed.end());
    for (const auto& [handle, slot] : listed) {
        snapshot.ListedDevices.push_back(handle);
        snapshot.ListedSlots.push_back(slot);
    }
    snapshot.Asked = AskedInputsOf(macros_.Items);
    snapshot.Programs = programNames_;
    snapshot.Generation = ++generation_;
    snapshots_.Publish(std::move(snapshot));
    // After the snapshot: a key that becomes a trigger is asked about once its macro can answer.
    RequestAskedInputs();
}

void TInputDispatcher::SetScanMode(int mode) {
    ScanMode.store(mode, std::memory_order_release);
    RequestAskedInputs();
}

void TInputDispatcher::RequestAskedInputs() {
    if (!separateInputThread_) {
        WmAskedInputsMessage();
        return;
    }
    // The flag makes the next Raw Input event publish, should the message be refused.
    askedStale_.store(true, std::memory_order_release);
    inputQueue_->Post(msg::AskedInputsChanged, 0, 0);
}

void TInputDispatcher::WmAskedInputsMessage() {
    askedStale_.store(false, std::memory_order_release);
    PublishAskedInputs(snapshots_.Current());
}

void TInputDispatcher::PublishAskedInputs(const TQuestionSnapshot* snapshot) {
    hook::AskedInputs asked;
    if (snapshot)
        asked = snapshot->Asked;
    if (ScanMode.load(std::memory_order_acquire) != 0)
        asked.AddEverything();
    if (publishedOnce_ && asked == published_)
        return;
    // Kept events first: when the set grows, an event of a newly asked input is kept before its
    // question can come.
    published_ = asked;
    publishedOnce_ = true;
    ports_.Hook.SetAskedInputs(asked);
}

int TInputDispatcher::DeviceRow(DeviceHandle handle) const {
    // Handle 0 is no raw device (game devices carry it, and Keymesh's own input is reported with it).
    if (handle == 0)
        return -1;
    return devices_.IndexOfHandle(handle);
}

void TInputDispatcher::ShowEvent(const TInputEvent& e) {
    // The test area needs only the newest event: while an InputShown message is on its way, the slot
    // is refreshed without another, so a busy main thread does not collect one message per key.
    latest_.Store(e);
    if (!shownPosted_.exchange(true, std::memory_order_acq_rel) && !ports_.Queue.Post(msg::InputShown, 0, 0))
        shownPosted_.store(false, std::memory_order_release);
}

void TInputDispatcher::ShowLastEvent() {
    if (PendingEvents.empty())
        return;
    const TInputEvent& e = PendingEvents.back();
    ShowEvent(e);
    // Input of a device that is not in the list (Keymesh's own injected keys among it) cannot become a
    // trigger: the scan waits for the next input. The question's work with its snapshot is done, so
    // taking the newest here cannot free one still in use.
    if (ScanMode.load(std::memory_order_acquire) != 0) {
        if (e.Kind == EventKindKeyboard && e.Code < heldAtScanStart_.size() &&
            heldAtScanStart_[e.Code].load(std::memory_order_relaxed) != 0) {
            if (e.Down == 0)
                heldAtScanStart_[e.Code].store(0, std::memory_order_relaxed);
            return;
        }
        const TQuestionSnapshot* listed = snapshots_.Current();
        if (!listed ||
            !std::binary_search(listed->ListedDevices.begin(), listed->ListedDevices.end(), e.Device))
            return;
        const int mode = ScanMode.exchange(0, std::memory_order_acq_rel);
        if (mode != 0) {
            scanned_.Store(e);
            ports_.Queue.Post(msg::InputScanned, static_cast<std::uintptr_t>(mode), 0);
            PublishAskedInputs(listed);
        }
    }
}

void TInputDispatcher::StartScan(int mode, const KeyboardState& down) {
    for (std::size_t vk = 0; vk < heldAtScanStart_.size(); ++vk)
        heldAtScanStart_[vk].store((down[vk] & 0x80) != 0 ? 1 : 0, std::memory_order_relaxed);
    SetScanMode(mode); // after the held keys: the question path reads them once the mode is set
}

void TInputDispatcher::WmInputShownMessage() {
    // Cleared before the slot is read: an event stored after this posts again.
    shownPosted_.store(false, std::memory_order_release);
    const TInputEvent e = latest_.Load();
    if (!TestArea)
        return;
    const int row = DeviceRow(e.Device);
    if (row >= 0)
        TestArea->ShowTestDevice(devices_[static_cast<std::size_t>(row)].Name);
    FormatEvent(e);
    TestArea->ShowTestEvent(testText_);
    TestArea->ShowTestProgram(ForegroundProgram());
}

void TInputDispatcher::WmInputScannedMessage(std::uintptr_t wparam) {
    const TInputEvent e = scanned_.Load();
    const int row = DeviceRow(e.Device);
    if (row < 0) { // the device left the list meanwhile: the scan waits for the next input
        SetScanMode(static_cast<int>(wparam));
        return;
    }
    ScannedEvent = e;
    // The handle, not the row: a device that arrives before the result is handled shifts the rows.
    PostScanResult(static_cast<int>(wparam), static_cast<std::uintptr_t>(e.Device));
}

void TInputDispatcher::PostScanResult(int mode, std::uintptr_t wparam) {
    if (TestArea)
        TestArea->HideSplashPanel();
    ports_.Queue.Post(mode == 1 ? msg::Scanned : msg::FindMacro, wparam, 0);
}

void TInputDispatcher::AppendText(std::string_view key) {
    testText_ += texts_[key];
}

void TInputDispatcher::AppendKeyChar(std::uint16_t code) {
    // As the buffer's key characters (KeyCharOf in ServiceMacroActions.cpp), but a keyboard state that
    // cannot be read only leaves the text empty.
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
    if (TestArea) {
        TestArea->ShowTestDevice(device.Name);
        TestArea->ShowTestEvent(texts_["Button"] + " " + std::to_string(index + 1) + " " +
                                texts_[down ? "Down" : "Up"]);
    }
    if (const int mode = ScanMode.exchange(0, std::memory_order_acq_rel); mode != 0) {
        RequestAskedInputs();
        // A scan takes the button; nothing fires.
        ScannedEvent.Down = down ? 1 : 0;
        ScannedEvent.Msg = static_cast<std::uint16_t>(msg::JoyButtonDown);
        ScannedEvent.Device = reinterpret_cast<DeviceHandle>(&device);
        PostScanResult(mode, static_cast<std::uintptr_t>(index));
        return;
    }
    const std::uint8_t direction = down ? 0 : 1;
    const int slot = Layers.FindSlot(device.SystemID);
    if (!down) {
        // The release of a button that holds a layer only ends the layer.
        for (auto it = gameHolds_.begin(); it != gameHolds_.end(); ++it)
            if (it->SystemID == device.SystemID && it->Button == index) {
                const LayerId layer = it->Layer;
                gameHolds_.erase(it);
                const LayerId now = Layers.End(slot, layer);
                if (now != layer)
                    PostLayerChanged(slot, now);
                return;
            }
    }
    TKeyboardMacro* m = ResolveGameButton(device, index, direction, Layers.Active(slot));
    if (!m)
        return;
    if (m->Action == ActionLAYER)
        if (const auto command = ParseLayerCommand(m->LayerCommand)) {
            const int own = Layers.SlotOf(device.SystemID);
            TTriggerIndex::Match match;
            match.Command = command->Kind == LayerCommandKind::Hold     ? LayerCommandCode::Hold
                            : command->Kind == LayerCommandKind::Toggle ? LayerCommandCode::Toggle
                                                                        : LayerCommandCode::Switch;
            match.CommandLayer = Layers.Names.Intern(command->Layer);
            if (const LayerId held = ApplyLayerCommand(match, own); held != BaseLayer && down)
                gameHolds_.push_back({device.SystemID, index, held});
        }
    // The action may change the macro list; the name is kept for the log line.
    const bool log = Logging();
    const std::string name = log ? m->Name : std::string();
    if (fire_)
        fire_(*m);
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

void TInputDispatcher::InstallHook(WindowHandle window) {
    if (HookSet)
        return;
    HookSet = ports_.Hook.SetHook(window, msg::HookQuestion);
    Log(HookSet ? "Hook SET" : "Hook NOT SET");
}

} // namespace km
