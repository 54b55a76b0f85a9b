#include "input/TriggerIndex.h"

#include <algorithm>
#include <cassert>
#include <tuple>
#include <utility>

#include "model/Macro.h"
#include "model/MacroScope.h"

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

void TProgramKey::Set(std::string_view name) {
    Length = static_cast<std::uint16_t>(std::min(name.size(), MaxLength));
    Hash = 14695981039346656037ull; // FNV-1a
    for (std::size_t i = 0; i < Length; ++i) {
        char c = name[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        Name[i] = c;
        Hash = (Hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
}

void TTriggerIndex::Build(const Items& items) {
    TLayerNames layers;
    Build(items, layers);
}

void TTriggerIndex::Build(const Items& items, TLayerNames& layers) {
    entries_.clear();
    programs_.clear();
    names_.clear();
    for (std::size_t p = 0; p < items.size(); ++p) {
        const TKeyboardMacro& x = *items[p];
        std::uint32_t triggers[2];
        const int n = MacroTriggers(x, triggers);
        if (n == 0)
            continue;
        Entry entry{x.Device->Handle,
                    0,
                    static_cast<std::int32_t>(p),
                    x.Id,
                    layers.Intern(x.Layer),
                    0,
                    0,
                    LayerCommandCode::None,
                    BaseLayer};
        entry.ProgramsBegin = static_cast<std::uint32_t>(programs_.size());
        for (const auto& name : ProgramNames(x.Programs)) {
            TProgramKey key;
            key.Set(name);
            programs_.push_back({key.Hash, static_cast<std::uint32_t>(names_.size()), key.Length});
            names_.append(key.View());
        }
        entry.ProgramsEnd = static_cast<std::uint32_t>(programs_.size());
        if (x.Action == ActionLAYER)
            if (const auto command = ParseLayerCommand(x.LayerCommand)) {
                entry.Command = command->Kind == LayerCommandKind::Hold     ? LayerCommandCode::Hold
                                : command->Kind == LayerCommandKind::Toggle ? LayerCommandCode::Toggle
                                                                            : LayerCommandCode::Switch;
                entry.CommandLayer = layers.Intern(command->Layer);
            }
        for (int i = 0; i < n; ++i) {
            entry.Trigger = triggers[i];
            entries_.push_back(entry);
        }
    }
    auto key = [](const Entry& a) { return std::tie(a.Handle, a.Trigger, a.Position); };
    std::sort(entries_.begin(), entries_.end(),
              [&](const Entry& a, const Entry& b) { return key(a) < key(b); });
    builtFor_ = items.size();
    built_ = true;
}

bool TTriggerIndex::ProgramListed(const Entry& entry, const TProgramKey& foreground) const {
    for (std::uint32_t i = entry.ProgramsBegin; i < entry.ProgramsEnd; ++i) {
        const ProgramRef& program = programs_[i];
        if (program.Hash == foreground.Hash &&
            std::string_view(names_).substr(program.NameBegin, program.NameLength) == foreground.View())
            return true;
    }
    return false;
}

std::uint32_t TTriggerIndex::PressKey(const TInputEvent& e) {
    const std::uint32_t trigger = EventTrigger(e);
    if (trigger == NoTrigger || trigger == MouseTrigger(MouseWheel, 0) ||
        trigger == MouseTrigger(MouseWheel, 1))
        return 0;
    return trigger | 1u; // never 0: the direction bit is set for both halves
}

bool TTriggerIndex::IsPress(const TInputEvent& e) {
    const std::uint32_t trigger = EventTrigger(e);
    return trigger != NoTrigger && (trigger & 1u) == 0;
}

int TTriggerIndex::FirstMatchByWalk(const Items& items, const TInputEvent& e) {
    for (std::size_t p = 0; p < items.size(); ++p)
        if (EventMatchesMacro(e, *items[p]))
            return static_cast<int>(p);
    return -1;
}

TTriggerIndex::Match TTriggerIndex::Find(const TInputEvent& e, LayerId active,
                                         const TProgramKey* foreground) const {
    const std::uint32_t trigger = EventTrigger(e);
    if (trigger == NoTrigger)
        return {};
    auto first = std::lower_bound(entries_.begin(), entries_.end(), std::pair(e.Device, trigger),
                                  [](const Entry& a, const std::pair<DeviceHandle, std::uint32_t>& k) {
                                      return std::pair(a.Handle, a.Trigger) < k;
                                  });
    // One pass in list order: the first item of the active layer wins at once; the first of the base
    // layer is kept in case the active layer has none.
    const Entry* base = nullptr;
    for (auto it = first; it != entries_.end() && it->Handle == e.Device && it->Trigger == trigger; ++it) {
        if (it->Layer == active) {
            if (InScope(*it, foreground))
                return {it->Position, it->Id, it->Command, it->CommandLayer};
        } else if (!base && it->Layer == BaseLayer && InScope(*it, foreground)) {
            base = &*it;
        }
    }
    if (base)
        return {base->Position, base->Id, base->Command, base->CommandLayer};
    return {};
}

int TTriggerIndex::FirstMatch(const Items& items, const TInputEvent& e) const {
    if (!built_ || items.size() != builtFor_)
        return FirstMatchByWalk(items, e);
    // The first item under the key, whatever its layer and programs: the walk's answer.
    Match match;
    if (const std::uint32_t trigger = EventTrigger(e); trigger != NoTrigger) {
        auto it = std::lower_bound(entries_.begin(), entries_.end(), std::pair(e.Device, trigger),
                                   [](const Entry& a, const std::pair<DeviceHandle, std::uint32_t>& k) {
                                       return std::pair(a.Handle, a.Trigger) < k;
                                   });
        if (it != entries_.end() && it->Handle == e.Device && it->Trigger == trigger)
            match = {it->Position, it->Id, it->Command, it->CommandLayer};
    }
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
