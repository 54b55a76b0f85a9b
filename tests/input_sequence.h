#pragma once
// The sequence test of the input path: generated steps (input_sequence_steps.h) run through the real
// question path and dispatcher over the fakes, and after every step checked against the reference model
// (input_sequence_model.h). Shared by the fixed-seed test (tests/input) and the fuzz target (tests/fuzz),
// so it uses no test framework: a broken invariant is a message, and the run's trace reads one line per
// step ("Pad K down: withheld, fires PadFnK").
//
// The driver does what the input thread and the main window do around the question path: a WM_INPUT
// handled before its question or taken by the question's catch-up pass, a question per key message
// (none for keys no macro uses: the hooks do not ask about them), the Raw Input left in the queue
// handled after the question, the heartbeat when time passes, and a device's arrival and removal as the
// main window handles them (the device list, then the probes and a new snapshot).
#include <cstdint>
#include <string>
#include <vector>

#include "fakes/RawInputSamples.h"
#include "input/DeviceArrival.h"
#include "base/StringUtils.h"
#include "input/InputDispatcher.h"
#include "input_sequence_steps.h"
#include "input_world.h"
#include "model/Macro.h"
#include "platform/HookProtocol.h"

namespace km::sequence {

// The most auto-repeats one key question stands for.
inline constexpr int MaxMergedRepeats = 4;

// The bounds the question path keeps to.
struct Bounds {
    // An event no question claimed is gone after the first heartbeat once it is this old.
    std::uint32_t EventMs = TQuestionPath::UnclaimedAfterMs;
    // The pending list never holds more.
    std::size_t PendingEvents = TQuestionPath::MaxPendingEvents;
};

enum class Invariant { Pairing, Withholding, Firing, Layers, Bounds };

// The invariants checked after every step.
struct Checks {
    bool Pairing = true;     // the program in front sees presses and releases pair up
    bool Withholding = true; // a press is withheld exactly when its own device has a macro in force
    bool Firing = true;      // the macro in force fires, once per trigger, for its own device only
    bool Layers = true;      // no layer stays held after its key's release or its device's removal
    bool Bounds = true;      // no event outlives its bound; the pending list stays within its size
    // An auto-repeat of a key gets the answer its press got (a withheld press's repeat is withheld).
    bool RepeatPairing = true;
};

// The invariants whose faults are fixed: the others are left out until their fix is in.
inline constexpr Checks CheckedNow{
    .Pairing = true,
    .Withholding = true,
    .Firing = true,
    .Layers = true,
    .Bounds = true,
    // A repeat is judged in the layer and program in force at the repeat: after a layer change or
    // another program in front, a withheld press's repeat passes.
    .RepeatPairing = false};
// A hold whose key is released without a question ends only once that release's event leaves the
// pending list (claimed, passed over by a later key of its device, or dropped at the bound), not at
// the release: sequences release hold keys with a question until the hold ends at the release itself.
inline constexpr bool UnaskedHoldReleases = false;
// A question does not say which device its key came from: an event no question claimed is taken by the
// next question of its key from any device until the bound drops it. Sequences ask about every key
// until questions are matched to their device's events.
inline constexpr bool UnaskedInput = false;

class TSequenceRun : private InputWorld {
public:
    explicit TSequenceRun(Checks checks = CheckedNow, Bounds bounds = {}) : checks_(checks), bounds_(bounds) {
        p.RawInput.Devices = std::vector<RawDeviceEntry>{};
        for (int device = 0; device < DeviceCount; ++device) {
            handles_[device] = static_cast<DeviceHandle>(11 + device);
            const std::string id = std::string("\\\\?\\HID#") + DeviceNames[device];
            p.RawInput.Devices->push_back({handles_[device], RimTypeKeyboard, id});
            auto row = std::make_unique<THIDKeyboard>(UpperCase(id), handles_[device]);
            row->Name = DeviceNames[device];
            devices.Add(std::move(row));
        }
        for (const MacroDef& def : Macros()) {
            auto m = std::make_unique<TKeyboardMacro>();
            m->Name = def.Name;
            m->Sequence = def.Name;
            m->Device = devices.FindByHandle(handles_[def.Device]);
            m->KeyCode = Keys[def.Key].Vk;
            m->Direction = def.Up ? 1 : 0;
            m->Scope.SetLayer(LayerNames[def.Layer]);
            if (def.Program != NoProgram)
                m->Scope.SetPrograms(Programs[def.Program].Name);
            if (def.Does != Command::None) {
                static const char* const verbs[] = {"", "hold:", "toggle:", "switch:"};
                m->Action = ActionLAYER;
                m->Scope.SetLayerCommand(std::string(verbs[static_cast<int>(def.Does)]) +
                                         LayerNames[def.CommandLayer]);
            }
            macros.Add(std::move(m));
        }
        d_.BuildIgnoreList();
        p.InputThread.HandleNotices();
    }

