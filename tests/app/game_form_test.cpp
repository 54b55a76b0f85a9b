// Game controllers in the main window: their rows, the game tick firing button macros, the axis
// monitor, and keyboards, mice and controllers that come and go while Keymesh runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/main_window_fixture.h"
#include "fakes/LogLines.h"
#include "gamedev/GameDeviceManager.h"

namespace km {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string KbdId = "\\\\?\\HID#VID_1&PID_1#KBD1";
const std::string PadId = "\\\\?\\HID#VID_1&PID_1#PAD";
// The system IDs of the fake controllers 1 and 2.
const std::string Game1Id = "A0000001:1234:5678:0102030405060701";
const std::string Game2Id = "A0000002:1234:5678:0102030405060702";

// A stored name and a SEQ macro for controller 2 and for a keypad, both absent at start-up.
// Button numbers are 1-based in the file: Gear is on the yoke's third button (index 2).
const std::string StoredConfig = R"(<?xml version="1.0"?>
<Config>
  <Devices>
    <Game><Name>Boeing panel</Name><SystemID>)" +
                                 Game2Id + R"(</SystemID></Game>
    <Keyboard><Name>Keypad</Name><SystemID>)" +
                                 PadId + R"(</SystemID></Keyboard>
    <Game><Name>Yoke</Name><SystemID>)" +
                                 Game1Id + R"(</SystemID></Game>
  </Devices>
  <Macros>
    <Macro><Device>Yoke</Device><Name>Gear</Name><ButtonIndex>3</ButtonIndex><Direction>down</Direction>
      <Action>SEQ</Action><Sequence>g</Sequence></Macro>
    <Macro><Device>Boeing panel</Device><Name>Lights</Name><ButtonIndex>1</ButtonIndex><Direction>up</Direction>
      <Action>SEQ</Action><Sequence>l</Sequence></Macro>
    <Macro><Device>Keypad</Device><Name>Flaps</Name><KeyCode>70</KeyCode><Direction>down</Direction>
      <Action>SEQ</Action><Sequence>f</Sequence></Macro>
  </Macros>
</Config>
)";

class GameFormTest : public MainWindowTest {
protected:
    GameFormTest() {
        p.RawInput.Devices = std::vector<RawDeviceEntry>{{0x11, RimTypeKeyboard, KbdId},
                                                         {0x21, RimTypeMouse, "\\\\?\\HID#M1"}};
        p.GameInput.CreateResult = 0;
    }

    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        auto& list = Get<ui::TListView>("ListView1");
        for (int i = 0; i < list.ItemCount(); ++i)
            rows.push_back(list.Item(i).Caption + " | " + list.Item(i).SubItems.at(0));
        return rows;
    }
    // One game tick and the messages it posted; returns the characters the fired macros typed.
    std::string TickAndTyped() {
        p.Keyboard.Injected.clear();
        p.Timers.Advance(Get<ui::TTimer>("Timer1").Interval());
        Pump();
        std::string typed;
        for (const auto& key : p.Keyboard.Injected)
            if ((key.Flags & 2) == 0) // key down
                typed += static_cast<char>(key.Vk - 'A' + 'a');
        return typed;
    }
    std::vector<std::string> GridRow(int row) {
        auto& grid = Get<ui::TStringGrid>("GameAxisStringGrid");
        std::vector<std::string> cells;
        for (int col = 0; col < grid.ColCount(); ++col)
            cells.push_back(grid.Cell(col, row));
        return cells;
    }
};

TEST_F(GameFormTest, ControllersGetUniqueNamesAndRowsAfterKeyboardsAndMice) {
    p.GameInput.Add("Pad", 1);
    p.GameInput.Add("Pad", 2);
    p.GameInput.Add("Mouse1", 3);
    Create();
    EXPECT_THAT(Rows(), ElementsAre("Kbd1 | Keyboard", "Mouse1 | Mouse", "Pad | Game", "Pad1 | Game",
                                    "Mouse11 | Game"));
    EXPECT_EQ(Get<ui::TListView>("ListView1").Item(3).SubItems.at(1), "Pad1 - " + Game2Id);
    EXPECT_TRUE(Get<ui::TTimer>("Timer1").Enabled());
    EXPECT_THAT(GridRow(0), ElementsAre("", "Pad", "Pad1", "Mouse11"));
    EXPECT_EQ(Get<ui::TStringGrid>("GameAxisStringGrid").RowCount(), 34);
}

