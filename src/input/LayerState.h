#pragma once
// The active layer of each device, and the layer names behind the numbers.
//
// Both threads change a device's active layer: the input thread when it resolves a layer key (the next
// key must already see the new layer, so it cannot wait for the main thread), the main thread for a
// script's SetLayer and a game button. The active layers are therefore the one piece of state the two
// share besides the snapshots: one atomic word per device slot, so neither ever waits or sees half a
// change. Everything else here (the names, the slots' owners) belongs to the main thread, which hands
// the input thread only numbers through its snapshots.
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace km {

using LayerId = std::uint32_t;
constexpr LayerId BaseLayer = 0;

// Main thread: layer names by number. Numbers are never reused, so one read from an older snapshot
// still names the same layer.
class TLayerNames {
public:
    TLayerNames() : names_{std::string()} {}
    // The number of `name` (without regard to ASCII case; blanks around it ignored), given a new one
    // when the name is new; the empty name is the base layer.
    LayerId Intern(std::string_view name);
    // The number of `name` when known, otherwise nothing.
    bool Find(std::string_view name, LayerId& id) const;
    // The name as first given; empty for the base layer and for an unknown number.
    const std::string& Name(LayerId id) const;

private:
    std::vector<std::string> names_;
};

class TLayerState {
public:
    static constexpr int MaxDevices = 64;

    // Main thread: the slot of the device with this system identity, given one on first use; -1 when
    // every slot is taken (that device then stays in its base layer).
    int SlotOf(std::string_view systemId);
    // Main thread: the slot already given to the device, or -1.
    int FindSlot(std::string_view systemId) const;

    // Either thread.
    LayerId Active(int slot) const {
        return Valid(slot) ? active_[static_cast<std::size_t>(slot)].load(std::memory_order_acquire)
                           : BaseLayer;
    }
    void SetActive(int slot, LayerId layer) {
        if (Valid(slot))
            active_[static_cast<std::size_t>(slot)].store(layer, std::memory_order_release);
    }
    // `layer` on, or back to the base layer when it is the active one. Returns the layer now active.
    LayerId Toggle(int slot, LayerId layer);
    // Back to `back` (by default the base layer) if `layer` is still the active one (the end of a held
    // layer key: a layer chosen meanwhile by other means stays; `back` is the layer another key still
    // holds). Returns the layer now active.
    LayerId End(int slot, LayerId layer, LayerId back = BaseLayer);

    TLayerNames Names; // main thread

private:
    static bool Valid(int slot) { return slot >= 0 && slot < MaxDevices; }
    std::array<std::atomic<LayerId>, MaxDevices> active_{};
    std::vector<std::string> slotOwners_; // main thread: system identity by slot
};

} // namespace km
