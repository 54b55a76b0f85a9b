#include "input/TriggerIndex.h"

#include <algorithm>
#include <cassert>
#include <tuple>
#include <utility>

#include "model/Macro.h"

namespace km {

namespace {
// A trigger key packs the kind of input, the key code or mouse event, and the macro direction
// (0 down, 1 up): keyboard keys below MouseSpace, mouse events above it.
constexpr std::uint32_t MouseSpace = 1u << 20;
constexpr std::uint32_t NoTrigger = 0xFFFFFFFFu;

constexpr std::uint32_t KeyTrigger(std::uint32_t code, std::uint32_t direction) {
    return (code << 1) | direction;
}
constexpr std::uint32_t MouseTrigger(std::uint32_t mouseEvent, std::uint32_t direction) {
    return MouseSpace | (mouseEvent << 1) | direction;
}

// The macro direction that an event's down flag stands for; NoTrigger for a flag that is neither.
std::uint32_t DirectionOf(std::uint8_t down) {
    return down == 1 ? 0 : down == 0 ? 1 : NoTrigger;
}

struct MouseMessageTrigger {
    std::uint16_t Msg;
    std::uint8_t MouseEvent;
    std::uint8_t Direction;
};
const MouseMessageTrigger MouseButtonTriggers[] = {
    {msg::LButtonDown, MouseLeft, 0}, {msg::LButtonUp, MouseLeft, 1},     {msg::RButtonDown, MouseRight, 0},
    {msg::RButtonUp, MouseRight, 1},  {msg::MButtonDown, MouseMiddle, 0}, {msg::MButtonUp, MouseMiddle, 1},
};

std::uint32_t EventTrigger(const TInputEvent& e) {
    if (e.Device == 0)
        return NoTrigger;
    const std::uint32_t direction = DirectionOf(e.Down);
    if (e.Kind == EventKindKeyboard)
        return direction == NoTrigger ? NoTrigger : KeyTrigger(e.Code, direction);
    if (e.Kind != EventKindMouse)
        return NoTrigger;
    if (e.Msg == msg::MouseWheel)
        return direction == NoTrigger ? NoTrigger : MouseTrigger(MouseWheel, direction);
    for (const auto& t : MouseButtonTriggers)
        if (t.Msg == e.Msg)
            return MouseTrigger(t.MouseEvent, t.Direction);
    return NoTrigger;
}

// The keys under which raw events can find `x`: at most one keyboard and one mouse key.
int MacroTriggers(const TKeyboardMacro& x, std::uint32_t (&out)[2]) {
    if (!x.Device || x.Device->Handle == 0 || x.Direction > 1)
        return 0;
    int n = 0;
    if (x.KeyCode >= 0 && x.KeyCode <= 0xFFFF)
        out[n++] = KeyTrigger(static_cast<std::uint32_t>(x.KeyCode), x.Direction);
    if (x.MouseEvent >= MouseWheel && x.MouseEvent <= MouseRight)
        out[n++] = MouseTrigger(x.MouseEvent, x.Direction);
    return n;
}

bool DirectionsAgree(std::uint8_t direction, std::uint8_t down) {
    return (direction == 0 && down == 1) || (direction == 1 && down == 0);
}
} // namespace

bool EventMatchesMacro(const TInputEvent& e, const TKeyboardMacro& x) {
    if (!x.Device || x.Device->Handle != e.Device || e.Device == 0)
        return false;
    if (e.Kind == EventKindKeyboard)
        return static_cast<std::int32_t>(e.Code) == x.KeyCode && DirectionsAgree(x.Direction, e.Down);
    if (e.Kind != EventKindMouse)
        return false;
    if (e.Msg == msg::MouseWheel)
        return x.MouseEvent == MouseWheel && DirectionsAgree(x.Direction, e.Down);
    for (const auto& t : MouseButtonTriggers)
        if (t.Msg == e.Msg)
            return x.MouseEvent == t.MouseEvent && x.Direction == t.Direction;
    return false;
}

void TTriggerIndex::Build(const Items& items) {
    entries_.clear();
    for (std::size_t p = 0; p < items.size(); ++p) {
        std::uint32_t triggers[2];
        const int n = MacroTriggers(*items[p], triggers);
        for (int i = 0; i < n; ++i)
            entries_.push_back(
                {items[p]->Device->Handle, triggers[i], static_cast<std::int32_t>(p), items[p]->Id});
    }
    auto key = [](const Entry& a) { return std::tie(a.Handle, a.Trigger, a.Position); };
    std::sort(entries_.begin(), entries_.end(),
              [&](const Entry& a, const Entry& b) { return key(a) < key(b); });
    // Only the first item in list order answers for a key.
    auto last = std::unique(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        return a.Handle == b.Handle && a.Trigger == b.Trigger;
    });
    entries_.erase(last, entries_.end());
    builtFor_ = items.size();
    built_ = true;
}

int TTriggerIndex::FirstMatchByWalk(const Items& items, const TInputEvent& e) {
    for (std::size_t p = 0; p < items.size(); ++p)
        if (EventMatchesMacro(e, *items[p]))
            return static_cast<int>(p);
    return -1;
}

TTriggerIndex::Match TTriggerIndex::Find(const TInputEvent& e) const {
    const std::uint32_t trigger = EventTrigger(e);
    if (trigger == NoTrigger)
        return {};
    auto it = std::lower_bound(entries_.begin(), entries_.end(), std::pair(e.Device, trigger),
                               [](const Entry& a, const std::pair<DeviceHandle, std::uint32_t>& k) {
                                   return std::pair(a.Handle, a.Trigger) < k;
                               });
    if (it == entries_.end() || it->Handle != e.Device || it->Trigger != trigger)
        return {};
    return {it->Position, it->Id};
}

int TTriggerIndex::FirstMatch(const Items& items, const TInputEvent& e) const {
    if (!built_ || items.size() != builtFor_)
        return FirstMatchByWalk(items, e);
    const Match match = Find(e);
    if (match.Position >= 0) {
        const auto& item = items[static_cast<std::size_t>(match.Position)];
        // A record replaced or re-triggered since the build: the walk knows better.
        if (item->Id != match.Id || !EventMatchesMacro(e, *item))
            return FirstMatchByWalk(items, e);
    }
    assert(match.Position == FirstMatchByWalk(items, e) &&
           "trigger index used without a rebuild after a change");
    return match.Position;
}

} // namespace km
