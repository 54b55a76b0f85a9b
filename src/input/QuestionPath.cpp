// The question path, on the input thread (see QuestionPath.h).
#include "input/QuestionPath.h"

#include <algorithm>
#include <cstdio>

#include "base/DebugLog.h"
#include "input/MessageNames.h"
#include "model/MacroScope.h"
#include "platform/HookProtocol.h"

namespace km {

namespace {
constexpr std::string_view LogCategory = "GEN";

// A press, release or wheel turn in the client area: a mouse question that stands for exactly one Raw
// Input event (a double-click is asked as its press, a non-client message as its client twin).
bool IsMouseButtonOrWheel(std::uint16_t m) {
    const hook::MouseQuestion question = hook::MouseQuestionOf(m);
    return question.Number == m && m != 0 && question.ClientTwin == 0;
}

std::string Hex(std::intptr_t value, int minDigits) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0*llX", minDigits,
                  static_cast<unsigned long long>(static_cast<std::uintptr_t>(value)));
    return buffer;
}
} // namespace

std::uint16_t ClientAreaMessage(std::uint16_t message) {
    const std::uint32_t twin = hook::MouseQuestionOf(message).ClientTwin;
    return twin != 0 ? static_cast<std::uint16_t>(twin) : message;
}

TQuestionPath::TQuestionPath(Platform& ports, IMessageQueue& inputQueue, TDebugLog& log,
                             TInputHandover& shared)
    : ports_(ports), inputQueue_(inputQueue), log_(log), shared_(shared) {
    // Room for the longest list: a question never allocates.
    pendingEvents_.reserve(MaxPendingEvents);
}

bool TQuestionPath::Logging() const {
    return log_.DebugEnabled(LogCategory);
}

void TQuestionPath::Log(const std::string& line) const {
    log_.DebugLog(line, LogCategory);
}

void TQuestionPath::WmInputMessage(std::intptr_t lparam, std::uint32_t time) {
    RawInputData data;
    if (!ports_.RawInput.Read(lparam, data))
        return;
    TInputEvent event;
    switch (ParseRawInput(data, time, event)) {
    case RawInputResult::Movement:
        ++emptyMouseCount_;
        return;
    case RawInputResult::Ignored:
        return;
    case RawInputResult::Event:
        if (shared_.AskedStale())
            WmAskedInputsMessage();
        // No question comes for input the hooks do not ask about: only the test area sees it. While a
        // scan runs the hooks ask about everything (whether or not they have been told yet).
        if (IsAsked(published_, event) || shared_.Scan() != ScanMode::Idle) {
            KeepPendingEvent(event);
        } else {
            shared_.ShowEvent(event);
            // A key no longer asked about: its release ends the note of its press now.
            if (event.Down == 0 && !pressed_.Empty())
                ForgetRelease(event);
        }
        [[fallthrough]];
    case RawInputResult::Discarded:
        if (Logging())
            Log(RawInputLogLine(data, time));
        return;
    }
}

void TQuestionPath::KeepPendingEvent(const TInputEvent& e) {
    if (pendingEvents_.size() >= MaxPendingEvents)
        DropPendingEvent(0, "the list is full");
    pendingEvents_.push_back(e);
    CountKeyboardEvent(e, 1);
}

// A key question matches its event by key and direction (the hook cannot tell WM_KEYDOWN from
// WM_SYSKEYDOWN under Ctrl+Alt); a mouse question by its message.
int TQuestionPath::FindPendingEvent(std::uint16_t msg, std::intptr_t code) const {
    const unsigned key = hook::QuestionKey(code);
    for (std::size_t i = 0; i < pendingEvents_.size(); ++i) {
        const auto& e = pendingEvents_[i];
        if (e.Kind == EventKindKeyboard ? hook::SameKeyTransition(msg, e.Msg) && e.Code == key
                                        : e.Kind == EventKindMouse && e.Msg == msg)
            return static_cast<int>(i);
    }
    return -1;
}

