// Loading and saving a large configuration: 10,000 macros on 50 devices, the load at every start and
// the save at every close. Goal: both together well under 100 ms.
#include <benchmark/benchmark.h>

#include "fakes/FakePlatform.h"
#include "model/XmlConfig.h"

namespace {

using namespace km;

constexpr int DeviceCount = 50;
constexpr int MacroCount = 10000;

void AddDevices(TDeviceList& devices) {
    for (int d = 0; d < DeviceCount; ++d)
        devices
            .Add(std::make_unique<THIDKeyboard>("\\\\?\\HID#VID_046D&PID_C31C&MI_00#7&" + std::to_string(d) +
                                                    "&0&0000#{884B96C3-56EF-11D1-BC8C-00A0C91405DD}",
                                                static_cast<DeviceHandle>(d + 1)))
            ->Name = "Kbd" + std::to_string(d + 1);
}

// A saved configuration of that size, every device renamed by the user and every macro on one.
std::string LargeDocument() {
    TDeviceList devices;
    AddDevices(devices);
    for (auto& device : devices.Rows)
        device->Name = "Cockpit panel " + device->Name;
    TMacroList macros;
    for (int i = 0; i < MacroCount; ++i) {
        auto m = std::make_unique<TKeyboardMacro>();
        auto& device = devices[static_cast<std::size_t>(i % DeviceCount)];
        m->Device = &device;
        m->DeviceName = device.Name;
        m->Name = "Macro " + std::to_string(i) + " of the overhead panel";
        m->KeyCode = 0x30 + i % 40;
        m->Direction = static_cast<std::uint8_t>(i % 2);
        m->Action = static_cast<std::uint8_t>(i % 5);
        m->Sequence = "^+{F" + std::to_string(1 + i % 12) + "}abc{TAB 2}";
        m->SCEvent = "AP_ALT_VAR_INC";
        m->SetParams("1,2,3");
        m->ScriptSource = "Keymesh.SetBuffer(\"\")\r\nKeymesh.Debug(\"macro " + std::to_string(i) + "\")";
        m->Command = i % 5 == 2 ? "notepad.exe C:\\flight\\notes.txt" : "";
        macros.Add(std::move(m));
    }
    TGeneralSettings settings;
    settings.ScriptRoutines = "Sub Shared()\r\nEnd Sub";
    return SaveXmlConfig(settings, devices, macros);
}

void BM_LoadLargeConfig(benchmark::State& state) {
    const std::string document = LargeDocument();
    fakes::FakeFileSystem files;
    fakes::FakeCodePage codePage;
    for (auto _ : state) {
        TGeneralSettings settings;
        TDeviceList devices;
        AddDevices(devices);
        TMacroList macros;
        const std::string error =
            LoadXmlConfig(document, settings, devices, macros, nullptr, files, codePage);
        if (!error.empty() || macros.Count() != MacroCount || !macros[MacroCount - 1].Device)
            state.SkipWithError("the document did not load whole");
        benchmark::DoNotOptimize(macros);
    }
    state.counters["bytes"] = static_cast<double>(document.size());
}
BENCHMARK(BM_LoadLargeConfig)->Unit(benchmark::kMillisecond);

void BM_SaveLargeConfig(benchmark::State& state) {
    const std::string document = LargeDocument();
    fakes::FakeFileSystem files;
    fakes::FakeCodePage codePage;
    TGeneralSettings settings;
    TDeviceList devices;
    AddDevices(devices);
    TMacroList macros;
    LoadXmlConfig(document, settings, devices, macros, nullptr, files, codePage);
    for (auto _ : state) {
        std::string saved = SaveXmlConfig(settings, devices, macros);
        if (saved != document)
            state.SkipWithError("the save differs from the loaded document");
        benchmark::DoNotOptimize(saved);
    }
}
BENCHMARK(BM_SaveLargeConfig)->Unit(benchmark::kMillisecond);

} // namespace
