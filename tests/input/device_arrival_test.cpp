// Names of devices that join the list while Keymesh runs.
#include <gtest/gtest.h>

#include "input/DeviceArrival.h"
#include "model/GameDeviceRecord.h"

namespace km {
namespace {

TEST(UniqueDeviceNameTest, CountsUpFromOneWhileAnyRowBearsTheCandidateExactly) {
    TDeviceList devices;
    for (const char* name : {"Pad", "Pad1", "pad2", "Kbd1"}) {
        auto row = std::make_unique<THIDJoystick>(std::string("ID-") + name);
        row->Name = name;
        devices.Add(std::move(row));
    }
    struct Case {
        const char *Base, *Expected;
    };
    // Compared case-sensitively: "pad2" does not block "Pad2".
    const Case cases[] = {{"Pad", "Pad2"}, {"Kbd1", "Kbd11"}, {"Stick", "Stick"}, {"PAD", "PAD"}, {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(UniqueDeviceName(devices, c.Base), c.Expected) << c.Base;
}

} // namespace
} // namespace km
