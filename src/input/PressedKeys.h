#pragma once
// The presses the question path answered, so that each release gets the answer its press got, whatever
// macro the release would find by then: a layer or the program in front may have changed in between,
// and the program in front must never see a release without its press, nor a press without its release.
// A press that holds a layer is kept with the layer, which its release ends; the holds of one device
// stack, the newest one in force.
//
// The input thread's alone. One place for every key and mouse button of every device slot, made once:
// a note is never pushed out while its key is down, and a question never allocates.
#include <array>
#include <cstdint>
#include <vector>

#include "input/LayerState.h"
#include "input/RawInputDevices.h"
#include "platform/Types.h"

namespace km {

class TPressedKeys {
public:
    static constexpr int Slots = TLayerState::MaxDevices;
    // Virtual-key codes 0-255, then the mouse buttons by their virtual-key codes (1, 2, 4).
    static constexpr int Keys = 256 + 5;
    // Layer keys held down at once on one device; a further one is refused (its layer is not taken).
    static constexpr int HoldsPerSlot = 16;

    struct Press {
        bool Withheld = false;
        LayerId Held = BaseLayer; // the layer this press holds; the base layer: none
    };

    TPressedKeys() : notes_(static_cast<std::size_t>(Slots) * Keys, None) {}

    // The place of the key or mouse button of `e`; -1 for the wheel (no release), another event, or a
    // key code beyond the table.
    static int KeyOf(const TInputEvent& e);

    // Notes a press of `key` on `device`, whose layer slot is `slot`: withheld or passed. Once a press
    // passed, the program in front has seen the key go down, and the note stays "passed" until the
    // release whatever its repeats get. `held` (not the base layer) is the layer the press holds: it goes
    // on top of the device's holds. False when nothing could be noted (no slot).
    bool Note(int slot, DeviceHandle device, int key, bool withheld, LayerId held);
    // Whether a hold of `key` can be noted in `slot` (it holds already, or there is room).
    bool HoldRoom(int slot, int key) const;

    // Takes the note of the press that this release ends; false when there is none.
    bool Take(int slot, int key, Press& taken);
    // The layer of the newest hold of `slot` still down; the base layer when none.
    LayerId TopHold(int slot) const;

    // The slot whose notes were made for `device`; -1 when it has none.
    int SlotOfDevice(DeviceHandle device) const;
    // The device the notes of `slot` were made for (0: the slot has none).
    DeviceHandle DeviceOf(int slot) const { return Valid(slot) ? slots_[Index(slot)].Device : 0; }
    bool Empty() const { return noted_ == 0; }

    // Forgets every note of `slot`; calls `ended(layer)` for each layer its holds held, newest first.
    template <class Ended>
    void Clear(int slot, Ended&& ended) {
        if (!Valid(slot))
            return;
        SlotNotes& s = slots_[Index(slot)];
        while (s.HoldCount > 0)
            ended(s.Holds[--s.HoldCount].Layer);
        for (int key = 0; key < Keys && s.Count > 0; ++key)
            if (auto& note = At(slot, key); note != None) {
                note = None;
                --s.Count;
                --noted_;
            }
        s.Device = 0;
    }

private:
    enum : std::uint8_t { None = 0, Passed = 1, Withheld = 2 };
    struct Hold {
        std::uint16_t Key = 0;
        LayerId Layer = BaseLayer;
    };
    struct SlotNotes {
        DeviceHandle Device = 0;
        int Count = 0; // keys noted
        int HoldCount = 0;
        std::array<Hold, HoldsPerSlot> Holds{}; // oldest first
    };

    static bool Valid(int slot) { return slot >= 0 && slot < Slots; }
    static std::size_t Index(int slot) { return static_cast<std::size_t>(slot); }
    std::uint8_t& At(int slot, int key) { return notes_[Index(slot) * Keys + static_cast<std::size_t>(key)]; }
    // The place of `key` among the holds of `s`, or -1.
    static int FindHold(const SlotNotes& s, int key);
    static void RemoveHold(SlotNotes& s, int at);

    std::vector<std::uint8_t> notes_; // by slot, then key
    std::array<SlotNotes, Slots> slots_{};
    int noted_ = 0;
};

} // namespace km
