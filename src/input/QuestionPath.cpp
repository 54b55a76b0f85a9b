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
    // Room enough that a question does not allocate in normal use; the stale rule keeps the list short.
    pendingEvents_.reserve(256);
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
        if (IsAsked(published_, event) || shared_.Scan() != ScanMode::Idle)
            KeepPendingEvent(event);
        else
            shared_.ShowEvent(event);
        [[fallthrough]];
    case RawInputResult::Discarded:
        if (Logging())
            Log(RawInputLogLine(data, time));
        return;
    }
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

void TQuestionPath::RemovePendingEvent(std::size_t index) {
    pendingEvents_.erase(pendingEvents_.begin() + static_cast<std::ptrdiff_t>(index));
}

void TQuestionPath::CatchUpRawInput(std::uint16_t msg, std::intptr_t code) {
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
        if (FindPendingEvent(msg, code) >= 0)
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
        const TInputEvent e = pendingEvents_[static_cast<std::size_t>(i)];
        // Taken after the catch-up pass, inside which a nested question may take a newer snapshot
        // (and the main thread then free the one taken before): nothing below can nest.
        static const TQuestionSnapshot none;
        const TQuestionSnapshot* triggers = shared_.CurrentSnapshot();
        if (!triggers)
            triggers = &none;
        TLayerState& layers = shared_.Layers();
        const int slot = triggers->SlotOf(e.Device);
        const LayerId active = layers.Active(slot);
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
                shared_.EndLayer(noted.Slot, noted.Held);
                if (Logging())
                    Log("Layer key released, layer ended.");
            }
        }
        const auto match = endsHold ? TTriggerIndex::Match{}
                                    : triggers->Macros.Find(e.Device, trigger, active, foregroundId_);
        if (match.Position >= 0) {
            answer = hook::AnswerWithhold;
            if (match.Command != LayerCommandCode::None)
                held = shared_.ApplyLayerCommand(match.Command, match.CommandLayer, slot);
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
    RemovePendingEvent(0);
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
