#pragma once
// A look-up of triggers by (device handle, key or mouse event, direction), so that a hook question
// costs a binary search instead of a walk over every macro and probe.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "input/LayerState.h"
#include "input/RawInputDevices.h"

namespace km {

class TKeyboardMacro;

// True when the raw event `e` is the trigger of the macro or probe `x`: same device handle, and the
// key code and direction, or the mouse event and direction, agree. Game-button macros (no raw handle)
// never match, and neither does an event of no device (handle 0, Keymesh's own injected input).
bool EventMatchesMacro(const TInputEvent& e, const TKeyboardMacro& x);

// A program's executable file name in ASCII lower case, with a hash that settles most comparisons.
// Fixed size, so that the input thread keeps the program in front without allocating.
struct TProgramKey {
    static constexpr std::size_t MaxLength = 260;
    std::uint64_t Hash = 0;
    std::uint16_t Length = 0;
    char Name[MaxLength] = {};

    // A longer name is cut; an empty one is no program.
    void Set(std::string_view name);
    bool Empty() const { return Length == 0; }
    std::string_view View() const { return {Name, Length}; }
    bool operator==(const TProgramKey& other) const { return Hash == other.Hash && View() == other.View(); }
};

// What a LAYER macro does to its device's active layer; None for every other macro.
enum class LayerCommandCode : std::uint8_t { None, Hold, Toggle, Switch };

// Every item under each trigger key, in list order, with the layer and programs in which it applies.
// Items are referred to by position and checked by Id on use, so a list changed behind the index's back
// cannot make it hand out a wrong or freed record; it can only miss, which is why the owner rebuilds it
// after every change of the list or of a trigger.
class TTriggerIndex {
public:
    using Items = std::vector<std::unique_ptr<TKeyboardMacro>>;

    struct Match {
        std::int32_t Position = -1; // -1: no item matches
        std::int32_t Id = 0;
        LayerCommandCode Command = LayerCommandCode::None;
        LayerId CommandLayer = BaseLayer;
    };

    // Layer names are numbered through `layers`, which must be the table that numbers the active layers.
    void Build(const Items& items, TLayerNames& layers);
    // With layer numbers of its own: for an index asked only about the base layer.
    void Build(const Items& items);
    // The item in force for `e` as the list was when the index was built: the first, in list order, of
    // the `active` layer whose programs include `foreground`, else the first such of the base layer.
    // An item with a program list never applies while no program is known to be in front. The index
    // alone answers, so it can serve a thread that must not touch the list itself; it allocates nothing.
    Match Find(const TInputEvent& e, LayerId active, const TProgramKey* foreground) const;
    // The base layer, with no program known to be in front.
    Match Find(const TInputEvent& e) const { return Find(e, BaseLayer, nullptr); }
    // The trigger key of an event without its direction, for pairing a release with its press; 0 for
    // an event that has no release to pair (the wheel) or is no trigger.
    static std::uint32_t PressKey(const TInputEvent& e);
    // Whether the event is a press (key or button down).
    static bool IsPress(const TInputEvent& e);
    // Position of the first item that `e` matches, or -1. Falls back to the walk over `items` when the
    // list no longer has the size the index was built for.
    int FirstMatch(const Items& items, const TInputEvent& e) const;
    // The same answer by walking the list; the reference for the index.
    static int FirstMatchByWalk(const Items& items, const TInputEvent& e);

private:
    struct Entry {
        DeviceHandle Handle;
        std::uint32_t Trigger;
        std::int32_t Position;
        std::int32_t Id;
        LayerId Layer;
        std::uint32_t ProgramsBegin, ProgramsEnd; // into programs_; equal: every program
        LayerCommandCode Command;
        LayerId CommandLayer;
    };
    // A program of an item's list: the name's hash settles the look-up, the name in the pool confirms
    // a hit. Small, so that a key's program lists share a few cache lines.
    struct ProgramRef {
        std::uint64_t Hash;
        std::uint32_t NameBegin, NameLength; // into names_
    };
    bool ProgramListed(const Entry& entry, const TProgramKey& foreground) const;
    // An item without a program list applies everywhere, without a look at the program in front.
    bool InScope(const Entry& entry, const TProgramKey* foreground) const {
        return entry.ProgramsBegin == entry.ProgramsEnd ||
               (foreground && !foreground->Empty() && ProgramListed(entry, *foreground));
    }

    std::vector<Entry> entries_; // sorted by (Handle, Trigger, Position)
    std::vector<ProgramRef> programs_;
    std::string names_; // every listed program's name, in lower case, one after the other
    std::size_t builtFor_ = 0;
    bool built_ = false;
};

} // namespace km
