#pragma once
// A reference model of the input path for the sequence test (input_sequence.h): what the program in
// front must see of each key, which macro must fire, and which layer each device is in. It knows
// nothing of how the question path keeps its state (pending events, notes, snapshots); it is written
// from what a user expects, small enough to be checked by reading:
// - a press is withheld when its device has a macro for it in the layer in force and the program in
//   front (the active layer's macro first, then the base layer's); a "down" macro fires then;
// - a release gets the answer its press got, so the program in front sees presses and releases pair up;
// - holds stack per device: the last one held is in force, and releasing it returns to the one still
//   held; a hold ends with its key's release as Raw Input reports it, and with its device's removal.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace km::sequence {

enum DeviceNo : int { Kbd, Pad, Pad2, DeviceCount };
inline constexpr const char* DeviceNames[DeviceCount] = {"Kbd", "Pad", "Pad2"};

struct KeyDef {
    std::uint16_t Vk;
    const char* Name;
};
inline constexpr KeyDef Keys[] = {{'A', "A"}, {'B', "B"},   {'K', "K"},   {'X', "X"},   {'H', "H"},
                                  {'G', "G"}, {0x72, "F3"}, {0x73, "F4"}, {0x74, "F5"}, {'Z', "Z"}};
inline constexpr int KeyCount = static_cast<int>(sizeof Keys / sizeof Keys[0]);
enum KeyNo : int { KeyA, KeyB, KeyK, KeyX, KeyH, KeyG, KeyF3, KeyF4, KeyF5, KeyZ };

// Layer 0 is the base layer.
inline constexpr const char* LayerNames[] = {"", "Fn", "Nav"};
enum LayerNo : int { Base, Fn, Nav };
inline std::string LayerText(int layer) {
    return layer == Base ? "base" : LayerNames[layer];
}

// The program in front: its path as the system names it, and its file name as a program list names it.
struct ProgramDef {
    const char* Path;
    const char* Name;
};
inline constexpr ProgramDef Programs[] = {
    {"", "nothing"}, {"C:\\Windows\\notepad.exe", "notepad.exe"}, {"C:\\Sim\\FSX.EXE", "fsx.exe"}};
inline constexpr int ProgramCount = 3;
enum ProgramNo : int { NoProgram, Notepad, Fsx };

enum class Command : std::uint8_t { None, Hold, Toggle, Switch };

struct MacroDef {
    const char* Name;
    int Device;
    int Key;
    bool Up;     // fires on the release
    int Layer;   // the layer it belongs to
    int Program; // the one program it is limited to; NoProgram: every program
    Command Does = Command::None;
    int CommandLayer = Base;
};

// The macros of the sequence test, in list order. Kbd has none: it is the main keyboard, whose keys
// always reach the program in front. The pairs that matter: K on Pad only in Fn, with F3 `toggle:Fn`
// and H `hold:Fn` (a roll-over over a layer change); B's "up" macro in Fn (its press withheld by a
// probe); X only in fsx.exe; two holds on Pad; K on Pad2 with both directions (no probe).
inline const std::vector<MacroDef>& Macros() {
    static const std::vector<MacroDef> macros = {
        {"PadA", Pad, KeyA, false, Base, NoProgram},
        {"PadNavA", Pad, KeyA, false, Nav, NoProgram},
        {"PadFnK", Pad, KeyK, false, Fn, NoProgram},
        {"PadFnUpB", Pad, KeyB, true, Fn, NoProgram},
        {"PadFsxX", Pad, KeyX, false, Base, Fsx},
        {"PadHoldFn", Pad, KeyH, false, Base, NoProgram, Command::Hold, Fn},
        {"PadHoldNav", Pad, KeyG, false, Base, NoProgram, Command::Hold, Nav},
        {"PadToggleFn", Pad, KeyF3, false, Base, NoProgram, Command::Toggle, Fn},
        {"PadSwitchNav", Pad, KeyF4, false, Base, NoProgram, Command::Switch, Nav},
        {"PadSwitchBase", Pad, KeyF5, false, Base, NoProgram, Command::Switch, Base},
        {"Pad2K", Pad2, KeyK, false, Base, NoProgram},
        {"Pad2UpK", Pad2, KeyK, true, Base, NoProgram},
        {"Pad2FnFsxA", Pad2, KeyA, false, Fn, Fsx},
        {"Pad2HoldFn", Pad2, KeyH, false, Base, NoProgram, Command::Hold, Fn},
        {"Pad2ToggleFn", Pad2, KeyF3, false, Base, NoProgram, Command::Toggle, Fn},
    };
    return macros;
}

