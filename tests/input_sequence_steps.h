#pragma once
// The steps of the input path's sequence test (input_sequence.h), how a person reads them, and how they
// are generated from a source of choices: a seeded generator in the fixed-seed test, the fuzzer's bytes
// in the fuzz target. Every generated step is valid in the model's state (a release only of a key that
// is down, input only from a device that is plugged in).
#include <cstdint>
#include <string>

#include "input_sequence_model.h"

namespace km::sequence {

enum class StepKind : std::uint8_t {
    Press,     // the event, then its question
    PressLate, // the question first: its event still waits in the queue (the catch-up pass)
    Release,
    ReleaseLate,
    Repeat,       // auto-repeats of the last key pressed, merged into one question
    UnaskedPress, // an event no question comes for (the key went to a program that does not ask)
    UnaskedRelease,
    Front,  // another program comes to the front
    Remove, // the device is pulled out
    Add,    // and plugged in again
    Time,   // time passes, with the input thread's heartbeat
    Lock,   // the session is locked: Keymesh loses track of the keys
};
inline constexpr int StepKindCount = 12;

struct Step {
    StepKind Kind = StepKind::Time;
    int Device = 0;
    int Key = 0;
    int Count = 1;        // Repeat: the auto-repeats one question stands for
    int Program = 0;      // Front
    std::uint32_t Ms = 0; // Time
};

inline std::string Describe(const Step& s) {
    const std::string key = std::string(DeviceNames[s.Device]) + " " + Keys[s.Key].Name;
    switch (s.Kind) {
    case StepKind::Press:
        return key + " down";
    case StepKind::PressLate:
        return key + " down (event after its question)";
    case StepKind::Release:
        return key + " up";
    case StepKind::ReleaseLate:
        return key + " up (event after its question)";
    case StepKind::Repeat:
        return key + " repeat x" + std::to_string(s.Count);
    case StepKind::UnaskedPress:
        return key + " down (no question)";
    case StepKind::UnaskedRelease:
        return key + " up (no question)";
    case StepKind::Front:
        return std::string("front ") + Programs[s.Program].Name;
    case StepKind::Remove:
        return std::string("remove ") + DeviceNames[s.Device];
    case StepKind::Add:
        return std::string("add ") + DeviceNames[s.Device];
    case StepKind::Time:
        return "time +" + std::to_string(s.Ms) + " ms";
    case StepKind::Lock:
        return "session locked";
    }
    return "?";
}

class IChoices {
public:
    virtual ~IChoices() = default;
    // A number below n (n > 0).
    virtual unsigned Pick(unsigned n) = 0;
};

namespace detail {

// Picks one of the items for which `fits` holds; -1 when none does.
template <class Fits>
int PickWhere(IChoices& c, int count, Fits fits) {
    int candidates[KeyCount > DeviceCount ? KeyCount : DeviceCount];
    int n = 0;
    for (int i = 0; i < count; ++i)
        if (fits(i))
            candidates[n++] = i;
    return n == 0 ? -1 : candidates[c.Pick(static_cast<unsigned>(n))];
}

// At most this many keys down on one device: a roll-over, not a palm on the keys.
inline constexpr int MaxDownPerDevice = 4;

} // namespace detail

// The next step from the choices. `maxMergedRepeats` is the most auto-repeats one question may stand
// for (1: every repeat is asked about). Without `unaskedHoldReleases` a key that holds a layer is
// released with a question, and without `unaskedInput` every key is asked about.
inline Step NextStep(const TModel& model, IChoices& c, int maxMergedRepeats, bool unaskedHoldReleases,
                     bool unaskedInput) {
    using detail::PickWhere;
    // Weights: typing dominates, as in use; every kind still comes thousands of times in a long run.
    struct Weighted {
        StepKind Kind;
        unsigned Weight;
    };
    static constexpr Weighted kinds[] = {
        {StepKind::Press, 24},         {StepKind::PressLate, 6},
        {StepKind::Release, 22},       {StepKind::ReleaseLate, 6},
        {StepKind::Repeat, 8},         {StepKind::UnaskedPress, 4},
        {StepKind::UnaskedRelease, 4}, {StepKind::Front, 5},
        {StepKind::Remove, 2},         {StepKind::Add, 3},
        {StepKind::Lock, 2},           {StepKind::Time, 6},
    };
    unsigned total = 0;
    for (const auto& k : kinds)
        total += k.Weight;
    unsigned roll = c.Pick(total);
    StepKind kind = StepKind::Time;
    for (const auto& k : kinds) {
        if (roll < k.Weight) {
            kind = k.Kind;
            break;
        }
        roll -= k.Weight;
    }

    if (!unaskedInput && kind == StepKind::UnaskedPress)
        kind = StepKind::Press;
    if (!unaskedInput && kind == StepKind::UnaskedRelease)
        kind = StepKind::Release;
    const auto& devices = model.Devices;
    Step s;
    s.Kind = kind;
    // Pad gets half the input: it has most macros.
    const auto pickDevice = [&](auto fits) {
        const int preferred = c.Pick(2) == 0 ? Pad : -1;
        if (preferred >= 0 && fits(preferred))
            return preferred;
        return PickWhere(c, DeviceCount, fits);
    };
    switch (kind) {
    case StepKind::Press:
    case StepKind::PressLate:
    case StepKind::UnaskedPress: {
        s.Device = pickDevice(
            [&](int d) { return devices[d].Present && devices[d].DownCount() < detail::MaxDownPerDevice; });
        if (s.Device < 0)
            break;
        s.Key = PickWhere(c, KeyCount, [&](int k) { return !devices[s.Device].Keys[k].Down; });
        return s;
    }
    case StepKind::Release:
    case StepKind::ReleaseLate:
    case StepKind::UnaskedRelease: {
        s.Device = pickDevice([&](int d) { return devices[d].Present && devices[d].DownCount() > 0; });
        if (s.Device < 0)
            break;
        // A layer key is mostly held for a while, so that many keys come during a hold.
        const bool keepHolds = c.Pick(4) != 0 && devices[s.Device].DownCount() > 1;
        s.Key = PickWhere(c, KeyCount, [&](int k) {
            return devices[s.Device].Keys[k].Down && !(keepHolds && (k == KeyH || k == KeyG));
        });
        if (s.Key < 0)
            s.Key = PickWhere(c, KeyCount, [&](int k) { return devices[s.Device].Keys[k].Down; });
        if (kind == StepKind::UnaskedRelease && !unaskedHoldReleases)
            for (const auto& hold : devices[s.Device].Holds)
                if (hold.first == s.Key)
                    s.Kind = StepKind::Release;
        return s;
    }
    case StepKind::Repeat:
        s.Device = pickDevice([&](int d) { return devices[d].Present && devices[d].LastPressed >= 0; });
        if (s.Device < 0)
            break;
        s.Key = devices[s.Device].LastPressed;
        s.Count = 1 + static_cast<int>(c.Pick(static_cast<unsigned>(maxMergedRepeats)));
        return s;
    case StepKind::Front:
        s.Program = static_cast<int>(c.Pick(ProgramCount));
        return s;
    case StepKind::Remove:
        s.Device = PickWhere(c, DeviceCount, [&](int d) { return devices[d].Present; });
        if (s.Device < 0)
            break;
        return s;
    case StepKind::Add:
        s.Device = PickWhere(c, DeviceCount, [&](int d) { return !devices[d].Present; });
        if (s.Device < 0)
            break;
        return s;
    case StepKind::Lock:
        return s;
    case StepKind::Time:
        break;
    }
    // Nothing of the kind can happen now: time passes instead, mostly briefly, at times past the bounds.
    static constexpr std::uint32_t spans[] = {20, 150, 600, 2100};
    Step wait;
    wait.Kind = StepKind::Time;
    wait.Ms = spans[c.Pick(4)];
    return wait;
}

} // namespace km::sequence
