/*
 * Tests device enumeration and the question path's reading of WM_INPUT messages. The
 * EnumerateDevices tests feed a fake device list and check the rows, names and log lines produced.
 * RawInputMessageTest makes every keyboard and mouse transition a macro trigger, then reads one
 * message at a time through Read, which compares the pending list before and after to see what was
 * kept. The last test checks how message numbers are named.
 */
#include "input_fixture.h"

#include <optional>

#include "fakes/LogLines.h"
#include "input/MessageNames.h"

namespace km::inputtest {
namespace {

using ::testing::FieldsAre;

// Rows put keyboards (6, 9) before mice (5, 10), and each kind is numbered from 1 in list order.
// The log follows the enumeration order instead, so mouse 5 comes first. The HID entry 7 and the
// Root entries 8 and 11 appear in neither the rows nor the log. Only the lowercase tail of each id
// changes case.
TEST(EnumerateDevicesTest, KeyboardsThenMiceWithTheirOwnNumbersAndUpperCaseIds) {
    fakes::FakePlatform p;
    TDebugLog globals(p.Debug, p.Clock, p.Files);
    globals.StartDebug("");
    p.RawInput.Devices = std::vector<RawDeviceEntry>{
        {5, RimTypeMouse, "\\\\?\\HID#VID_046D&PID_C077#7&a"},
        {6, RimTypeKeyboard, "\\\\?\\HID#VID_04D9&PID_1702#7&b"},
        {7, RimTypeHid, "\\\\?\\HID#VID_044F&PID_B108#7&c"},
        {8, RimTypeKeyboard, "\\\\?\\Root#RDP_KBD#0000#{884b96c3}"},
        {9, RimTypeKeyboard, "\\\\?\\HID#VID_04D9&PID_1702#7&d"},
        {10, RimTypeMouse, "\\\\?\\HID#VID_046D&PID_C077#7&e"},
        {11, RimTypeMouse, "\\\\?\\Root#RDP_MOU#0000"},
    };
    TDeviceList devices;
    EnumerateDevices(p.RawInput, devices, globals);

    std::vector<std::string> rows;
    for (const auto& row : devices.Rows)
        rows.push_back(row->Name + " " + std::to_string(row->Handle) + " " + row->SystemID + " " +
                       (KindOf(*row) == DeviceKind::Mouse ? "mouse" : "keyboard"));
    EXPECT_THAT(rows, ElementsAre("Kbd1 6 \\\\?\\HID#VID_04D9&PID_1702#7&B keyboard",
                                  "Kbd2 9 \\\\?\\HID#VID_04D9&PID_1702#7&D keyboard",
                                  "Mouse1 5 \\\\?\\HID#VID_046D&PID_C077#7&A mouse",
                                  "Mouse2 10 \\\\?\\HID#VID_046D&PID_C077#7&E mouse"));
    EXPECT_THAT(fakes::LogLines(globals), ElementsAre("Found mouse: 5: \\\\?\\HID#VID_046D&PID_C077#7&A",
                                                      "Found keyboard: 6: \\\\?\\HID#VID_04D9&PID_1702#7&B",
                                                      "Found keyboard: 9: \\\\?\\HID#VID_04D9&PID_1702#7&D",
                                                      "Found mouse: 10: \\\\?\\HID#VID_046D&PID_C077#7&E"));
}

TEST(EnumerateDevicesTest, NoDeviceListMeansNoDevices) {
    fakes::FakePlatform p;
    TDebugLog globals(p.Debug, p.Clock, p.Files);
    // With no list at all, not even an empty one, enumeration yields no rows. Registration still
    // goes through afterwards with the value it was given.
    p.RawInput.Devices.reset();
    TDeviceList devices;
    EnumerateDevices(p.RawInput, devices, globals);
    EXPECT_EQ(devices.Count(), 0u);

    RegisterRawInput(p.RawInput, 77);
    EXPECT_THAT(p.RawInput.Registered, ElementsAre(77u));
}

// Every key and mouse button is a trigger of a keyboard and a mouse that never type, so that every
// event is kept for its question.
class RawInputMessageTest : public InputFixture {
protected:
    RawInputMessageTest() {
        AddDevice<THIDKeyboard>("Silent", 98);
        AddDevice<THIDMouse>("Still", 99);
        for (int key = 0; key < 256; ++key)
            AddKeyMacro("Key", 98, key, 0);
        for (int mouse = MouseWheel; mouse <= MouseRight; ++mouse)
            AddMouseMacro("Button", 99, mouse, 0);
        // Rebuilt once after all the macros are added, so the question path sees the whole set of
        // triggers.
        d.BuildIgnoreList();
    }

