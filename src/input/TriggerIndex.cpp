/*
 * Turns raw input events and macros into packed 32-bit trigger keys and indexes every macro under
 * its (device handle, trigger key) pair. Build gathers one record per macro trigger, sorts them,
 * groups them into keys_ with ranges into entries_, and then hashes the keys into table_. Find and
 * FirstMatch probe that table. Find then picks the item in force by layer and program in front.
 * FirstMatch checks the item it finds against the live list by Id and falls back to a walk over
 * the list whenever the two disagree.
 */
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
// Game buttons have a space of their own, which no raw event's trigger reaches.
constexpr std::uint32_t GameSpace = 1u << 21;
constexpr std::uint32_t NoTrigger = TTriggerIndex::NoTrigger;

// The direction sits in bit 0 under the code: key 65 gives 130 down and 131 up. A code of at most
// 0xFFFF stays below MouseSpace, so key and mouse triggers never collide.
constexpr std::uint32_t KeyTrigger(std::uint32_t code, std::uint32_t direction) {
    return (code << 1) | direction;
}
constexpr std::uint32_t MouseTrigger(std::uint32_t mouseEvent, std::uint32_t direction) {
    return MouseSpace | (mouseEvent << 1) | direction;
}

// The macro direction that an event's down flag stands for; NoTrigger for a flag that is neither.
std::uint32_t DirectionOf(std::uint8_t down) {
    // An event's Down flag and a macro's direction are inverse encodings: Down 1 is direction 0,
    // Down 0 is direction 1.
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
    // Handle 0 is what injected input carries after SourceDevice, so it never yields a trigger.
    if (e.Device == 0)
        return NoTrigger;
    const std::uint32_t direction = DirectionOf(e.Down);
    if (e.Kind == EventKindKeyboard)
        return direction == NoTrigger ? NoTrigger : KeyTrigger(e.Code, direction);
    if (e.Kind != EventKindMouse)
        return NoTrigger;
    if (e.Msg == msg::MouseWheel)
        return direction == NoTrigger ? NoTrigger : MouseTrigger(MouseWheel, direction);
    // Button messages carry their own direction in the table; only the wheel takes it from Down.
    for (const auto& t : MouseButtonTriggers)
        if (t.Msg == e.Msg)
            return MouseTrigger(t.MouseEvent, t.Direction);
    return NoTrigger;
}

// The keys under which raw events can find `x`: at most one keyboard and one mouse key.
int MacroTriggers(const TKeyboardMacro& x, std::uint32_t (&out)[2]) {
    // A macro with both a key code and a mouse event in range gets two keys, and items sharing one
    // entry then appear under each key.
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
    TLayerNames layers;
    TProgramNames programs;
    Build(items, layers, programs);
}

TTriggerIndex::TriggerKey TTriggerIndex::GameButtonTrigger(int button, std::uint8_t direction) {
    // The bound keeps button << 1 below 1 << 21, so the GameSpace bit marks every game key and
    // none overlaps a raw key.
    if (button < 0 || button >= static_cast<int>(MouseSpace) || direction > 1)
        return NoTrigger;
    return GameSpace | (static_cast<std::uint32_t>(button) << 1) | direction;
}

void TTriggerIndex::Build(const Items& items, TLayerNames& layers, TProgramNames& programs, Inputs inputs) {
    struct Item {
        DeviceHandle Handle;
        TriggerKey Trigger;
        Entry Data;
    };
    std::vector<Item> flat;
    programs_.clear();
    for (std::size_t p = 0; p < items.size(); ++p) {
        const TKeyboardMacro& x = *items[p];
        std::uint32_t triggers[2];
        int n = 0;
        DeviceHandle handle = 0;
        if (inputs == Inputs::Raw) {
            n = MacroTriggers(x, triggers);
            // The handle is read only when a trigger was found, which guarantees that x.Device is
            // non-null.
            handle = n > 0 ? x.Device->Handle : 0;
        } else if (x.Device && x.ButtonIndex >= 0) {
            triggers[0] = GameButtonTrigger(x.ButtonIndex, x.Direction);
            n = triggers[0] == NoTrigger ? 0 : 1;
            handle = GameDevice(*x.Device);
        }
        if (n == 0)
            continue;
        const TMacroScope& scope = x.Scope;
        Entry entry{static_cast<std::int32_t>(p), x.Id,     layers.Intern(scope.Layer()), 0, 0,
                    LayerCommandKind::None,       BaseLayer};
        // Each entry owns the slice programs_[ProgramsBegin, ProgramsEnd), which InScope scans.
        entry.ProgramsBegin = static_cast<std::uint32_t>(programs_.size());
        for (const auto& name : scope.Programs())
            if (const ProgramId id = programs.Intern(name); id != NoProgram)
                programs_.push_back(id);
        entry.ProgramsEnd = static_cast<std::uint32_t>(programs_.size());
        if (x.Action == ActionLAYER)
            if (const auto& command = scope.LayerCommand()) {
                entry.Command = command->Kind;
                entry.CommandLayer = layers.Intern(command->Layer);
            }
        for (int i = 0; i < n; ++i)
            flat.push_back({handle, triggers[i], entry});
    }
    // Position is the last sort key, so the entries under one key stay in list order; Find's
    // first-wins rule and FirstMatch's use of Begin depend on this.
    std::sort(flat.begin(), flat.end(), [](const Item& a, const Item& b) {
        return std::tie(a.Handle, a.Trigger, a.Data.Position) <
               std::tie(b.Handle, b.Trigger, b.Data.Position);
    });
    keys_.clear();
    entries_.clear();
    table_.clear();
    entries_.reserve(flat.size());
    for (const Item& item : flat) {
        // A new key starts at the current end of entries_ with an empty range, and each entry of
        // the same key widens End by one.
        if (keys_.empty() || keys_.back().Handle != item.Handle || keys_.back().Trigger != item.Trigger) {
            const auto at = static_cast<std::uint32_t>(entries_.size());
            keys_.push_back({item.Handle, item.Trigger, at, at});
        }
        entries_.push_back(item.Data);
        ++keys_.back().End;
    }
    // The smallest power of two that is at least 8 and at least twice the key count: 5 keys need
    // 10, so the table gets 16 slots. At most half full, it always has a free slot to end a probe.
    std::size_t size = 8;
    while (size < keys_.size() * 2)
        size *= 2;
    table_.assign(size, 0);
    for (std::size_t k = 0; k < keys_.size(); ++k) {
        // Linear probing, masked because the size is a power of two; k + 1 is stored so that 0 can
        // mark a free slot.
        std::size_t at = Spread(keys_[k].Handle, keys_[k].Trigger) & (size - 1);
        while (table_[at] != 0)
            at = (at + 1) & (size - 1);
        table_[at] = static_cast<std::uint32_t>(k + 1);
    }
    // FirstMatch compares this size with the list's to notice a list changed since the build.
    builtFor_ = items.size();
    built_ = true;
}

