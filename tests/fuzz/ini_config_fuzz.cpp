// Any bytes as a legacy INI configuration.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fakes/FakePlatform.h"
#include "model/IniConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Each run builds fresh files, settings and lists, so one input's load cannot affect the next.
    km::fakes::FakeFileSystem files;
    km::fakes::FakeCodePage codePage;
    km::TGeneralSettings settings;
    km::TDeviceList devices;
    devices.Add(std::make_unique<km::THIDKeyboard>("\\\\?\\HID#KBD1", 0x11))->Name = "Kbd1";
    km::TMacroList macros;
    // The view spans exactly the input's bytes; no terminating zero is added.
    km::LoadIniConfig(std::string_view(reinterpret_cast<const char*>(data), size), codePage, settings,
                      devices, macros, files);
    return 0;
}
