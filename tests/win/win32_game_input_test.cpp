// DirectInput through the game input adapter, against the system's own dinput8.dll (Wine offers no game
// controller here; the stand-in with controllers is exercised by the end-to-end test).
#include <gtest/gtest.h>

#include "win32/Win32GameInput.h"
#include "win32/Win32RawInput.h"

namespace km::win32 {
namespace {

TEST(GameInput, CreatesDirectInputAndListsNoControllerOnWine) {
    Win32GameInput input;
    EXPECT_FALSE(input.IsCreated());
    EXPECT_TRUE(input.AttachedControllers().empty()) << "nothing before creation";
    ASSERT_EQ(input.Create(), 0u);
    EXPECT_TRUE(input.IsCreated());
    EXPECT_TRUE(input.AttachedControllers().empty());
    EXPECT_EQ(input.CreateDevice(GameGuid{0xA0000001u, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 1}}), nullptr);
    input.Release();
    EXPECT_FALSE(input.IsCreated());
    EXPECT_EQ(input.CreateDevice(GameGuid{}), nullptr);
}

TEST(RawInput, DescribesOneDeviceByItsHandle) {
    Win32RawInput rawInput;
    const auto devices = rawInput.ListDevices();
    ASSERT_TRUE(devices && !devices->empty());
    for (const RawDeviceEntry& listed : *devices) {
        const auto one = rawInput.DeviceInfo(listed.Handle);
        ASSERT_TRUE(one.has_value());
        EXPECT_EQ(one->Name, listed.Name);
        EXPECT_EQ(one->Type, listed.Type);
    }
    EXPECT_FALSE(rawInput.DeviceInfo(0x7654321).has_value()) << "a handle that names no device";
}

} // namespace
} // namespace km::win32
