/*
 * Carries the input thread's results to the main thread without either side waiting. Shown events
 * go through a slot with at most one InputShown in flight, throttled to ShownIntervalMs. A scan
 * notes the held keys before it publishes its mode, and the input thread clears each key on its
 * release. Layer commands change the shared layer state and post LayerChanged only when the active
 * layer moves.
 */
#include "input/InputHandover.h"

#include <algorithm>

#include "platform/HookProtocol.h"

namespace km {

int TQuestionSnapshot::SlotOf(DeviceHandle device) const {
    // ListedDevices is sorted, so a binary search finds the handle; ListedSlots is parallel to it
    // by index.
    const auto it = std::lower_bound(ListedDevices.begin(), ListedDevices.end(), device);
    if (it == ListedDevices.end() || *it != device)
        return -1;
    return ListedSlots[static_cast<std::size_t>(it - ListedDevices.begin())];
}

void TInputHandover::ShowEvent(const TInputEvent& e) {
    latest_.Store(e);
    // Unsigned differences: right across the tick count's wrap.
    if (shownPostedOnce_ && e.Time - lastShownPost_ < ShownIntervalMs) {
        shownDeferred_ = true;
        return;
    }
    PostShown(e.Time);
}

void TInputHandover::ShowDeferredEvent(std::uint32_t now) {
    if (shownDeferred_ && now - lastShownPost_ >= ShownIntervalMs)
        PostShown(now);
}

void TInputHandover::PostShown(std::uint32_t time) {
    shownDeferred_ = false;
    shownPostedOnce_ = true;
    lastShownPost_ = time;
    // A true from the exchange means an InputShown is still queued; if Post fails, the flag is
    // reset so the next event tries again.
    if (!shownPosted_.exchange(true, std::memory_order_acq_rel) && !mainQueue_.Post(msg::InputShown, 0, 0))
        shownPosted_.store(false, std::memory_order_release);
}

TInputEvent TInputHandover::TakeShownEvent() {
    // Cleared before the slot is read: an event stored after this posts again.
    shownPosted_.store(false, std::memory_order_release);
    return latest_.Load();
}

void TInputHandover::StartScan(ScanMode mode, const KeyboardState& held) {
    for (std::size_t vk = 0; vk < heldAtScanStart_.size(); ++vk)
        heldAtScanStart_[vk].store((held[vk] & 0x80) != 0 ? 1 : 0, std::memory_order_relaxed);
    scan_.store(mode, std::memory_order_release); // after the held keys: the input thread reads them once set
}

bool TInputHandover::HeldSinceScanStart(const TInputEvent& e) {
    if (e.Kind != EventKindKeyboard || e.Code >= heldAtScanStart_.size() ||
        heldAtScanStart_[e.Code].load(std::memory_order_relaxed) == 0)
        return false;
    if (e.Down == 0)
        heldAtScanStart_[e.Code].store(0, std::memory_order_relaxed);
    return true;
}

void TInputHandover::HandScanned(const TInputEvent& e, ScanMode mode) {
    scanned_.Store(e);
    mainQueue_.Post(msg::InputScanned, static_cast<std::uintptr_t>(mode), 0);
}

std::string TInputHandover::ForegroundProgram() {
    // The copy keeps the last program seen when no newer one is available.
    if (const std::string* newest = foreground_.Current())
        foregroundSeen_ = *newest;
    return foregroundSeen_;
}

LayerId TInputHandover::ApplyLayerCommand(LayerCommandCode command, LayerId layer, int slot) {
    const LayerId before = layers_.Active(slot);
    // Only Hold returns a layer for the release to end; Toggle, Switch and None return the base
    // layer.
    LayerId held = BaseLayer;
    switch (command) {
    case LayerCommandCode::Hold:
        layers_.SetActive(slot, layer);
        held = layer;
        break;
    case LayerCommandCode::Toggle:
        layers_.Toggle(slot, layer);
        break;
    case LayerCommandCode::Switch:
        layers_.SetActive(slot, layer);
        break;
    case LayerCommandCode::None:
        break;
    }
    // A Switch to the layer already active posts nothing.
    if (const LayerId now = layers_.Active(slot); now != before)
        PostLayerChanged(slot, now);
    return held;
}

void TInputHandover::SetActiveLayer(int slot, LayerId layer) {
    if (layers_.Active(slot) == layer)
        return;
    layers_.SetActive(slot, layer);
    PostLayerChanged(slot, layer);
}

void TInputHandover::EndLayer(int slot, LayerId layer, LayerId back) {
    if (const LayerId now = layers_.End(slot, layer, back); now != layer)
        PostLayerChanged(slot, now);
}

void TInputHandover::PostLayerChanged(int slot, LayerId layer) {
    mainQueue_.Post(msg::LayerChanged, static_cast<std::uintptr_t>(slot), static_cast<std::intptr_t>(layer));
}

} // namespace km