TEST_F(GameFormTest, TheAxisMonitorFollowsDirectInput) {
    struct Case {
        std::uint32_t CreateResult;
        bool TimerOn;
        int Columns, Rows;
    };
    // Without DirectInput the grid keeps its designed 2 x 2; with it and no controller, one column.
    const Case cases[] = {{0x80004001u, false, 2, 2}, {0, true, 1, 34}};
    for (const auto& c : cases) {
        MainWindowHarness fresh;
        fresh.p.GameInput.CreateResult = c.CreateResult;
        fresh.Create();
        auto& grid = fresh.Get<ui::TStringGrid>("GameAxisStringGrid");
        EXPECT_EQ(fresh.Get<ui::TTimer>("Timer1").Enabled(), c.TimerOn);
        EXPECT_EQ(grid.ColCount(), c.Columns);
        EXPECT_EQ(grid.RowCount(), c.Rows);
    }
}

TEST_F(GameFormTest, AStoredControllerNameLinksItsButtonMacroAndTheTickFiresIt) {
    p.Files.Files[ConfigPath] = StoredConfig;
    fakes::FakeController& yoke = p.GameInput.Add("Saitek Pro Flight Yoke", 1);
    Create();
    ASSERT_EQ(form->Devices[2].Name, "Yoke");
    yoke.Press(2);
    EXPECT_EQ(TickAndTyped(), "g");
    EXPECT_EQ(TickAndTyped(), "") << "held: no repeat";
    yoke.Press(2, false);
    EXPECT_EQ(TickAndTyped(), "") << "the macro is on the press";
    EXPECT_EQ(Get<ui::TEdit>("TestScanCode").Text(), "Button 3 up");
}

TEST_F(GameFormTest, TheMonitorShowsAxisValuesWhileItsTabShows) {
    fakes::FakeController& stick = p.GameInput.Add("Stick", 1);
    stick.State.Axes[0] = 32767;
    stick.State.Axes[8] = -1; // hat centred
    Create();
    p.Timers.Advance(50);
    auto& pages = Get<ui::TPageControl>("PageControl1");
    pages.UserSelectPage(pages.IndexOf(Get<ui::TTabSheet>("ScriptToolsTabSheet")));
    Get<ui::TPageControl>("PageControl3").SetActivePage(&Get<ui::TTabSheet>("TSGameAxis"));
    p.Timers.Advance(500);
    EXPECT_THAT(GridRow(1), ElementsAre("X", "32767"));
    EXPECT_THAT(GridRow(9), ElementsAre("POV1", "-1"));
    EXPECT_THAT(GridRow(33), ElementsAre("FSlider2", "0"));
}

