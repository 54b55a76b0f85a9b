#pragma once
// The presses the question path withheld, so that their releases are withheld too, whatever macro the
// release would find by then: a layer or the program in front may have changed in between, and the
// program in front must never see a release without its press. A press that holds a layer is kept
// with the layer, which its release ends.
//
// The input thread's alone; a fixed table, so that a question never allocates.
#include <array>
#include <cstdint>

#include "input/LayerState.h"
#include "platform/Types.h"

namespace km {

class TPressedKeys {
public:
    static constexpr std::size_t Capacity = 32;

    struct Press {
        DeviceHandle Device = 0;
        std::uint32_t Key = 0;    // TTriggerIndex::PressKey; 0: a free place
        int Slot = -1;            // the device's layer slot
        LayerId Held = BaseLayer; // the layer this press holds; the base layer: none
    };

    // Notes a withheld press (a repeated press of a noted key keeps the first note, unless it holds
    // a layer now). With every place taken, the oldest note gives way.
    void Note(DeviceHandle device, std::uint32_t key, int slot, LayerId held) {
        if (key == 0)
            return;
        for (auto& p : presses_)
            if (p.Key == key && p.Device == device) {
                if (held != BaseLayer) {
                    p.Held = held;
                    p.Slot = slot;
                }
                return;
            }
        presses_[next_] = {device, key, slot, held};
        next_ = (next_ + 1) % Capacity;
    }

    // Takes the note of the press that this release ends; false when its press was not withheld.
    bool Take(DeviceHandle device, std::uint32_t key, Press& taken) {
        if (key == 0)
            return false;
        for (auto& p : presses_)
            if (p.Key == key && p.Device == device) {
                taken = p;
                p = Press{};
                return true;
            }
        return false;
    }

private:
    std::array<Press, Capacity> presses_{};
    std::size_t next_ = 0;
};

} // namespace km