    const TModel& Model() const { return model_; }
    const std::string& Failure() const { return failure_; }
    // The invariant that Failure names.
    Invariant Broken() const { return broken_; }

    // One line per step carried out, the broken invariant last.
    std::string Trace() const {
        std::string text;
        for (std::size_t i = 0; i < trace_.size(); ++i)
            text += std::to_string(i + 1) + ". " + trace_[i] + "\n";
        if (!failure_.empty())
            text += "!! " + failure_ + "\n";
        return text;
    }

    bool Valid(const Step& s) const {
        const DeviceState& dev = model_.Devices[static_cast<std::size_t>(s.Device)];
        switch (s.Kind) {
        case StepKind::Press:
        case StepKind::PressLate:
        case StepKind::UnaskedPress:
            return dev.Present && !dev.Keys[s.Key].Down;
        case StepKind::Release:
        case StepKind::ReleaseLate:
        case StepKind::UnaskedRelease:
            return dev.Present && dev.Keys[s.Key].Down;
        case StepKind::Repeat:
            return dev.Present && dev.LastPressed == s.Key && dev.Keys[s.Key].Down;
        case StepKind::Remove:
            return dev.Present;
        case StepKind::Add:
            return !dev.Present;
        case StepKind::Front:
        case StepKind::Time:
        case StepKind::Lock:
            return true;
        }
        return false;
    }

    // Carries out one step and checks the invariants; false once one is broken (Failure says which). A
    // step that is not valid in the model's state is skipped (a shrunk sequence may hold such steps).
    bool Apply(const Step& s) {
        if (!failure_.empty())
            return false;
        if (!Valid(s))
            return true;
        ++step_;
        p.Clock.Tick += 7; // every input a moment after the one before
        std::string outcome;
        bool ok = true;
        switch (s.Kind) {
        case StepKind::Press:
        case StepKind::PressLate:
        case StepKind::Release:
        case StepKind::ReleaseLate:
        case StepKind::Repeat:
            ok = Question(s, outcome);
            break;
        case StepKind::UnaskedPress:
        case StepKind::UnaskedRelease:
            ok = Unasked(s, outcome);
            break;
        case StepKind::Front:
            p.InputThread.ForegroundChanged(Programs[s.Program].Path);
            model_.Front = s.Program;
            break;
        case StepKind::Remove:
            ok = Remove(s.Device);
            break;
        case StepKind::Add:
            ok = Add(s.Device, outcome);
            break;
        case StepKind::Time:
            p.Clock.Tick += s.Ms;
            p.InputThread.Heartbeat();
            break;
        case StepKind::Lock:
            p.InputThread.SessionLocked();
            for (DeviceState& dev : model_.Devices)
                Lost(dev);
            break;
        }
        IdleInputThread();
        trace_.push_back(Describe(s) + outcome);
        return ok && CheckLayers() && CheckPending(s.Kind == StepKind::Time);
    }

    // Releases every key still down, lets the bounds pass, and checks that nothing is left: no key down
    // in the program in front, no layer held, no event pending.
    bool Finish() {
        for (int device = 0; device < DeviceCount; ++device)
            for (int key = 0; key < KeyCount; ++key)
                if (model_.Devices[device].Present && model_.Devices[device].Keys[key].Down)
                    Apply(Step{StepKind::Release, device, key});
        Apply(Step{StepKind::Time, 0, 0, 1, 0, bounds_.EventMs + 100});
        if (!failure_.empty())
            return false;
        for (int device = 0; device < DeviceCount; ++device) {
            const DeviceState& dev = model_.Devices[device];
            for (int key = 0; key < KeyCount; ++key)
                if (checks_.Pairing && dev.Keys[key].Front == Seen::Down)
                    return Fail(Invariant::Pairing,
                                std::string("at the end the program in front still has ") +
                                    DeviceNames[device] + " " + Keys[key].Name + " down");
        }
        if (checks_.Bounds && !d_.Questions().PendingEvents().empty())
            return Fail(Invariant::Bounds, "at the end " +
                                               std::to_string(d_.Questions().PendingEvents().size()) +
                                               " events are still pending");
        return true;
    }

private:
    // What the model accepts as the answer to a question and the firings it causes.
    struct Expectation {
        enum class Verdict { Pass, Withhold, Either };
        Verdict Answer = Verdict::Either;
        std::vector<int> MayFire; // macros of the event's own device that may fire
        int MustFire = -1;        // the macro that must fire (at least once)
        int MaxFires = 1;
        // Withholding is allowed only with a macro of the device in force (Either answers only).
        bool MacroInForce = false;
    };
    bool Fail(Invariant broken, const std::string& why) {
        static const char* const names[] = {"pairing", "withholding", "firing", "layers", "bounds"};
        if (failure_.empty()) {
            broken_ = broken;
            failure_ = "step " + std::to_string(step_) + " [" + names[static_cast<int>(broken)] + "]: " + why;
        }
        return false;
    }