// Whether the hooks ask about the key at all: some macro uses it.
inline bool KeyAsked(int key) {
    for (const auto& m : Macros())
        if (m.Key == key)
            return true;
    return false;
}

// The macro in force for a transition: the first in list order of the active layer that applies in the
// program in front, else the first such of the base layer; -1 for none.
inline int InForce(int device, int key, bool up, int layer, int program) {
    const auto& macros = Macros();
    for (const int in : {layer, static_cast<int>(Base)}) {
        for (std::size_t i = 0; i < macros.size(); ++i) {
            const MacroDef& m = macros[i];
            if (m.Device == device && m.Key == key && m.Up == up && m.Layer == in &&
                (m.Program == NoProgram || m.Program == program))
                return static_cast<int>(i);
        }
        if (in == Base)
            break;
    }
    return -1;
}

// What the program in front has seen of a key: pressed, released, or unknown after input that no
// question was asked about (it went to a program that does not ask, or the device was pulled out).
enum class Seen : std::uint8_t { Up, Down, Unknown };

struct KeyState {
    bool Down = false; // physically
    Seen Front = Seen::Up;
    bool Withheld = false; // the answer its press got
    int PressMacro = -1;   // the "down" macro in force at its press
    int PressUpMacro = -1; // the "up" macro in force at its press
};

struct DeviceState {
    bool Present = true;
    std::array<KeyState, KeyCount> Keys{};
    int LastPressed = -1; // the key that auto-repeats: the last pressed, while it is down
    // The layer chosen by toggle and switch keys, and the holds (key, layer) in the order pressed.
    int Chosen = Base;
    bool ChosenKnown = true; // false after a toggle or switch during a hold, until the holds end
    std::vector<std::pair<int, int>> Holds;
    // Besides the predicted layer, the base layer is accepted once after the last hold ends: whether
    // the end of a hold returns to the layer chosen before it or to the base layer is left open.
    bool BaseAlsoAccepted = false;

    // The layer the keys are resolved in; -1 while unknown.
    int Active() const {
        if (!Holds.empty())
            return ChosenKnown ? Holds.back().second : -1;
        return ChosenKnown ? Chosen : -1;
    }
    int DownCount() const {
        int n = 0;
        for (const auto& k : Keys)
            n += k.Down ? 1 : 0;
        return n;
    }
    // A hold ends: with its key's release, or all of them with the device's removal.
    void EndHold(int key) {
        for (auto it = Holds.begin(); it != Holds.end(); ++it)
            if (it->first == key) {
                Holds.erase(it);
                BaseAlsoAccepted = Holds.empty();
                return;
            }
    }
    void EndAllHolds() {
        BaseAlsoAccepted = !Holds.empty();
        Holds.clear();
    }
    // The effect of a layer macro that fired for `key`.
    void Apply(const MacroDef& m, int key) {
        switch (m.Does) {
        case Command::None:
            return;
        case Command::Hold:
            for (const auto& h : Holds)
                if (h.first == key)
                    return; // its auto-repeat
            Holds.emplace_back(key, m.CommandLayer);
            return;
        case Command::Toggle:
        case Command::Switch:
            if (!Holds.empty() || !ChosenKnown) {
                ChosenKnown = false; // how a latched layer and a hold combine is left open
                return;
            }
            if (m.Does == Command::Switch)
                Chosen = m.CommandLayer;
            else
                Chosen = Chosen == m.CommandLayer ? Base : m.CommandLayer;
            return;
        }
    }
};

struct TModel {
    std::array<DeviceState, DeviceCount> Devices{};
    int Front = NoProgram;
};

} // namespace km::sequence
