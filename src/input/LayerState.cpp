/*
 * Numbers layer names in the order they are first interned, gives each device identity a slot that
 * is never freed, and changes a slot's active layer only by compare-and-swap, so either thread can
 * change it without a lock. Names and slot owners are searched linearly.
 */
#include "input/LayerState.h"

#include "base/StringUtils.h"

namespace km {

LayerId TLayerNames::Intern(std::string_view name) {
    LayerId id = BaseLayer;
    // The constructor puts the empty name at index 0, so a blank or empty name is found here as
    // BaseLayer. Otherwise the trimmed name is appended: Intern("  Nav ") stores "Nav" as 1, and
    // Find("nav") then returns 1.
    if (Find(name, id))
        return id;
    names_.push_back(Trim(name));
    return static_cast<LayerId>(names_.size() - 1);
}

bool TLayerNames::Find(std::string_view name, LayerId& id) const {
    const std::string trimmed = Trim(name);
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (SameText(names_[i], trimmed)) {
            id = static_cast<LayerId>(i);
            return true;
        }
    return false;
}

const std::string& TLayerNames::Name(LayerId id) const {
    // An unknown number falls back to index 0, which the constructor guarantees exists.
    return id < names_.size() ? names_[id] : names_[BaseLayer];
}

int TLayerState::SlotOf(std::string_view systemId) {
    if (const int slot = FindSlot(systemId); slot >= 0)
        return slot;
    // Slots are never released, so once 64 identities have slots, a further new identity gets -1.
    if (slotOwners_.size() >= static_cast<std::size_t>(MaxDevices))
        return -1;
    slotOwners_.emplace_back(systemId);
    return static_cast<int>(slotOwners_.size() - 1);
}

int TLayerState::FindSlot(std::string_view systemId) const {
    for (std::size_t i = 0; i < slotOwners_.size(); ++i)
        if (slotOwners_[i] == systemId)
            return static_cast<int>(i);
    return -1;
}

LayerId TLayerState::Toggle(int slot, LayerId layer) {
    if (!Valid(slot))
        return BaseLayer;
    auto& active = active_[static_cast<std::size_t>(slot)];
    LayerId current = active.load(std::memory_order_acquire);
    // On failure compare_exchange_weak reloads `current`, so the choice between `layer` and the
    // base layer is made again against the newest value. The weak form may also fail spuriously,
    // which the loop absorbs. With active 3, Toggle(3) gives 0; with active 0, it gives 3.
    while (!active.compare_exchange_weak(current, current == layer ? BaseLayer : layer,
                                         std::memory_order_acq_rel, std::memory_order_acquire)) {
    }
    return current == layer ? BaseLayer : layer;
}

LayerId TLayerState::End(int slot, LayerId layer, LayerId back) {
    if (!Valid(slot))
        return BaseLayer;
    LayerId expected = layer;
    // The swap happens only if `layer` is still active. On failure `expected` holds the layer
    // actually active, and that is returned. End(slot, 2, 1) with active 2 gives 1; with active 5
    // it gives 5.
    active_[static_cast<std::size_t>(slot)].compare_exchange_strong(expected, back, std::memory_order_acq_rel,
                                                                    std::memory_order_acquire);
    return expected == layer ? back : expected;
}

} // namespace km
