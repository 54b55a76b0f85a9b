// The input dispatcher's layers and the program in front: what a layer key does, the program the input
// thread keeps current, and the main thread's questions about both (scripts, the status bar, game
// buttons). The class's thread rules hold here as in InputDispatcher.cpp.
#include <algorithm>

#include "base/StringUtils.h"
#include "input/InputDispatcher.h"
#include "model/Macro.h"
#include "model/MacroScope.h"

namespace km {

LayerId TInputDispatcher::ApplyLayerCommand(const TTriggerIndex::Match& match, int slot) {
    const LayerId before = Layers.Active(slot);
    LayerId held = BaseLayer;
    switch (match.Command) {
    case LayerCommandCode::Hold:
        Layers.SetActive(slot, match.CommandLayer);
        held = match.CommandLayer;
        break;
    case LayerCommandCode::Toggle:
        Layers.Toggle(slot, match.CommandLayer);
        break;
    case LayerCommandCode::Switch:
        Layers.SetActive(slot, match.CommandLayer);
        break;
    case LayerCommandCode::None:
        break;
    }
    if (const LayerId now = Layers.Active(slot); now != before)
        PostLayerChanged(slot, now);
    return held;
}

void TInputDispatcher::PostLayerChanged(int slot, LayerId layer) {
    ports_.Queue.Post(msg::LayerChanged, static_cast<std::uintptr_t>(slot),
                      static_cast<std::intptr_t>(layer));
}

int TQuestionSnapshot::SlotOf(DeviceHandle device) const {
    const auto it = std::lower_bound(ListedDevices.begin(), ListedDevices.end(), device);
    if (it == ListedDevices.end() || *it != device)
        return -1;
    return ListedSlots[static_cast<std::size_t>(it - ListedDevices.begin())];
}

void TInputDispatcher::ForegroundProgramChanged(std::string_view program) {
    const std::string_view name = ProgramFileName(program);
    TProgramKey key;
    key.Set(name);
    if (key == foreground_)
        return;
    foreground_ = key;
    foregroundId_ = NoProgram;
    foregroundIdOf_ = 0; // resolved by the next question against its snapshot
    // Not per input: only when the window in front changes to another program.
    foregroundForMain_.Publish(std::string(name));
    if (Logging())
        Log("Program in front: " + std::string(name));
}

std::string TInputDispatcher::ForegroundProgram() {
    if (const std::string* newest = foregroundForMain_.Current())
        foregroundSeen_ = *newest;
    return foregroundSeen_;
}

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
    const int slot = Layers.SlotOf(device->SystemID);
    const LayerId id = Layers.Names.Intern(layer);
    if (Layers.Active(slot) != id) {
        Layers.SetActive(slot, id);
        PostLayerChanged(slot, id);
    }
    return true;
}

std::optional<std::string> TInputDispatcher::GetLayer(std::string_view deviceName) {
    const THIDKeyboard* device = DeviceNamed(deviceName);
    if (!device)
        return std::nullopt;
    return Layers.Names.Name(Layers.Active(Layers.FindSlot(device->SystemID)));
}

std::string TInputDispatcher::ActiveLayersText() {
    std::string text;
    for (const auto& row : devices_.Rows) {
        const LayerId active = Layers.Active(Layers.FindSlot(row->SystemID));
        if (active == BaseLayer)
            continue;
        if (!text.empty())
            text += "; ";
        text += row->Name + ": " + Layers.Names.Name(active);
    }
    return text;
}

TKeyboardMacro* TInputDispatcher::ResolveGameButton(const THIDKeyboard& device, int index,
                                                    std::uint8_t direction, LayerId active) {
    const std::string front = ForegroundProgram();
    for (const LayerId layer : {active, BaseLayer}) {
        const std::string& layerName = Layers.Names.Name(layer);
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