int TQuestionPath::CountRepeats(std::size_t first, int count) const {
    const TInputEvent& e = pendingEvents_[first];
    int found = 1;
    for (std::size_t i = first + 1; i < pendingEvents_.size() && found < count; ++i) {
        const TInputEvent& r = pendingEvents_[i];
        found += r.Kind == e.Kind && r.Device == e.Device && r.Code == e.Code && r.Msg == e.Msg ? 1 : 0;
    }
    return found;
}

void TQuestionPath::RemovePendingEvent(std::size_t index) {
    CountKeyboardEvent(pendingEvents_[index], -1);
    pendingEvents_.erase(pendingEvents_.begin() + static_cast<std::ptrdiff_t>(index));
}

void TQuestionPath::DropPendingEvent(std::size_t index, const char* why) {
    const TInputEvent e = pendingEvents_[index];
    if (Logging())
        Log(std::string("Unclaimed event dropped (") + why + "): " + MessageName(e.Msg) + ", code " +
            std::to_string(e.Code) + ", device " + std::to_string(e.Device) + ", time " +
            std::to_string(e.Time));
    RemovePendingEvent(index);
    if (e.Down == 0)
        ForgetRelease(e);
}

std::size_t TQuestionPath::DropOlderEventsOfDevice(std::size_t index) {
    // Keys reach the program in front in the order they were typed, and each asked key is asked about
    // when the program takes it. Mouse input goes to the window under the pointer, which may be another
    // program that takes its input later: only keys are ordered so.
    const TInputEvent e = pendingEvents_[index];
    if (e.Kind != EventKindKeyboard || keyboardEventsIn_[Bucket(e.Device)] <= 1)
        return index;
    for (std::size_t i = 0; i < index;) {
        const TInputEvent& older = pendingEvents_[i];
        if (older.Kind == EventKindKeyboard && older.Device == e.Device) {
            DropPendingEvent(i, "a later key of its device was asked about");
            --index;
        } else {
            ++i;
        }
    }
    return index;
}

template <class Enough>
void TQuestionPath::CatchUpRawInput(Enough&& enough) {
    const bool log = Logging();
    if (log)
        Log("Nothing found, trying to process pending WM_INPUT messages.");
    emptyMouseCount_ = 0;
    // Only WM_INPUT leaves the queue; everything else stays in order. A question handled nested in
    // here (the platform may deliver sent messages while the queue is read) takes its own event. The
    // pass ends with the event this question needs: the input after it is read in its turn, so that a
    // question right after a burst does not wait for the whole burst (under load that outlasted the
    // hooks' time-out, and the trigger key passed).
    WindowMessage message;
    while (inputQueue_.TakeMessage(msg::Input, message)) {
        WmInputMessage(message.LParam, message.Time);
        inputQueue_.FinishMessage(message);
        if (enough())
            break;
    }
    if (log)
        Log("End of processing WM_INPUT. Ignored " + std::to_string(emptyMouseCount_) +
            " mouse empty messages.");
}

