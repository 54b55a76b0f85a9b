/*
 * Tests the device-naming rules on two keyboards and a mouse named Kbd1, Kbd2 and Mouse1: which
 * renames are accepted, how a rename moves macro links, and how stored name and system-ID pairs
 * are applied, refused or kept for an absent device.
 */
#include <gtest/gtest.h>

#include "model/DeviceNames.h"

namespace km {
namespace {

class DeviceNamesTest : public ::testing::Test {
protected:
    // Devices sit at indexes 0, 1 and 2 in the order added, and the tests below address them by
    // those indexes.
    DeviceNamesTest() {
        Add(std::make_unique<THIDKeyboard>("KBD_A", 1), "Kbd1");
        Add(std::make_unique<THIDKeyboard>("KBD_B", 2), "Kbd2");
        Add(std::make_unique<THIDMouse>("MOUSE_A", 3), "Mouse1");
    }
    void Add(std::unique_ptr<THIDKeyboard> device, const char* name) {
        devices.Add(std::move(device))->Name = name;
    }
    // Adds a macro that names a device and may already be linked to one, and returns it for later
    // checks.
    TKeyboardMacro* AddMacro(const char* deviceName, THIDKeyboard* device = nullptr) {
        auto* m = macros.Add(std::make_unique<TKeyboardMacro>());
        m->DeviceName = deviceName;
        m->Device = device;
        return m;
    }

    TDeviceList devices;
    TMacroList macros;
};

TEST_F(DeviceNamesTest, ANameAnyRowAlreadyBearsIsRefusedTheEditedRowIncluded) {
    // The second value is what AcceptDeviceRename returns for row 0: the new name, or Kbd1 when
    // another row or the edited row bears the name in any case, or when the name is blank.
    const std::pair<std::string, std::string> cases[] = {
        {"Numpad", "Numpad"}, {"kbd2", "Kbd1"}, {"MOUSE1", "Kbd1"}, {"KBD1", "Kbd1"},
        {"Kbd1", "Kbd1"},     {"", "Kbd1"},     {"   ", "Kbd1"},
    };
    for (const auto& [newName, accepted] : cases)
        EXPECT_EQ(AcceptDeviceRename(devices, 0, newName), accepted) << newName;
}

TEST_F(DeviceNamesTest, RenameCarriesLinkedMacrosAlongAndLinksThoseNamingTheNewName) {
    auto* linked = AddMacro("Kbd1", &devices[0]);
    auto* waiting = AddMacro("Numpad");
    auto* unrelated = AddMacro("Kbd2");
    bool renamed = false;
    EXPECT_EQ(RenameDevice(devices, macros, 0, "Numpad", &renamed), "Numpad");
    EXPECT_TRUE(renamed);
    EXPECT_EQ(devices[0].Name, "Numpad");
    EXPECT_EQ(linked->DeviceName, "Numpad");
    EXPECT_EQ(waiting->Device, &devices[0]);
    EXPECT_EQ(unrelated->Device, nullptr);

    // The second rename clashes case-insensitively with row 0's new name, so row 1 keeps Kbd2 and
    // the flag comes back false.
    EXPECT_EQ(RenameDevice(devices, macros, 1, "numpad", &renamed), "Kbd2");
    EXPECT_FALSE(renamed);
    EXPECT_EQ(devices[1].Name, "Kbd2");
}

TEST_F(DeviceNamesTest, StoredNamesGoToTheDeviceWithTheSystemID) {
    auto* macro = AddMacro("Pad");
    struct Case {
        std::string Name, SystemID;
        StoredDeviceResult Result;
    };
    // The cases run in order against one list, so later rows see the effects of earlier ones:
    // 'Pad' names row 1 before 'PAD' clashes, and the last two rows first rename row 0 to Pointer
    // and then find Pointer clashing for the mouse.
    const Case cases[] = {
        {"Pad", "KBD_B", StoredDeviceResult::Named},
        {"PAD", "KBD_A", StoredDeviceResult::Clash},       // Kbd2 bears it now
        {"mouse1", "KBD_A", StoredDeviceResult::Clash},    // a default name clashes too
        {"Kbd1", "kbd_a", StoredDeviceResult::Absent},     // system IDs compare case-sensitively
        {"Cockpit", "", StoredDeviceResult::Incomplete},   // nothing to match
        {"", "KBD_A", StoredDeviceResult::Incomplete},     // a blank name would link unnamed macros
        {"Pointer", "KBD_A", StoredDeviceResult::Named},   // the family is not compared
        {"Pointer", "MOUSE_A", StoredDeviceResult::Clash}, // the target itself does not clash, others do
    };
    for (const auto& c : cases)
        EXPECT_EQ(ApplyStoredDevice(devices, macros, DeviceKind::Mouse, c.Name, c.SystemID), c.Result)
            << c.Name << "/" << c.SystemID;
    EXPECT_EQ(devices[0].Name, "Pointer");
    EXPECT_EQ(devices[1].Name, "Pad");
    EXPECT_EQ(devices[2].Name, "Mouse1");
    EXPECT_EQ(macro->Device, &devices[1]);
    ASSERT_EQ(devices.Absent.size(), 1u);
    EXPECT_EQ(devices.Absent[0].SystemID, "kbd_a");
    EXPECT_EQ(devices.Absent[0].Kind, DeviceKind::Mouse);

    // A later element for the same absent system ID replaces the earlier one.
    ApplyStoredDevice(devices, macros, DeviceKind::Keyboard, "Renamed", "kbd_a");
    ASSERT_EQ(devices.Absent.size(), 1u);
    EXPECT_EQ(devices.Absent[0].Name, "Renamed");
}

} // namespace
} // namespace km
