/*
 * Tests the rules for device names: renaming a row by hand (AcceptDeviceRename, RenameDevice) and
 * giving rows the names a file stored for their system IDs, one element at a time
 * (ApplyStoredDevice) or a whole file at once (ApplyStoredDevices). The fixture starts each test
 * with three rows at indices 0, 1 and 2, named Kbd1, Kbd2 and Mouse1, plus an empty macro list.
 * The tests check which name each row ends with, which absent devices are recorded, and which row
 * each macro's Device points at. As the cases show, names compare without regard to case, while
 * system IDs compare case-sensitively.
 */
#include <gtest/gtest.h>

#include "model/DeviceNames.h"

namespace km {
namespace {

class DeviceNamesTest : public ::testing::Test {
protected:
    // The rows are added in this order, and the tests reach them by index on that basis: 0 is
    // KBD_A, 1 is KBD_B, 2 is MOUSE_A.
    DeviceNamesTest() {
        Add(std::make_unique<THIDKeyboard>("KBD_A", 1), "Kbd1");
        Add(std::make_unique<THIDKeyboard>("KBD_B", 2), "Kbd2");
        Add(std::make_unique<THIDMouse>("MOUSE_A", 3), "Mouse1");
    }
    void Add(std::unique_ptr<THIDKeyboard> device, const char* name) {
        devices.Add(std::move(device))->Name = name;
    }
    // With no device given, the macro is unlinked and only names a device. The tests then see
    // whether a rename or a stored name links it.
    TKeyboardMacro* AddMacro(const char* deviceName, THIDKeyboard* device = nullptr) {
        auto* m = macros.Add(std::make_unique<TKeyboardMacro>());
        m->DeviceName = deviceName;
        m->Device = device;
        return m;
    }