std::intptr_t TQuestionPath::WmHookMessage(std::uintptr_t wparam, std::intptr_t lparam) {
    if (Logging())
        Log("Received DLL asking message: WParam " + MessageName(static_cast<std::uint16_t>(wparam)) +
            ", LParam " + Hex(lparam, 4));
    const std::uint16_t m = ClientAreaMessage(static_cast<std::uint16_t>(wparam));

    // Mouse input that the library only reports is never withheld; its event is used up.
    if (lparam == hook::MouseReportOnly && IsMouseButtonOrWheel(m)) {
        const int i = FindPendingEvent(m, lparam);
        if (i >= 0)
            DropPendingEvent(static_cast<std::size_t>(i), "only reported");
        ShowLastEvent();
        PurgeAfterQuestion(i);
        return hook::AnswerPass;
    }

    const bool keyPress = m == msg::KeyDown || m == msg::SysKeyDown;
    const bool key = keyPress || m == msg::KeyUp || m == msg::SysKeyUp;
    const std::intptr_t code = key ? static_cast<std::intptr_t>(hook::QuestionKey(lparam)) : lparam;
    const int repeats = keyPress ? static_cast<int>(hook::QuestionRepeat(lparam)) : 1;

    int i = FindPendingEvent(m, code);
    if (i < 0) {
        // The WM_INPUT of this input may still wait in the queue behind the question.
        CatchUpRawInput([&] { return FindPendingEvent(m, code) >= 0; });
        i = FindPendingEvent(m, code);
    }
    if (i >= 0 && repeats > 1 && CountRepeats(static_cast<std::size_t>(i), repeats) < repeats) {
        // Merged auto-repeats: the presses after the first may still wait in the queue too.
        CatchUpRawInput([&] {
            const int first = FindPendingEvent(m, code);
            return first < 0 || CountRepeats(static_cast<std::size_t>(first), repeats) >= repeats;
        });
        i = FindPendingEvent(m, code);
    }

    std::intptr_t answer = hook::AnswerPass;
    if (i >= 0) {
        std::size_t at = DropOlderEventsOfDevice(static_cast<std::size_t>(i));
        const TInputEvent e = pendingEvents_[at];
        // Taken after the catch-up pass, inside which a nested question may take a newer snapshot
        // (and the main thread then free the one taken before): nothing below can nest.
        static const TQuestionSnapshot none;
        const TQuestionSnapshot* triggers = shared_.CurrentSnapshot();
        if (!triggers)
            triggers = &none;
        ForgetRemovedDevices(*triggers);
        if (triggers->Generation != foregroundIdOf_) {
            foregroundId_ = triggers->Programs.Find(foreground_);
            foregroundIdOf_ = triggers->Generation;
        }
        const Judged first = Judge(e, *triggers);
        answer = first.Answer;
        NotePress(e, first, answer);
        ShowLastEvent();
        RemovePendingEvent(at);
        // Each merged repeat fires as its own question would, and is answered as the first.
        for (int n = 1; n < repeats; ++n) {
            std::size_t r = at;
            while (r < pendingEvents_.size() &&
                   !(pendingEvents_[r].Kind == e.Kind && pendingEvents_[r].Device == e.Device &&
                     pendingEvents_[r].Code == e.Code && pendingEvents_[r].Msg == e.Msg))
                ++r;
            if (r == pendingEvents_.size())
                break;
            const TInputEvent repeat = pendingEvents_[r];
            NotePress(repeat, Judge(repeat, *triggers), answer);
            RemovePendingEvent(r);
        }
        i = static_cast<int>(at);
    }
    PurgeAfterQuestion(i);
    return answer;
}

TQuestionPath::Judged TQuestionPath::Judge(const TInputEvent& e, const TQuestionSnapshot& triggers) {
    TLayerState& layers = shared_.Layers();
    Judged judged;
    judged.Slot = triggers.SlotOf(e.Device);
    const int slot = judged.Slot;
    const LayerId active = layers.Active(slot);
    const TTriggerIndex::TriggerKey trigger = TTriggerIndex::TriggerOf(e);
    const bool press = TTriggerIndex::IsPress(trigger);
    const int key = TPressedKeys::KeyOf(e);
    // A release gets the answer its press got: withheld or passed, whatever macro it finds now. The
    // release of a layer key held down only ends its layer.
    bool noted = false;
    bool endsHold = false;
    TPressedKeys::Press pressNote;
    if (!press && pressed_.Take(slot, key, pressNote)) {
        noted = true;
        judged.Answer = pressNote.Withheld ? hook::AnswerWithhold : hook::AnswerPass;
        if (pressNote.Held != BaseLayer) {
            endsHold = true;
            EndHold(slot, pressNote.Held);
            if (Logging())
                Log("Layer key released, layer ended.");
        }
    }
    const auto match =
        endsHold ? TTriggerIndex::Match{} : triggers.Macros.Find(e.Device, trigger, active, foregroundId_);
    if (match.Position >= 0) {
        if (!noted)
            judged.Answer = hook::AnswerWithhold;
        if (match.Command == LayerCommandKind::Hold && (!press || !pressed_.HoldRoom(slot, key))) {
            // A hold needs a press whose release ends it.
            if (Logging())
                Log("Layer hold not taken: no release to end it.");
        } else if (match.Command != LayerCommandKind::None) {
            judged.Held = shared_.ApplyLayerCommand(match.Command, match.CommandLayer, slot);
        }
        // Firing waits for the posted message, so the foreground application never waits for a
        // macro. The Id, not the record, travels: a macro deleted meanwhile is not fired.
        if (ports_.Queue.Post(msg::FireMacro, static_cast<std::uint32_t>(match.Id), 0)) {
            if (Logging())
                Log("Fired macro " + triggers.MacroNames[static_cast<std::size_t>(match.Position)]);
        } else if (Logging()) {
            Log("Macro exception The fire message could not be posted.");
        }
    }
    if (judged.Answer == hook::AnswerWithhold || !noted) {
        if (triggers.Probes.Find(e.Device, trigger, active, foregroundId_).Position >= 0) {
            judged.Answer = hook::AnswerWithhold;
            if (Logging())
                Log("Found in ignore list, no fire, just stop message.");
        }
    }
    return judged;
}