    static std::string KeyName(int device, int key) {
        return std::string(DeviceNames[device]) + " " + Keys[key].Name;
    }

    void Event(int device, int key, bool down, bool late) {
        const auto data = fakes::KeyData(handles_[device], Keys[key].Vk, down ? msg::KeyDown : msg::KeyUp);
        if (late)
            p.InputThread.QueueInput(data, p.Clock.Tick);
        else
            p.InputThread.Input(data);
    }

    std::intptr_t Ask(int key, bool down, int repeats) {
        return p.InputThread.Ask(down ? msg::KeyDown : msg::KeyUp,
                                 hook::KeyQuestionDetail(Keys[key].Vk, static_cast<unsigned>(repeats)));
    }

    std::vector<int> TakeFired() {
        std::vector<int> fired;
        for (const auto& m : p.Queue.Messages) {
            if (m.Msg != msg::FireMacro)
                continue;
            const TKeyboardMacro* macro = macros.FindById(static_cast<std::int32_t>(m.WParam));
            const auto& defs = Macros();
            for (std::size_t i = 0; i < defs.size(); ++i)
                if (macro && macro->Name == defs[i].Name)
                    fired.push_back(static_cast<int>(i));
        }
        p.Queue.Messages.clear(); // the test area's and the layer's notices too: nothing reads them here
        return fired;
    }

    void IdleInputThread() {
        WindowMessage m;
        while (p.InputQueue.TakeMessage(msg::Input, m))
            d_.Questions().WmInputMessage(m.LParam, m.Time);
        p.InputQueue.Finished.clear();
        p.InputThread.HandleNotices();
    }

    // The device's active layer as the input path has it, by its number in LayerNames.
    int ObservedLayer(int device) {
        const std::optional<std::string> name = d_.GetLayer(DeviceNames[device]);
        for (int layer = 0; layer < 3; ++layer)
            if (name && *name == LayerNames[layer])
                return layer;
        return -1;
    }

    int LayerAtPress(int device) {
        const int active = model_.Devices[device].Active();
        return active >= 0 ? active : ObservedLayer(device);
    }

    static std::string FiredText(const std::vector<int>& fired) {
        std::string text;
        for (const int i : fired)
            text += (text.empty() ? ", fires " : " and ") + std::string(Macros()[i].Name);
        return text;
    }

    bool Check(const Step& s, const Expectation& e, std::intptr_t answer, const std::vector<int>& fired) {
        const bool withheld = answer == hook::AnswerWithhold;
        const std::string key = KeyName(s.Device, s.Key);
        if (checks_.Withholding || checks_.Pairing) {
            const bool pairing =
                s.Kind == StepKind::Release || s.Kind == StepKind::ReleaseLate || s.Kind == StepKind::Repeat;
            const bool checked = s.Kind == StepKind::Repeat ? checks_.RepeatPairing
                                 : pairing                  ? checks_.Pairing
                                                            : checks_.Withholding;
            if (checked) {
                if (e.Answer == Expectation::Verdict::Pass && withheld)
                    return Fail(pairing ? Invariant::Pairing : Invariant::Withholding,
                                key + (pairing ? " is withheld, but the program in front has its press"
                                               : " is withheld without a macro of its device in force"));
                if (e.Answer == Expectation::Verdict::Withhold && !withheld)
                    return Fail(pairing ? Invariant::Pairing : Invariant::Withholding,
                                key + (pairing ? " reaches the program in front, which never saw its press"
                                               : " passes although its device's macro is in force"));
            }
            if (checks_.Withholding && e.Answer == Expectation::Verdict::Either && withheld &&
                !e.MacroInForce)
                return Fail(Invariant::Withholding,
                            key + " is withheld without a macro of its device in force");
        }
        if (!checks_.Firing)
            return true;
        if (static_cast<int>(fired.size()) > e.MaxFires)
            return Fail(Invariant::Firing,
                        key + FiredText(fired) + ": more than " + std::to_string(e.MaxFires) + " firing");
        for (const int f : fired)
            if (std::find(e.MayFire.begin(), e.MayFire.end(), f) == e.MayFire.end())
                return Fail(Invariant::Firing,
                            key + FiredText(fired) + ", which is not its device's macro in force");
        if (e.MustFire >= 0 && std::find(fired.begin(), fired.end(), e.MustFire) == fired.end())
            return Fail(Invariant::Firing, key + " does not fire " + Macros()[e.MustFire].Name);
        return true;
    }

