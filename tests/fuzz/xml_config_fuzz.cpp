// Any bytes as a configuration document. Loading must not crash, and it is an oracle for the save:
// whatever a document gives saves, and the saved file loads without error to the same settings,
// device names (present and kept absent ones) and macros, and saves to the same bytes again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fakes/FakePlatform.h"
#include "model/XmlConfig.h"

namespace {

struct Run {
    km::fakes::FakeFileSystem files;
    km::fakes::FakeCodePage codePage;
    km::TGeneralSettings settings;
    km::TDeviceList devices;
    km::TMacroList macros;
    std::string error;

    // The devices of the machine, under their default names. Their system IDs can be named by a document.
    Run() {
        devices.Add(std::make_unique<km::THIDKeyboard>("K1", 0x11))->Name = "Kbd1";
        devices.Add(std::make_unique<km::THIDKeyboard>("K2", 0x12))->Name = "Kbd2";
        devices.Add(std::make_unique<km::THIDMouse>("M1", 0x21))->Name = "Mouse1";
    }
    void Load(std::string_view document) {
        error = km::LoadXmlConfig(document, settings, devices, macros, nullptr, files, codePage);
    }
};

// Every field of a macro that the file keeps. The file holds no key code or button for a mouse macro
// and no negative one (none of them takes part in matching a trigger), so those read back as "none".
std::string Describe(const km::TKeyboardMacro& m) {
    const bool mouse = m.MouseEvent != 0;
    const std::string key = mouse || m.KeyCode < 0 ? "-" : std::to_string(m.KeyCode);
    const std::string button = mouse || m.ButtonIndex < 0 ? "-" : std::to_string(m.ButtonIndex);
    return m.DeviceName + "|" + m.Name + "|" + key + "|" + button + "|" + std::to_string(m.MouseEvent) + "|" +
           std::to_string(m.Direction) + "|" + std::to_string(m.Action) + "|" + m.Sequence + "|" + m.SCEvent +
           "|" + m.ScriptSource + "|" + std::to_string(m.SCText) + "|" + m.SCParams + "|" + m.Command;
}

std::string DescribeDevices(const km::TDeviceList& devices) {
    std::string out;
    for (const auto& device : devices.Rows)
        out += device->SystemID + "=" + device->Name + ";";
    // The file groups the absent devices by family, after the present ones of theirs.
    for (auto kind : {km::DeviceKind::Keyboard, km::DeviceKind::Mouse, km::DeviceKind::Game})
        for (const auto& absent : devices.Absent)
            if (absent.Kind == kind)
                out += "absent " + std::to_string(static_cast<int>(kind)) + " " + absent.SystemID + "=" +
                       absent.Name + ";";
    return out;
}

[[noreturn]] void Fail(const char* what, const std::string& first, const std::string& second) {
    std::fprintf(stderr, "%s differs after a save and a load:\n--- first\n%s\n--- second\n%s\n", what,
                 first.c_str(), second.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Run first;
    first.Load(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string saved = km::SaveXmlConfig(first.settings, first.devices, first.macros);

    Run second;
    second.Load(saved);
    if (!second.error.empty())
        Fail("the load error", "", second.error + "\n" + saved);
    if (!(second.settings == first.settings))
        Fail("the settings", saved, km::SaveXmlConfig(second.settings, second.devices, second.macros));
    if (DescribeDevices(second.devices) != DescribeDevices(first.devices))
        Fail("the devices", DescribeDevices(first.devices), DescribeDevices(second.devices));
    if (second.macros.Count() != first.macros.Count())
        Fail("the number of macros", std::to_string(first.macros.Count()),
             std::to_string(second.macros.Count()));
    for (std::size_t i = 0; i < first.macros.Count(); ++i) {
        const km::TKeyboardMacro &before = first.macros[i], &after = second.macros[i];
        if (Describe(after) != Describe(before))
            Fail("a macro", Describe(before), Describe(after));
        // A macro is linked only to the device bearing its device name. The save never loses or moves a
        // link; it may add one: it stores every device present, so a macro that names one by its
        // default name is linked at the next load, though the first file had no element for it.
        const std::string linkedBefore = before.Device ? before.Device->SystemID : "-";
        const std::string linkedAfter = after.Device ? after.Device->SystemID : "-";
        if (after.Device && after.Device->Name != after.DeviceName)
            Fail("a macro's link", after.DeviceName, after.Device->Name);
        if (before.Device && linkedAfter != linkedBefore)
            Fail("a macro's link", linkedBefore, linkedAfter);
    }
    const std::string again = km::SaveXmlConfig(second.settings, second.devices, second.macros);
    if (again != saved)
        Fail("the saved file", saved, again);
    return 0;
}
