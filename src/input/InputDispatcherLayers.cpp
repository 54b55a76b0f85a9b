// The input dispatcher's layers, on the main thread: a script's SetLayer and GetLayer, the status bar's
// active layers, and which game button macro is in force (by the rule of the keys, TTriggerIndex::Find).
// The question path carries out layer keys itself (TInputHandover::ApplyLayerCommand), before the next key is
// asked about.
#include "base/StringUtils.h"
#include "input/InputDispatcher.h"
#include "model/Macro.h"

namespace km {

THIDKeyboard* TInputDispatcher::DeviceNamed(std::string_view name) const {
    for (const auto& row : devices_.Rows)
        if (SameText(row->Name, name))
            return row.get();
    return nullptr;
}

bool TInputDispatcher::SetLayer(std::string_view deviceName, std::string_view layer) {
    const THIDKeyboard* device = DeviceNamed(deviceName);
    if (!device)
        return false;
    TLayerState& layers = shared_.Layers();
    shared_.SetActiveLayer(layers.SlotOf(device->SystemID), layers.Names.Intern(layer));
    return true;
}

std::optional<std::string> TInputDispatcher::GetLayer(std::string_view deviceName) {
    const THIDKeyboard* device = DeviceNamed(deviceName);
    if (!device)
        return std::nullopt;
    TLayerState& layers = shared_.Layers();
    return layers.Names.Name(layers.Active(layers.FindSlot(device->SystemID)));
}

std::string TInputDispatcher::ActiveLayersText() {
    TLayerState& layers = shared_.Layers();
    std::string text;
    for (const auto& row : devices_.Rows) {
        const LayerId active = layers.Active(layers.FindSlot(row->SystemID));
        if (active == BaseLayer)
            continue;
        if (!text.empty())
            text += "; ";
        text += row->Name + ": " + layers.Names.Name(active);
    }
    return text;
}

TTriggerIndex::Match TInputDispatcher::ResolveGameButton(const THIDKeyboard& device, int index,
                                                         std::uint8_t direction, LayerId active) {
    TProgramKey front;
    front.Set(ForegroundProgram());
    return gameButtons_.Find(TTriggerIndex::GameDevice(device),
                             TTriggerIndex::GameButtonTrigger(index, direction), active,
                             programNames_.Find(front));
}

} // namespace km
