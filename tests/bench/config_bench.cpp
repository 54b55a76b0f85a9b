// Loading and saving a large configuration: 10,000 macros on 50 devices, the load at every start and
// the save at every close. Goal: both together well under 100 ms.
#include <benchmark/benchmark.h>

#include "fakes/FakePlatform.h"
#include "model/IniConfig.h"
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

// What a load starts from: the default settings, the devices present (under their default names) and no
// macros.
struct FreshStart {
    TGeneralSettings settings;
    TDeviceList devices;
    TMacroList macros;
    FreshStart() { AddDevices(devices); }
};

void BM_LoadLargeConfig(benchmark::State& state) {
    const std::string document = LargeDocument();
    fakes::FakeFileSystem files;
    fakes::FakeCodePage codePage;
    for (auto _ : state) {
        FreshStart s;
        const std::string error =
            LoadXmlConfig(document, s.settings, s.devices, s.macros, nullptr, files, codePage);
        if (!error.empty() || s.macros.Count() != MacroCount || !s.macros[MacroCount - 1].Device)
            state.SkipWithError("the document did not load whole");
        benchmark::DoNotOptimize(s.macros);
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

// A legacy INI file of that many macro sections (and a device section per device), read once at the
// first start after an upgrade: it should cost about as much per section at 8,000 as at 1,000.
void BM_LoadLegacyIni(benchmark::State& state) {
    const int sections = static_cast<int>(state.range(0));
    std::string text = "[Settings]\r\nMinimizeToTray=1\r\n";
    for (int i = 0; i < sections; ++i)
        text += "[Macro." + std::to_string(i) + "]\r\nKeyboard=Kbd" + std::to_string(1 + i % DeviceCount) +
                "\r\nName=Macro " + std::to_string(i) + "\r\nKeyCode=0x" + std::to_string(30 + i % 40) +
                "\r\nDirection=" + (i % 2 ? "up" : "down") + "\r\nAction=SEQ\r\nSequence=^{F5}abc\r\n";
    TDeviceList names;
    AddDevices(names);
    for (int d = 0; d < DeviceCount; ++d)
        text += "[Keyboard." + std::to_string(d) +
                "]\r\nSystemID=" + names[static_cast<std::size_t>(d)].SystemID + "\r\nName=Kbd" +
                std::to_string(d + 1) + "\r\n";
    fakes::FakeFileSystem files;
    fakes::FakeCodePage codePage;
    for (auto _ : state) {
        FreshStart s;
        LoadIniConfig(text, codePage, s.settings, s.devices, s.macros, files);
        if (s.macros.Count() != static_cast<std::size_t>(sections) || !s.macros[0].Device)
            state.SkipWithError("the file did not load whole");
        benchmark::DoNotOptimize(s.macros);
    }
}
BENCHMARK(BM_LoadLegacyIni)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);

} // namespace