    bool Question(const Step& s, std::string& outcome) {
        DeviceState& dev = model_.Devices[s.Device];
        KeyState& k = dev.Keys[s.Key];
        const bool press =
            s.Kind == StepKind::Press || s.Kind == StepKind::PressLate || s.Kind == StepKind::Repeat;
        const bool late = s.Kind == StepKind::PressLate || s.Kind == StepKind::ReleaseLate;
        const int layer = LayerAtPress(s.Device);
        const int program = model_.Front;
        const int down = InForce(s.Device, s.Key, false, layer, program);
        const int up = InForce(s.Device, s.Key, true, layer, program);

        Expectation e;
        if (s.Kind == StepKind::Repeat) {
            e.Answer = k.Front == Seen::Up ? Expectation::Verdict::Withhold : Expectation::Verdict::Either;
            for (const int m : {down, k.PressMacro})
                if (m >= 0)
                    e.MayFire.push_back(m);
            if (k.Front == Seen::Up && down >= 0 && down == k.PressMacro)
                e.MustFire = down;
            e.MaxFires = s.Count;
            e.MacroInForce = down >= 0 || up >= 0 || k.Withheld;
        } else if (press) {
            e.Answer = down >= 0 || up >= 0 ? Expectation::Verdict::Withhold : Expectation::Verdict::Pass;
            if (down >= 0)
                e.MayFire.push_back(e.MustFire = down);
        } else {
            e.Answer = k.Front == Seen::Down ? Expectation::Verdict::Pass
                       : k.Front == Seen::Up ? Expectation::Verdict::Withhold
                                             : Expectation::Verdict::Either;
            for (const int m : {up, k.PressUpMacro})
                if (m >= 0)
                    e.MayFire.push_back(m);
            if (k.Withheld && k.Front == Seen::Up && up >= 0 && up == k.PressUpMacro)
                e.MustFire = up;
            e.MacroInForce = true;
        }

        std::intptr_t answer = hook::AnswerPass;
        const int events = s.Kind == StepKind::Repeat ? s.Count : 1;
        for (int i = 0; i < events; ++i)
            Event(s.Device, s.Key, press, late);
        if (KeyAsked(s.Key))
            answer = Ask(s.Key, press, events);
        const std::vector<int> fired = TakeFired();
        const bool withheld = answer == hook::AnswerWithhold;
        outcome = std::string(withheld ? ": withheld" : ": passes") + FiredText(fired);
        const bool ok = Check(s, e, answer, fired);

        if (press) {
            if (s.Kind != StepKind::Repeat) {
                k = KeyState{};
                k.Down = true;
                k.Withheld = withheld;
                k.PressMacro = down;
                k.PressUpMacro = up;
                k.Front = withheld ? Seen::Up : Seen::Down;
            } else if (!withheld) {
                k.Front = Seen::Down;
            }
            dev.LastPressed = s.Key;
        } else {
            k = KeyState{};
            if (dev.LastPressed == s.Key)
                dev.LastPressed = -1;
            dev.EndHold(s.Key);
        }
        for (const int f : fired)
            if (Macros()[f].Device == s.Device)
                dev.Apply(Macros()[f], s.Key);
        return ok;
    }