void TQuestionPath::NotePress(const TInputEvent& e, const Judged& judged, std::intptr_t answer) {
    if (!TTriggerIndex::IsPress(TTriggerIndex::TriggerOf(e)))
        return;
    const int key = TPressedKeys::KeyOf(e);
    if (key < 0)
        return; // the wheel: no release to pair
    if (!pressed_.Note(judged.Slot, e.Device, key, answer == hook::AnswerWithhold, judged.Held) &&
        answer == hook::AnswerWithhold && Logging())
        Log("Press not noted (the device has no layer slot): its release is judged on its own.");
}

void TQuestionPath::ForgetRelease(const TInputEvent& e) {
    const int slot = pressed_.SlotOfDevice(e.Device);
    TPressedKeys::Press note;
    if (slot < 0 || !pressed_.Take(slot, TPressedKeys::KeyOf(e), note))
        return;
    if (Logging())
        Log("Released without a question: " + MessageName(e.Msg) + ", code " + std::to_string(e.Code));
    if (note.Held != BaseLayer)
        EndHold(slot, note.Held);
}

void TQuestionPath::EndHold(int slot, LayerId layer) {
    // Back to the layer of the newest hold still down, if any.
    shared_.EndLayer(slot, layer, pressed_.TopHold(slot));
}

void TQuestionPath::ForgetSlot(int slot) {
    pressed_.Clear(slot, [&](LayerId layer) { shared_.EndLayer(slot, layer); });
}

void TQuestionPath::ForgetRemovedDevices(const TQuestionSnapshot& snapshot) {
    if (snapshot.Generation == notesCheckedOf_)
        return;
    notesCheckedOf_ = snapshot.Generation;
    if (pressed_.Empty())
        return;
    for (int slot = 0; slot < TPressedKeys::Slots; ++slot) {
        const DeviceHandle device = pressed_.DeviceOf(slot);
        if (device != 0 && snapshot.SlotOf(device) != slot) {
            if (Logging())
                Log("Device gone: its held keys and layers end.");
            ForgetSlot(slot);
        }
    }
}

void TQuestionPath::Heartbeat(std::uint32_t now) {
    shared_.ShowDeferredEvent(now);
    for (std::size_t i = 0; i < pendingEvents_.size();) {
        // Signed: an event stamped a moment after `now` is not old.
        const auto age = static_cast<std::int32_t>(now - pendingEvents_[i].Time);
        if (age > static_cast<std::int32_t>(UnclaimedAfterMs))
            DropPendingEvent(i, "no question came");
        else
            ++i;
    }
    if (const TQuestionSnapshot* snapshot = shared_.CurrentSnapshot())
        ForgetRemovedDevices(*snapshot);
}

void TQuestionPath::LostTrack() {
    if (Logging())
        Log("Lost track of the keys (session locked or switched): pending events, held keys and layers "
            "forgotten.");
    pendingEvents_.clear();
    keyboardEventsIn_.fill(0);
    for (int slot = 0; slot < TPressedKeys::Slots; ++slot)
        ForgetSlot(slot);
}