    // One WM_INPUT message with this data and message time, read by the question path.
    struct Reading {
        std::vector<std::string> Log;    // the lines it logged
        std::optional<TInputEvent> Kept; // the event it kept for its question
    };
    // The log is drained first so that Log holds only this message's lines. The pending list may
    // already hold events from earlier reads, so only growth counts, and the kept event is the
    // newest one at the back.
    Reading Read(const RawInputData& data, std::uint32_t time) {
        TakeLog();
        const std::size_t before = q.PendingEvents().size();
        q.WmInputMessage(p.RawInput.Add(data), time);
        Reading reading{TakeLog(), std::nullopt};
        // One message may add at most one event.
        EXPECT_LE(q.PendingEvents().size(), before + 1);
        if (q.PendingEvents().size() > before)
            reading.Kept = q.PendingEvents().back();
        return reading;
    }
};

TEST_F(RawInputMessageTest, KeyboardMessagesGiveTransitionsAndOthersAreOnlyLogged) {
    struct Case {
        std::uint32_t Message;
        bool Kept;
        std::uint8_t Down;
    };
    // Down is 1 for both press messages and 0 for both releases. WM_CHAR is logged but keeps
    // nothing.
    const Case cases[] = {
        {msg::KeyDown, true, 1},  {msg::SysKeyDown, true, 1},    {msg::KeyUp, true, 0},
        {msg::SysKeyUp, true, 0}, {258 /* WM_CHAR */, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Message);
        // The clock differs from the message time 4321, so the kept event's time shows which of
        // the two was stored.
        p.Clock.Tick = 5000;
        // Key 0x41 logs as "Key code: 65", and the extra info 7 appears at the end of the log
        // line.
        const Reading read = Read(KeyData(KbdB, 0x41, c.Message, 7), 4321);
        EXPECT_THAT(read.Log, ElementsAre("WM_INPUT (4321) KEYBOARD message " + MessageName(c.Message) +
                                          ". Key code: 65. Dev handle: 12, ext info:7"));
        ASSERT_EQ(read.Kept.has_value(), c.Kept);
        if (c.Kept) { // at the message time, not the clock
            EXPECT_THAT(*read.Kept, FieldsAre(EventKindKeyboard, KbdB, 0x41, c.Message, c.Down, 4321u));
        }
    }
}

TEST_F(RawInputMessageTest, MouseButtonFlagsNameExactlyOneTransition) {
    struct Case {
        std::uint16_t ButtonFlags, ButtonData;
        std::uint16_t Msg; // 0: no event
        std::uint8_t Down;
    };
    // The wheel's ButtonData is read as signed: -120 (0xFF88) and 0x8000 are negative and give
    // Down 1, while +120 gives 0. Flag sets naming two transitions (1|1024, 1|2) keep nothing.
    const Case cases[] = {
        {1, 0, msg::LButtonDown, 1},
        {2, 0, msg::LButtonUp, 0},
        {4, 0, msg::RButtonDown, 1},
        {8, 0, msg::RButtonUp, 0},
        {16, 0, msg::MButtonDown, 1},
        {32, 0, msg::MButtonUp, 0},
        {1024, static_cast<std::uint16_t>(-120), msg::MouseWheel, 1}, // toward the user
        {1024, 120, msg::MouseWheel, 0},
        {1024, 0x8000, msg::MouseWheel, 1},
        {1 | 1024, 120, 0, 0},
        {1 | 2, 0, 0, 0},
        {64, 0, 0, 0},     // a fourth button
        {2048, 120, 0, 0}, // the horizontal wheel
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ButtonFlags);
        RawInputData data = MouseData(MouseA, c.ButtonFlags, c.ButtonData, 3);
        // Flags and movement only reach the log line. The kept event's key field stays 0.
        data.Mouse.Flags = 1;
        data.Mouse.LastX = -5;
        data.Mouse.LastY = 7;
        const Reading read = Read(data, 777);
        EXPECT_THAT(read.Log, ElementsAre("WM_INPUT (777) MOUSE usFlags 1. Button flags: " +
                                          std::to_string(c.ButtonFlags) +
                                          ". Dev handle: 21. X :-5. Y :7. ExtraInfo :3"));
        ASSERT_EQ(read.Kept.has_value(), c.Msg != 0);
        if (c.Msg != 0) {
            EXPECT_THAT(*read.Kept, FieldsAre(EventKindMouse, MouseA, 0, c.Msg, c.Down, 777u));
        }
    }
}

TEST_F(RawInputMessageTest, MovementIsOnlyCountedAndUnreadableOrForeignDataIsDropped) {
    TakeLog();
    // Messages with no button flags only raise EmptyMouseCount. Because the log was drained before
    // them and is checked empty later, they log nothing.
    Input(MouseData(MouseA, 0));
    Input(MouseData(MouseA, 0));
    EXPECT_EQ(q.EmptyMouseCount(), 2u);

    q.WmInputMessage(424242, 1); // data of unexpected size: the port cannot read it
    // Raw data of the generic HID type is neither kept, logged nor counted.
    RawInputData hid;
    hid.Type = RimTypeHid;
    hid.Device = 7;
    Input(hid);

    EXPECT_THAT(q.PendingEvents(), IsEmpty());
    EXPECT_THAT(TakeLog(), IsEmpty());
    EXPECT_EQ(q.EmptyMouseCount(), 2u);
}

// Unknown numbers print as their low four hexadecimal digits in uppercase: 258 gives "0102", and
// 0x12345 loses its top digit to give "2345".
TEST(MessageNameTest, KnownNamesAndHexadecimalForTheRest) {
    EXPECT_EQ(MessageName(256), "WM_KEYDOWN");
    EXPECT_EQ(MessageName(261), "WM_SYSKEYUP");
    EXPECT_EQ(MessageName(522), "WM_MOUSEWHEEL");
    EXPECT_EQ(MessageName(258), "0102");
    EXPECT_EQ(MessageName(1326), "052E");
    EXPECT_EQ(MessageName(0x12345), "2345");
}

} // namespace
} // namespace km::inputtest
