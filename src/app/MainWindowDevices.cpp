// The main window's side of the game devices (rows, game tick, axis monitor) and of devices that
// arrive or are removed while Keymesh runs.
#include "app/MainWindow.h"
#include "gamedev/GameDeviceManager.h"
#include "input/DeviceArrival.h"
#include "scripting/ScriptEngine.h"
#include "ui/AxisMonitor.h"
#include "ui/pages/DevicesPage.h"
#include "ui/toolkit/Toolkit.h"

namespace km {

namespace {
// Runs each axis handler in the globals' script engine; it keeps a reference, so those globals
// must outlive it.
class ScriptAxisRunner : public IAxisScriptRunner {
public:
    explicit ScriptAxisRunner(TKyxGlobals& globals) : globals_(globals) {}
    void RunAxisHandler(const std::string& procedure, const std::string& device, const std::string& axis,
                        std::int32_t value) override {
        globals_.ScriptEngine->RunAxisHandler(procedure, device, axis, value);
    }

private:
    TKyxGlobals& globals_;
};
} // namespace

// GlobalsObject must already exist here, since the runner keeps a reference to what it points to.
std::unique_ptr<IAxisScriptRunner> TKeymeshForm::MakeAxisScript() {
    return std::make_unique<ScriptAxisRunner>(*GlobalsObject);
}

// The name is made unique against the rows already listed before Devices.Add takes the device.
void TKeymeshForm::AddGameDevice(std::unique_ptr<THIDJoystick> joystick) {
    joystick->Name = UniqueDeviceName(Devices, joystick->Name);
    THIDKeyboard* added = Devices.Add(std::move(joystick));
    if (!started_)
        return; // start-up shows the rows and loads the stored names once all devices are listed
    // Only once running: the new row takes its stored name, then every view of the devices is
    // refreshed.
    TakeStoredName(Devices, Macros, *added);
    DevicesChanged();
}

void TKeymeshForm::BuildAxisGrid() {
    km::BuildAxisGrid(view_.Get<ui::TStringGrid>("GameAxisStringGrid"),
                      GlobalsObject->GameControl->Joysticks);
}

void TKeymeshForm::RefreshAxisGrid() {
    km::RefreshAxisGrid(view_.Get<ui::TStringGrid>("GameAxisStringGrid"),
                        GlobalsObject->GameControl->Joysticks);
}

// Any WParam other than 1 or 2 is ignored; on arrival the views are refreshed only when the device
// was added or came back, so other outcomes leave them as they are.
void TKeymeshForm::InputDeviceChange(std::uintptr_t wparam, std::intptr_t lparam) {
    constexpr std::uintptr_t Arrival = 1, Removal = 2;
    const auto handle = static_cast<DeviceHandle>(lparam);
    if (wparam == Arrival) {
        const DeviceArrival result =
            RawDeviceArrived(ports_.RawInput, Devices, Macros, handle, *GlobalsObject);
        if (result == DeviceArrival::Added || result == DeviceArrival::Returned)
            DevicesChanged();
    } else if (wparam == Removal) {
        if (RawDeviceRemoved(Devices, handle, *GlobalsObject))
            DevicesChanged();
    }
}

void TKeymeshForm::GameDeviceChange() {
    GlobalsObject->GameControl->DeviceChange();
}

// The axis grid is rebuilt only while the game device manager is active; ShowMacro runs last
// because the selected macro's name turns red when it has no device.
void TKeymeshForm::DevicesChanged() {
    DevicesPage->ShowRows();
    Input->DevicesChanged();
    if (GlobalsObject->GameControl->IsActive())
        BuildAxisGrid();
    ShowMacro();
}

} // namespace km