TTriggerIndex::TriggerKey TTriggerIndex::TriggerOf(const TInputEvent& e) {
    return EventTrigger(e);
}

std::uint32_t TTriggerIndex::PressKey(TriggerKey trigger) {
    // The wheel has no release to pair, so it maps to 0 like NoTrigger.
    if (trigger == NoTrigger || trigger == MouseTrigger(MouseWheel, 0) ||
        trigger == MouseTrigger(MouseWheel, 1))
        return 0;
    // Setting bit 0 maps both halves to one value: press 130 and release 131 both give 131.
    return trigger | 1u; // never 0: the direction bit is set for both halves
}

int TTriggerIndex::FirstMatchByWalk(const Items& items, const TInputEvent& e) {
    for (std::size_t p = 0; p < items.size(); ++p)
        if (EventMatchesMacro(e, *items[p]))
            return static_cast<int>(p);
    return -1;
}

const TTriggerIndex::Key* TTriggerIndex::FindKey(DeviceHandle device, TriggerKey trigger) const {
    // Before any Build the table is empty and the mask would underflow, so the lookup stops here.
    if (trigger == NoTrigger || table_.empty())
        return nullptr;
    const std::size_t mask = table_.size() - 1;
    // Because the table is never full, the probe reaches a free slot when the key is absent.
    for (std::size_t at = Spread(device, trigger) & mask; table_[at] != 0; at = (at + 1) & mask) {
        const Key& key = keys_[table_[at] - 1];
        if (key.Handle == device && key.Trigger == trigger)
            return &key;
    }
    return nullptr;
}

TTriggerIndex::Match TTriggerIndex::Find(DeviceHandle device, TriggerKey trigger, LayerId active,
                                         ProgramId foreground) const {
    const Key* key = FindKey(device, trigger);
    if (!key)
        return {};
    // One pass in list order: the first item of the active layer wins at once; the first of the base
    // layer is kept in case the active layer has none.
    const Entry* base = nullptr;
    // The scan stops at the first in-scope entry of the active layer; the base layer's first
    // in-scope entry is only remembered.
    for (std::uint32_t i = key->Begin; i < key->End; ++i) {
        const Entry& entry = entries_[i];
        if (entry.Layer == active) {
            if (InScope(entry, foreground))
                return MatchOf(entry);
        } else if (!base && entry.Layer == BaseLayer && InScope(entry, foreground)) {
            base = &entry;
        }
    }
    return base ? MatchOf(*base) : Match{};
}

int TTriggerIndex::FirstMatch(const Items& items, const TInputEvent& e) const {
    // Without a build, or with a list of another size, positions cannot be trusted and the walk
    // answers.
    if (!built_ || items.size() != builtFor_)
        return FirstMatchByWalk(items, e);
    // The first item under the key, whatever its layer and programs: the walk's answer.
    Match match;
    // Begin is the earliest item in list order under the key, which is the answer the walk gives
    // when layers and programs are ignored.
    if (const Key* key = FindKey(e.Device, EventTrigger(e)))
        match = MatchOf(entries_[key->Begin]);
    if (match.Position >= 0) {
        const auto& item = items[static_cast<std::size_t>(match.Position)];
        // A record replaced or re-triggered since the build: the walk knows better.
        if (item->Id != match.Id || !EventMatchesMacro(e, *item))
            return FirstMatchByWalk(items, e);
    }
    // The assert runs only in debug builds, where it checks the index against the walk.
    assert(match.Position == FirstMatchByWalk(items, e) &&
           "trigger index used without a rebuild after a change");
    return match.Position;
}

} // namespace km