    bool Unasked(const Step& s, std::string& outcome) {
        DeviceState& dev = model_.Devices[s.Device];
        KeyState& k = dev.Keys[s.Key];
        const bool press = s.Kind == StepKind::UnaskedPress;
        Event(s.Device, s.Key, press, false);
        const std::vector<int> fired = TakeFired();
        outcome = FiredText(fired);
        if (checks_.Firing && !fired.empty())
            return Fail(Invariant::Firing,
                        KeyName(s.Device, s.Key) + " was asked about by no question" + outcome);
        k = KeyState{};
        k.Down = press;
        k.Front = Seen::Unknown;
        if (press) {
            dev.LastPressed = s.Key;
        } else {
            if (dev.LastPressed == s.Key)
                dev.LastPressed = -1;
            dev.EndHold(s.Key); // Raw Input reports the release, whatever the hooks saw
        }
        return true;
    }

    // Keymesh lost track of the device's keys: whatever is down may be released where no question comes.
    static void Lost(DeviceState& dev) {
        for (auto& k : dev.Keys)
            if (k.Down)
                k = KeyState{.Down = true, .Front = Seen::Unknown};
        dev.LastPressed = -1;
        dev.EndAllHolds();
    }

    bool Remove(int device) {
        RawDeviceRemoved(devices, handles_[device], globals);
        d_.BuildIgnoreList();
        p.InputThread.Heartbeat(); // a few times a second: it forgets the presses of a device that left
        DeviceState& dev = model_.Devices[device];
        dev.Present = false;
        for (auto& k : dev.Keys)
            if (k.Down)
                k = KeyState{.Down = false, .Front = Seen::Unknown};
        dev.LastPressed = -1;
        dev.EndAllHolds();
        return true;
    }

    bool Add(int device, std::string& outcome) {
        // The system mostly hands a device that comes back a new handle.
        handles_[device] = nextHandle_++;
        (*p.RawInput.Devices)[static_cast<std::size_t>(device)].Handle = handles_[device];
        RawDeviceArrived(p.RawInput, devices, macros, handles_[device], globals);
        d_.BuildIgnoreList();
        model_.Devices[device].Present = true;
        outcome = " (handle " + std::to_string(handles_[device]) + ")";
        return true;
    }

    bool CheckLayers() {
        for (int device = 0; device < DeviceCount; ++device) {
            DeviceState& dev = model_.Devices[device];
            const int observed = ObservedLayer(device);
            const int expected = dev.Active();
            const bool baseAccepted = dev.BaseAlsoAccepted && observed == Base;
            dev.BaseAlsoAccepted = false;
            if (expected < 0) {
                if (dev.Holds.empty()) { // the holds are over: learn the layer chosen meanwhile
                    dev.Chosen = observed;
                    dev.ChosenKnown = true;
                }
                continue;
            }
            if (observed == expected)
                continue;
            if (baseAccepted && dev.Holds.empty()) {
                dev.Chosen = Base;
                continue;
            }
            if (checks_.Layers)
                return Fail(Invariant::Layers, std::string(DeviceNames[device]) + " is in layer " +
                                                   (observed < 0 ? std::string("?") : LayerText(observed)) +
                                                   ", not " + LayerText(expected) +
                                                   (dev.Holds.empty() ? " (no key holds a layer)" : ""));
            dev.Chosen = observed; // the check is off: follow the input path
            dev.ChosenKnown = dev.Holds.empty();
        }
        return true;
    }

    bool CheckPending(bool afterHeartbeat) {
        if (!checks_.Bounds)
            return true;
        const auto& pending = d_.Questions().PendingEvents();
        if (pending.size() > bounds_.PendingEvents)
            return Fail(Invariant::Bounds, std::to_string(pending.size()) + " events pending");
        if (!afterHeartbeat)
            return true;
        for (const TInputEvent& e : pending)
            if (p.Clock.Tick - e.Time >= bounds_.EventMs)
                return Fail(Invariant::Bounds, "an event " + std::to_string(p.Clock.Tick - e.Time) +
                                                   " ms old is still pending after the heartbeat (key " +
                                                   std::to_string(e.Code) + ", handle " +
                                                   std::to_string(e.Device) + ")");
        return true;
    }

    Checks checks_;
    Bounds bounds_;
    NoActions actions_;
    TInputDispatcher d_{p.Ports, p.InputThread, globals, devices, macros, actions_, texts};
    TModel model_;
    std::array<DeviceHandle, DeviceCount> handles_{};
    DeviceHandle nextHandle_ = 100;
    std::vector<std::string> trace_;
    std::size_t step_ = 0;
    std::string failure_;
    Invariant broken_ = Invariant::Pairing;
};

} // namespace km::sequence
