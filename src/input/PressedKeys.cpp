/*
 * Records presses per slot and key, and keeps each slot's layer holds as an oldest-first stack.
 * Note records a press and pushes its hold. Take clears the note at the release and returns the
 * answer and the hold. TopHold gives the layer to fall back to. A running total lets Empty and
 * SlotOfDevice answer at once when nothing is down.
 */
#include "input/PressedKeys.h"

#include "platform/HookProtocol.h"

namespace km {

int TPressedKeys::KeyOf(const TInputEvent& e) {
    if (e.Kind == EventKindKeyboard)
        return e.Code < 256 ? e.Code : -1;
    if (e.Kind != EventKindMouse)
        return -1;
    // Buttons land after the 256 key codes. Button 0 gives -1, as there is no release to pair with
    // it.
    const unsigned button = hook::MouseQuestionOf(e.Msg).Button; // 0 for the wheel
    return button == 0 ? -1 : static_cast<int>(256 + button);
}

int TPressedKeys::FindHold(const SlotNotes& s, int key) {
    for (int i = 0; i < s.HoldCount; ++i)
        if (s.Holds[static_cast<std::size_t>(i)].Key == key)
            return i;
    return -1;
}

// Shifts the later holds down one, so the stack stays oldest first and its last entry is still the
// newest.
void TPressedKeys::RemoveHold(SlotNotes& s, int at) {
    for (int i = at; i + 1 < s.HoldCount; ++i)
        s.Holds[static_cast<std::size_t>(i)] = s.Holds[static_cast<std::size_t>(i + 1)];
    --s.HoldCount;
}

bool TPressedKeys::HoldRoom(int slot, int key) const {
    if (!Valid(slot) || key < 0 || key >= Keys)
        return false;
    const SlotNotes& s = slots_[Index(slot)];
    // A key that already holds may hold again when the stack is full, because it replaces its own
    // entry.
    return s.HoldCount < HoldsPerSlot || FindHold(s, key) >= 0;
}

bool TPressedKeys::Note(int slot, DeviceHandle device, int key, bool withheld, LayerId held) {
    if (!Valid(slot) || key < 0 || key >= Keys)
        return false;
    SlotNotes& s = slots_[Index(slot)];
    std::uint8_t& note = At(slot, key);
    // Only the first press counts. A repeat can only turn Withheld into Passed, never back:
    // withheld then passed gives Passed, while passed then withheld stays Passed.
    if (note == None) {
        ++s.Count;
        ++noted_;
        note = withheld ? Withheld : Passed;
    } else if (!withheld) {
        note = Passed;
    }
    s.Device = device;
    // Room is checked after the note is made, so a refused hold still leaves the press noted for
    // its release.
    if (held != BaseLayer && HoldRoom(slot, key)) {
        // A repeat of a hold key takes its layer again: it is the newest hold now.
        if (const int at = FindHold(s, key); at >= 0)
            RemoveHold(s, at);
        s.Holds[static_cast<std::size_t>(s.HoldCount++)] = {static_cast<std::uint16_t>(key), held};
    }
    return true;
}

bool TPressedKeys::Take(int slot, int key, Press& taken) {
    if (!Valid(slot) || key < 0 || key >= Keys)
        return false;
    std::uint8_t& note = At(slot, key);
    if (note == None)
        return false;
    SlotNotes& s = slots_[Index(slot)];
    taken = Press{note == Withheld, BaseLayer};
    if (const int at = FindHold(s, key); at >= 0) {
        taken.Held = s.Holds[static_cast<std::size_t>(at)].Layer;
        RemoveHold(s, at);
    }
    note = None;
    --noted_;
    // The device is cleared only with the slot's last note, after which SlotOfDevice no longer
    // finds it.
    if (--s.Count == 0)
        s.Device = 0;
    return true;
}

LayerId TPressedKeys::TopHold(int slot) const {
    if (!Valid(slot))
        return BaseLayer;
    const SlotNotes& s = slots_[Index(slot)];
    return s.HoldCount > 0 ? s.Holds[static_cast<std::size_t>(s.HoldCount - 1)].Layer : BaseLayer;
}

int TPressedKeys::SlotOfDevice(DeviceHandle device) const {
    if (noted_ == 0 || device == 0)
        return -1;
    for (int slot = 0; slot < Slots; ++slot)
        if (slots_[Index(slot)].Device == device)
            return slot;
    return -1;
}

} // namespace km