TEST_F(GameFormTest, ControllersComeAndGoWithoutChangingWhatTheConfigurationMeans) {
    p.Files.Files[ConfigPath] = StoredConfig;
    fakes::FakeController& yoke = p.GameInput.Add("Yoke model", 1);
    Create({"DEBUG:GAME:GEN"});
    THIDKeyboard* yokeRow = &form->Devices[2];

    // Pulled out: its row stays, it reports nothing.
    yoke.Attached = false;
    Send(msg::DeviceChange, 7, 0);
    yoke.Press(2);
    EXPECT_EQ(TickAndTyped(), "");
    EXPECT_THAT(Rows(), ElementsAre("Kbd1 | Keyboard", "Mouse1 | Mouse", "Yoke | Game"));

    // Back: the same row, read through a fresh device interface.
    yoke.Attached = true;
    const int acquires = yoke.Acquires;
    Send(msg::DeviceChange, 7, 0);
    EXPECT_GT(yoke.Acquires, acquires);
    EXPECT_EQ(&form->Devices[2], yokeRow);
    EXPECT_EQ(TickAndTyped(), "g");
    EXPECT_EQ(p.GameInput.LiveDevices, 1);

    // A new controller joins under the name the configuration stored for it, with its macro.
    fakes::FakeController& panel = p.GameInput.Add("Panel model", 2);
    Send(msg::DeviceChange, 7, 0);
    EXPECT_THAT(Rows(),
                ElementsAre("Kbd1 | Keyboard", "Mouse1 | Mouse", "Yoke | Game", "Boeing panel | Game"));
    EXPECT_THAT(GridRow(0), ElementsAre("", "Yoke", "Boeing panel"));
    panel.Press(0);
    EXPECT_EQ(TickAndTyped(), "");
    panel.Press(0, false);
    EXPECT_EQ(TickAndTyped(), "l");

    // The next save writes both controllers once, each under its name.
    form->FormCloseQuery();
    const std::string& saved = p.Files.Files[ConfigPath];
    EXPECT_NE(saved.find("<Name>Boeing panel</Name>"), std::string::npos);
    EXPECT_EQ(saved.find("Boeing panel</Name>"), saved.rfind("Boeing panel</Name>"));

    std::vector<std::string> lines;
    for (const auto& line : fakes::LogLines(*form->GlobalsObject))
        if (line.find("Game device") != std::string::npos)
            lines.push_back(line);
    EXPECT_THAT(lines, ElementsAre("Game device removed: Yoke", "Game device back: Yoke",
                                   "Game device arrived: Boeing panel"));
}

TEST_F(GameFormTest, KeyboardsAndMiceComeAndGo) {
    p.Files.Files[ConfigPath] = StoredConfig;
    Create();
    constexpr std::uintptr_t Arrival = 1, Removal = 2;
    auto keyDown = [this](DeviceHandle device) {
        p.InputThread.Input(KeyData(device, 'F', msg::KeyDown));
        const std::intptr_t answer = p.InputThread.Ask(msg::KeyDown, 'F');
        p.Keyboard.Injected.clear();
        Pump();
        return answer;
    };

    // The keypad arrives: its row goes after the keyboards, under its stored name, with its macro.
    p.RawInput.Devices->push_back({0x31, RimTypeKeyboard, PadId});
    Send(msg::InputDeviceChange, Arrival, 0x31);
    Send(msg::InputDeviceChange, Arrival, 0x31); // told twice: still one row
    EXPECT_THAT(Rows(), ElementsAre("Kbd1 | Keyboard", "Keypad | Keyboard", "Mouse1 | Mouse"));
    EXPECT_EQ(keyDown(0x31), -1);
    EXPECT_FALSE(p.Keyboard.Injected.empty());

    // Removed: the row and the macro stay, nothing matches it.
    Send(msg::InputDeviceChange, Removal, 0x31);
    EXPECT_EQ(keyDown(0x31), 0);
    EXPECT_THAT(Rows(), ElementsAre("Kbd1 | Keyboard", "Keypad | Keyboard", "Mouse1 | Mouse"));

    // Back under another handle: the same row.
    p.RawInput.Devices->back().Handle = 0x32;
    Send(msg::InputDeviceChange, Arrival, 0x32);
    EXPECT_EQ(form->Devices[1].Handle, 0x32u);
    EXPECT_EQ(keyDown(0x32), -1);

    // A second mouse without a stored name gets the next default one; a virtual keyboard is not listed.
    p.RawInput.Devices->push_back({0x41, RimTypeMouse, "\\\\?\\HID#M2"});
    p.RawInput.Devices->push_back({0x51, RimTypeKeyboard, "\\\\?\\ROOT#RDP_KBD"});
    Send(msg::InputDeviceChange, Arrival, 0x41);
    Send(msg::InputDeviceChange, Arrival, 0x51);
    Send(msg::InputDeviceChange, Arrival, 0x99); // gone again before it could be read
    EXPECT_THAT(Rows(),
                ElementsAre("Kbd1 | Keyboard", "Keypad | Keyboard", "Mouse1 | Mouse", "Mouse2 | Mouse"));
}

} // namespace
} // namespace km