void TQuestionPath::PurgeAfterQuestion(int claimed) {
    // Questions come in the order the input happened. When this one took the oldest event, every event
    // left is input the foreground program has not taken yet: however late it takes it (a burst, a
    // program busy for a moment), its question is still to come, and dropping its event would let a
    // trigger key through. Only an event that a question passed over (or an input that found no event
    // at all) says that the pending list holds input nobody will ask about.
    if (claimed != 0)
        PurgeStaleEvent();
}

void TQuestionPath::PurgeStaleEvent() {
    if (pendingEvents_.empty())
        return;
    const std::uint32_t now = ports_.Clock.TickCount();
    const std::uint32_t time = pendingEvents_.front().Time;
    // Both are 32-bit millisecond counters; below its time, the counter has wrapped.
    const bool stale = (now > time && now - time > StaleAfterMs) || (now < time && now > StaleAfterMs);
    if (!stale)
        return;
    if (Logging()) {
        Log("Warning: Too old message index 0 will be removed now. Current log:");
        DumpPendingEvents();
    }
    const TInputEvent e = pendingEvents_.front();
    RemovePendingEvent(0);
    if (e.Down == 0)
        ForgetRelease(e);
}

void TQuestionPath::DumpPendingEvents() {
    if (!Logging())
        return;
    Log("*** Event buffer *** (" + std::to_string(pendingEvents_.size()) + " items)");
    for (const auto& e : pendingEvents_) {
        const std::string kind = e.Kind == EventKindKeyboard ? "Keyboard"
                                 : e.Kind == EventKindMouse  ? "Mouse"
                                                             : std::to_string(e.Kind);
        Log("DevType: " + kind + ". Id: " + MessageName(e.Msg) +
            ". Direction: " + (e.Down == 0 ? "Up" : "Down") + ". Code: " + std::to_string(e.Code) +
            ". Time: " + std::to_string(e.Time));
    }
}

void TQuestionPath::ShowLastEvent() {
    if (pendingEvents_.empty())
        return;
    const TInputEvent& e = pendingEvents_.back();
    shared_.ShowEvent(e);
    // Input of a device that is not in the list (Keymesh's own injected keys among it) cannot become a
    // trigger: the scan waits for the next input. The question's work with its snapshot is done, so
    // taking the newest here cannot free one still in use.
    if (shared_.Scan() == ScanMode::Idle || shared_.HeldSinceScanStart(e))
        return;
    const TQuestionSnapshot* listed = shared_.CurrentSnapshot();
    if (!listed || !std::binary_search(listed->ListedDevices.begin(), listed->ListedDevices.end(), e.Device))
        return;
    if (const ScanMode mode = shared_.EndScan(); mode != ScanMode::Idle) {
        shared_.HandScanned(e, mode);
        PublishAskedInputs(listed);
    }
}

void TQuestionPath::WmAskedInputsMessage() {
    shared_.ClearAskedStale();
    PublishAskedInputs(shared_.CurrentSnapshot());
}

void TQuestionPath::PublishAskedInputs(const TQuestionSnapshot* snapshot) {
    hook::AskedInputs asked;
    if (snapshot)
        asked = snapshot->Asked;
    if (shared_.Scan() != ScanMode::Idle)
        asked.AddEverything();
    if (publishedOnce_ && asked == published_)
        return;
    // Kept events first: when the set grows, an event of a newly asked input is kept before its
    // question can come.
    published_ = asked;
    publishedOnce_ = true;
    ports_.Hook.SetAskedInputs(asked);
}

void TQuestionPath::ForegroundProgramChanged(std::string_view program) {
    const std::string_view name = ProgramFileName(program);
    TProgramKey key;
    key.Set(name);
    if (key == foreground_)
        return;
    foreground_ = key;
    foregroundId_ = NoProgram;
    foregroundIdOf_ = 0; // resolved by the next question against its snapshot
    // Not per input: only when the window in front changes to another program.
    shared_.PublishForeground(std::string(name));
    if (Logging())
        Log("Program in front: " + std::string(name));
}

} // namespace km
