#pragma once
// A look-up of triggers by (device handle, key or mouse event, direction), so that a hook question
// costs a binary search instead of a walk over every macro and probe.
#include <cstdint>
#include <memory>
#include <vector>

#include "input/RawInputDevices.h"

namespace km {

class TKeyboardMacro;

// True when the raw event `e` is the trigger of the macro or probe `x`: same device handle, and the
// key code and direction, or the mouse event and direction, agree. Game-button macros (no raw handle)
// never match, and neither does an event of no device (handle 0, Keymesh's own injected input).
bool EventMatchesMacro(const TInputEvent& e, const TKeyboardMacro& x);

// The first item, in list order, that each trigger key selects. Items are referred to by position and
// checked by Id on use, so a list changed behind the index's back cannot make it hand out a wrong or
// freed record; it can only miss, which is why the owner rebuilds it after every change of the list
// or of a trigger.
class TTriggerIndex {
public:
    using Items = std::vector<std::unique_ptr<TKeyboardMacro>>;

    struct Match {
        std::int32_t Position = -1; // -1: no item matches
        std::int32_t Id = 0;
    };

    void Build(const Items& items);
    // The first item that `e` matches, as the list was when the index was built: the index alone
    // answers, so it can serve a thread that must not touch the list itself.
    Match Find(const TInputEvent& e) const;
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
    };
    std::vector<Entry> entries_; // sorted by (Handle, Trigger); one entry per key, the first item's
    std::size_t builtFor_ = 0;
    bool built_ = false;
};

} // namespace km
