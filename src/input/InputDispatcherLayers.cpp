// The input dispatcher's layers, on the main thread: a script's SetLayer and GetLayer, the status bar's
// active layers, and which game button macro is in force. The question path carries out layer keys
// itself (TInputHandover::ApplyLayerCommand), before the next key is asked about.
#include "base/StringUtils.h"
#include "input/InputDispatcher.h"
#include "model/Macro.h"
#include "model/MacroScope.h"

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

TKeyboardMacro* TInputDispatcher::ResolveGameButton(const THIDKeyboard& device, int index,
                                                    std::uint8_t direction, LayerId active) {
    const std::string front = ForegroundProgram();
    const TLayerNames& names = shared_.Layers().Names;
    for (const LayerId layer : {active, BaseLayer}) {
        const std::string& layerName = names.Name(layer);
        for (const auto& m : macros_.Items)
            if (m->Device && m->Device->SystemID == device.SystemID && m->ButtonIndex == index &&
                m->Direction == direction && SameLayer(m->Layer, layerName) &&
                AppliesInProgram(m->Programs, front))
                return m.get();
        if (layer == BaseLayer)
            break;
    }
    return nullptr;
}

} // namespace km