    TDeviceList devices;
    TMacroList macros;
};

// Each pair is the proposed name and the name row 0 must end with. A free name is taken as given.
// Any name some row bears, in any case, is refused, so "KBD1" cannot even recase row 0's own name.
// Blank and all-space names are refused too.
TEST_F(DeviceNamesTest, ANameAnyRowAlreadyBearsIsRefusedTheEditedRowIncluded) {
    const std::pair<std::string, std::string> cases[] = {
        {"Numpad", "Numpad"}, {"kbd2", "Kbd1"}, {"MOUSE1", "Kbd1"}, {"KBD1", "Kbd1"},
        {"Kbd1", "Kbd1"},     {"", "Kbd1"},     {"   ", "Kbd1"},
    };
    for (const auto& [newName, accepted] : cases)
        EXPECT_EQ(AcceptDeviceRename(devices, 0, newName), accepted) << newName;
}

// The absent device's name "Cockpit" is reserved: "cockpit" is refused in any case, while
// "Cockpit2" is free.
TEST_F(DeviceNamesTest, TheNameOfADeviceAbsentInThisRunIsTakenToo) {
    // Both devices present at the next run would bear one name, and one would lose it.
    ASSERT_EQ(ApplyStoredDevice(devices, macros, DeviceKind::Keyboard, "Cockpit", "KBD_UNPLUGGED"),
              StoredDeviceResult::Absent);
    EXPECT_EQ(AcceptDeviceRename(devices, 0, "cockpit"), "Kbd1");
    EXPECT_EQ(AcceptDeviceRename(devices, 0, "Cockpit2"), "Cockpit2");
}

TEST_F(DeviceNamesTest, RenameCarriesLinkedMacrosAlongAndLinksThoseNamingTheNewName) {
    auto* linked = AddMacro("Kbd1", &devices[0]);
    auto* waiting = AddMacro("Numpad");
    auto* unrelated = AddMacro("Kbd2");
    bool renamed = false;
    // Besides the new name, the rename must update the name of the macro linked to row 0. It must
    // also link the macro that was waiting for "Numpad", and leave the one naming another row
    // alone.
    EXPECT_EQ(RenameDevice(devices, macros, 0, "Numpad", &renamed), "Numpad");
    EXPECT_TRUE(renamed);
    EXPECT_EQ(devices[0].Name, "Numpad");
    EXPECT_EQ(linked->DeviceName, "Numpad");
    EXPECT_EQ(waiting->Device, &devices[0]);
    EXPECT_EQ(unrelated->Device, nullptr);

    // Row 0 now bears "Numpad", so the lower-case form is refused for row 1. The flag reports that
    // nothing changed.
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
    // The cases run in order on one list, and each sees what the earlier ones left. "Pad" first
    // goes to KBD_B and links the waiting macro. After that, "PAD" clashes with it, and "Pointer"
    // clashes for MOUSE_A because KBD_A took it two cases before.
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

// The names of one file are given together, so that what the user named reads back as written, also
// after swapping or reusing default names.
TEST_F(DeviceNamesTest, StoredNamesAreGivenTogether) {
    using R = StoredDeviceResult;
    const struct {
        const char* Case;
        std::vector<TStoredDevice> Stored;
        std::vector<R> Results;
        std::vector<std::string> Names;
    } cases[] = {
        {"swapped",
         {{DeviceKind::Keyboard, "Kbd2", "KBD_A"}, {DeviceKind::Keyboard, "Kbd1", "KBD_B"}},
         {R::Named, R::Named},
         {"Kbd2", "Kbd1", "Mouse1"}},
        {"a default name taken over",
         {{DeviceKind::Keyboard, "Kbd2", "KBD_A"}, {DeviceKind::Keyboard, "Pad", "KBD_B"}},
         {R::Named, R::Named},
         {"Kbd2", "Pad", "Mouse1"}},
        {"one name twice: the first wins",
         {{DeviceKind::Keyboard, "Pad", "KBD_B"}, {DeviceKind::Keyboard, "PAD", "KBD_A"}},
         {R::Named, R::Clash},
         {"Kbd1", "Pad", "Mouse1"}},
        {"the name of a device that keeps its own",
         {{DeviceKind::Keyboard, "mouse1", "KBD_A"}},
         {R::Clash},
         {"Kbd1", "Kbd2", "Mouse1"}},
        {"a refusal that frees no name refuses the name it would have freed",
         {{DeviceKind::Keyboard, "Kbd2", "KBD_A"}, {DeviceKind::Keyboard, "Mouse1", "KBD_B"}},
         {R::Clash, R::Clash},
         {"Kbd1", "Kbd2", "Mouse1"}},
        {"the later element for one device",
         {{DeviceKind::Keyboard, "Pad", "KBD_A"}, {DeviceKind::Keyboard, "Cockpit", "KBD_A"}},
         {R::Replaced, R::Named},
         {"Cockpit", "Kbd2", "Mouse1"}},
    };
    // The cases share the fixture, so each starts from the default names and an empty macro list.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        for (std::size_t row = 0; row < devices.Count(); ++row)
            devices[row].Name = row == 2 ? "Mouse1" : "Kbd" + std::to_string(row + 1);
        macros.Items.clear();
        auto* userKbd2 = AddMacro("Kbd2"); // the macro of whichever device the file names so
        EXPECT_EQ(ApplyStoredDevices(devices, macros, c.Stored), c.Results);
        std::vector<std::string> names;
        for (const auto& device : devices.Rows)
            names.push_back(device->Name);
        EXPECT_EQ(names, c.Names);
        // Linked to the device the file gave the name, and only then.
        THIDKeyboard* named = nullptr;
        // The expected link is the row whose system ID a stored element gave "Kbd2" with the
        // result Named. When no element did, the link stays null, even if a row keeps "Kbd2" as
        // its default, as in the refusal case.
        for (std::size_t i = 0; i < c.Stored.size(); ++i)
            if (c.Results[i] == R::Named && c.Stored[i].Name == "Kbd2")
                for (const auto& device : devices.Rows)
                    if (device->SystemID == c.Stored[i].SystemID)
                        named = device.get();
        EXPECT_EQ(userKbd2->Device, named);
    }
}

} // namespace
} // namespace km
