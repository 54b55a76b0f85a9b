// Any bytes as a configuration document: loading must neither crash nor leave the lists inconsistent,
// and what was loaded must save.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fakes/FakePlatform.h"
#include "model/XmlConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    km::fakes::FakeFileSystem files;
    km::TGeneralSettings settings;
    km::TDeviceList devices;
    devices.Add(std::make_unique<km::THIDKeyboard>("\\\\?\\HID#KBD1", 0x11))->Name = "Kbd1";
    devices.Add(std::make_unique<km::THIDMouse>("\\\\?\\HID#M1", 0x21))->Name = "Mouse1";
    km::TMacroList macros;
    km::LoadXmlConfig(std::string_view(reinterpret_cast<const char*>(data), size), settings, devices, macros,
                      nullptr, files);
    (void)km::SaveXmlConfig(settings, devices, macros);
    return 0;
}
