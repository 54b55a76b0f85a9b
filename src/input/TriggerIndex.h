#pragma once
// A look-up of triggers by (device handle, key or mouse event, direction), so that a hook question
// costs a binary search instead of a walk over every macro and probe.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "input/LayerState.h"
#include "input/ProgramNames.h"
#include "input/RawInputDevices.h"
#include "model/MacroScope.h"

namespace km {

class TKeyboardMacro;

// True when the raw event `e` is the trigger of the macro or probe `x`: same device handle, and the
// key code and direction, or the mouse event and direction, agree. Game-button macros (no raw handle)
// never match, and neither does an event of no device (handle 0, Keymesh's own injected input).
bool EventMatchesMacro(const TInputEvent& e, const TKeyboardMacro& x);

// Every item under each trigger key, in list order, with the layer and programs in which it applies. One
// rule (Find) decides which of them is in force, for keys and mouse buttons on the input thread and for
// game buttons on the main thread alike.
// Items are referred to by position and checked by Id on use, so a list changed behind the index's back
// cannot make it hand out a wrong or freed record; it can only miss, which is why the owner rebuilds it
// after every change of the list or of a trigger.
class TTriggerIndex {
public:
    using Items = std::vector<std::unique_ptr<TKeyboardMacro>>;

    // An event's trigger key: the kind of input, the key code or mouse event, and the direction.
    using TriggerKey = std::uint32_t;
    static constexpr TriggerKey NoTrigger = 0xFFFFFFFFu;

    struct Match {
        std::int32_t Position = -1; // -1: no item matches
        std::int32_t Id = 0;
        LayerCommandKind Command = LayerCommandKind::None;
        LayerId CommandLayer = BaseLayer;
    };

    // Which triggers an index holds: those of raw input (keys, mouse buttons, the wheel), found by the
    // device's raw handle, or the game buttons, found by the game device's record (GameDevice).
    enum class Inputs : std::uint8_t { Raw, GameButtons };

    // Layer names are numbered through `layers`, which must be the table that numbers the active layers,
    // and program names through `programs`, whose copy the question path finds the program in front in.
    void Build(const Items& items, TLayerNames& layers, TProgramNames& programs, Inputs inputs = Inputs::Raw);
    // With numbers of its own: for an index asked only about the base layer and no program.
    void Build(const Items& items);
    // The trigger key of `e`; NoTrigger for an event that triggers nothing (no device, a mouse move).
    static TriggerKey TriggerOf(const TInputEvent& e);
    // A game button's trigger key (0-based button, macro direction 0 down, 1 up), and the device
    // "handle" under which an index of game buttons finds the buttons of `device`.
    static TriggerKey GameButtonTrigger(int button, std::uint8_t direction);
    static DeviceHandle GameDevice(const THIDKeyboard& device) {
        return reinterpret_cast<DeviceHandle>(&device);
    }
    // The item in force for the trigger `trigger` of `device` as the list was when the index was built:
    // the first, in list order, of the `active` layer whose programs include `foreground`, else the
    // first such of the base layer. An item with a program list never applies while the program in front
    // is NoProgram. The index alone answers, so it can serve a thread that must not touch the list
    // itself; it allocates nothing.
    Match Find(DeviceHandle device, TriggerKey trigger, LayerId active, ProgramId foreground) const;
    // The base layer, with no program known to be in front.
    Match Find(const TInputEvent& e) const { return Find(e.Device, TriggerOf(e), BaseLayer, NoProgram); }
    // The trigger key without its direction, for pairing a release with its press; 0 for a trigger that
    // has no release to pair (the wheel) or for NoTrigger.
    static std::uint32_t PressKey(TriggerKey trigger);
    // Whether the trigger is a press (key or button down).
    static bool IsPress(TriggerKey trigger) { return trigger != NoTrigger && (trigger & 1u) == 0; }
    // Position of the first item that `e` matches, or -1. Falls back to the walk over `items` when the
    // list no longer has the size the index was built for.
    int FirstMatch(const Items& items, const TInputEvent& e) const;
    // The same answer by walking the list; the reference for the index.
    static int FirstMatchByWalk(const Items& items, const TInputEvent& e);

private:
    // One item under one trigger key.
    struct Entry {
        std::int32_t Position;
        std::int32_t Id;
        LayerId Layer;
        std::uint32_t ProgramsBegin, ProgramsEnd; // into programs_; equal: every program
        LayerCommandKind Command;
        LayerId CommandLayer;
    };
    // A trigger key of a device and its items, entries_[Begin, End) in list order.
    struct Key {
        DeviceHandle Handle;
        TriggerKey Trigger;
        std::uint32_t Begin, End;
    };
    const Key* FindKey(DeviceHandle device, TriggerKey trigger) const;
    static std::size_t Spread(DeviceHandle device, TriggerKey trigger) {
        return static_cast<std::size_t>((static_cast<std::uint64_t>(device) * 0x9E3779B97F4A7C15ull) ^
                                        (static_cast<std::uint64_t>(trigger) * 0xC2B2AE3D27D4EB4Full)) >>
               7;
    }
    // An item without a program list applies everywhere, without a look at the program in front.
    bool InScope(const Entry& entry, ProgramId foreground) const {
        if (entry.ProgramsBegin == entry.ProgramsEnd)
            return true;
        if (foreground == NoProgram)
            return false;
        for (std::uint32_t i = entry.ProgramsBegin; i < entry.ProgramsEnd; ++i)
            if (programs_[i] == foreground)
                return true;
        return false;
    }
    static Match MatchOf(const Entry& entry) {
        return {entry.Position, entry.Id, entry.Command, entry.CommandLayer};
    }

    // An open-addressing table of keys_ (position + 1; 0: free), a power of two at most half full, so
    // that a question finds its trigger with one or two probes instead of a search.
    std::vector<std::uint32_t> table_;
    std::vector<Key> keys_;           // sorted by (Handle, Trigger)
    std::vector<Entry> entries_;      // grouped by key
    std::vector<ProgramId> programs_; // the items' program lists, one after the other
    std::size_t builtFor_ = 0;
    bool built_ = false;
};

} // namespace km
