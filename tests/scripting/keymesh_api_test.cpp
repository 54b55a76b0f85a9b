// What the automation object's methods do with Keymesh's services, against the fakes.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "actions/KeystrokeBuffer.h"
#include "base/Errors.h"
#include "base/DebugLog.h"
#include "fakes/FakePlatform.h"
#include "scripting/KeymeshApi.h"

namespace km {
namespace {

// Records register and unregister calls as text so their order and arguments can be compared; an
// unknown button answers -1 and any axis but X answers -99, values the API must hand back
// unchanged.
struct FakeDevice : IScriptGameDevice {
    std::map<int, std::int32_t> Buttons; // number from 1 -> state byte
    std::vector<std::string> Calls;
    std::int32_t ButtonState(std::int32_t number) override {
        auto found = Buttons.find(number);
        return found == Buttons.end() ? -1 : found->second;
    }
    std::int32_t AxisValue(const std::string& axis) override { return axis == "X" ? 4242 : -99; }
    void RegisterAxisHandler(const std::string& axis, const std::string& proc, std::int32_t delta) override {
        Calls.push_back("register " + axis + " " + proc + " " + std::to_string(delta));
    }
    void UnregisterAxisHandler(const std::string& axis) override { Calls.push_back("unregister " + axis); }
};

struct FakeGame : IScriptGameDevices {
    FakeDevice Stick;
    // Only "Stick" resolves; any other name gives null, which the API must treat as a missing
    // device.
    IScriptGameDevice* DeviceByName(const std::string& name) override {
        return name == "Stick" ? &Stick : nullptr;
    }
};

struct ApiTest : ::testing::Test {
    fakes::FakePlatform p;
    TDebugLog log{p.Debug, p.Clock, p.Files};
    TKyxBuffer buffer{log, p.Timers};
    std::vector<std::string> reports;
    // Each report is stored as "category:message", so expectations read "ERR:..." or "DBG:...".
    TKeymeshApi api{p.Ports, p.ScriptSystem, buffer,
                    [this](const std::string& m, const std::string& c) { reports.push_back(c + ":" + m); }};
    FakeGame game;
};

// Neither Services.GameControl nor any simulator link is set here, so each getter must give zero,
// an empty string or an empty script value, and the setters must not throw.
TEST_F(ApiTest, WithoutTheSimulatorLinksEveryMethodGivesItsNeutralResult) {
    EXPECT_EQ(api.GetFSXVariable("ALT"), TScriptValue(std::int32_t{0}));
    EXPECT_EQ(api.GetFSUIPCInt(0x560, 8), 0);
    EXPECT_EQ(api.GetFSUIPCFloat(0x560, 8), 0.0);
    EXPECT_EQ(api.GetFSUIPCRaw(0x560, 8), "");
    EXPECT_EQ(api.GetFSUIPCString(0x560, 8), "");
    EXPECT_EQ(api.GetXplVariable("a/b"), TScriptValue());
    EXPECT_EQ(api.GetXplArrayItem("a/b", 2), TScriptValue());
    EXPECT_NO_THROW(api.FSXEvent("GEAR_TOGGLE", 1));
    EXPECT_NO_THROW(api.SetXplVariable("a/b", 3.5));
    EXPECT_EQ(api.IsButtonPressed("Stick", 1), 0);
    EXPECT_EQ(api.GetAxis("Stick", "X"), 0);
}

TEST_F(ApiTest, GameButtonsAndAxes) {
    api.Services.GameControl = &game;
    game.Stick.Buttons = {{1, 0x80}, {2, 0}};
    // The state byte 0x80 comes back as -128, so the byte is passed on as a signed 8-bit value;
    // the device's -1 for unknown button 9 passes through as it is.
    EXPECT_EQ(api.IsButtonPressed("Stick", 1), -128);
    EXPECT_EQ(api.IsButtonPressed("Stick", 2), 0);
    EXPECT_EQ(api.IsButtonPressed("Stick", 9), -1);
    // An unknown device gives 0 for buttons and axes without any report, as the empty reports
    // check after these calls shows.
    EXPECT_EQ(api.IsButtonPressed("Pedals", 1), 0);
    EXPECT_EQ(api.GetAxis("Stick", "X"), 4242);
    EXPECT_EQ(api.GetAxis("Stick", "Q"), -99);
    EXPECT_EQ(api.GetAxis("Pedals", "X"), 0);
    api.RegisterAxisEvent("Stick", "X", "OnX", 100);
    api.UnRegisterAxisEvent("Stick", "X");
    EXPECT_EQ(game.Stick.Calls, (std::vector<std::string>{"register X OnX 100", "unregister X"}));
    EXPECT_TRUE(reports.empty());
    // Registering or unregistering on an unknown device reports one ERR line per call and never
    // reaches a device.
    api.RegisterAxisEvent("Pedals", "X", "OnX", 1);
    api.UnRegisterAxisEvent("Pedals", "X");
    EXPECT_EQ(reports,
              (std::vector<std::string>{"ERR:Device Pedals not found.", "ERR:Device Pedals not found."}));
}

TEST_F(ApiTest, DebugGoesToTheDebuggerAndTheErrorLog) {
    api.Debug("hello");
    EXPECT_EQ(p.Debug.Lines, std::vector<std::string>{"hello"});
    EXPECT_EQ(reports, std::vector<std::string>{"DBG:hello"});
}

TEST_F(ApiTest, SleepNeverWaitsForANegativeTime) {
    // 25 reaches the script system as it is, while -1 and the smallest 32-bit integer both arrive
    // as 0, so negative times are clamped before they become the unsigned wait.
    api.Sleep(25);
    api.Sleep(-1);
    api.Sleep(-2147483647 - 1);
    EXPECT_EQ(p.ScriptSystem.Sleeps, (std::vector<std::uint32_t>{25, 0, 0}));
}

TEST_F(ApiTest, TheBuffer) {
    api.SetBuffer("ab");
    api.AddToBuffer("c");
    EXPECT_EQ(api.GetBuffer(), "abc");
    api.ClearBuffer();
    EXPECT_EQ(api.GetBuffer(), "");
}

TEST_F(ApiTest, SendKeysTypesTheSequenceRaisesItsErrorsAndNeverTypesIntoKeymesh) {
    api.SendKeys("ab");
    // Two characters give four injected inputs, and a malformed sequence such as "{a x}" throws
    // Error to the script.
    EXPECT_EQ(p.Keyboard.Injected.size(), 4u);
    EXPECT_THROW(api.SendKeys("{a x}"), Error);

    // Never into Keymesh's own window; the log says why nothing was typed.
    p.Keyboard.Injected.clear();
    // With Keymesh's own window active nothing is injected and no exception is thrown; a single
    // report naming the held-back sequence explains it instead.
    p.Desktop.OwnWindowActive = true;
    api.SendKeys("ab");
    EXPECT_TRUE(p.Keyboard.Injected.empty());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("SendKeys \"ab\" held back"), std::string::npos) << reports[0];
}

TEST_F(ApiTest, MouseClicks) {
    using M = fakes::FakeScriptSystem::MouseCall;
    p.Desktop.Cursor = {100, 200};
    api.MouseClick(0, 0, 0);
    // Action 0 gives a single call at the given point and no return to the saved cursor.
    EXPECT_EQ(p.ScriptSystem.Mouse, (std::vector<M>{{0x8001, 0, 0, 0}}));
    p.ScriptSystem.Mouse.clear();
    api.MouseClick(512, 384, 4); // a left double click at the middle, then back to 100, 200
    // Positions are scaled to 0..65535 over a 1024 by 768 screen and rounded to nearest: 512 gives
    // 32767.5, which nearbyint makes 32768 under the default rounding, and the return to 100, 200
    // gives 6400 and 17066.
    const int x = static_cast<int>(std::nearbyint(65535.0 / 1024 * 512));
    const int y = static_cast<int>(std::nearbyint(65535.0 / 768 * 384));
    const int hx = static_cast<int>(std::nearbyint(65535.0 / 1024 * 100));
    const int hy = static_cast<int>(std::nearbyint(65535.0 / 768 * 200));
    EXPECT_EQ(p.ScriptSystem.Mouse, (std::vector<M>{{0x8001, x, y, 0},
                                                    {0x8002, x, y, 0},
                                                    {0x8004, x, y, 0},
                                                    {0x8002, x, y, 0},
                                                    {0x8004, x, y, 0},
                                                    {0x8001, hx, hy, 0}}));
    EXPECT_EQ(p.ScriptSystem.MessagePumps, 3);
    // Unknown actions, above or below the known ones, give only the one positioning call.
    for (short action : {7, -1}) {
        p.ScriptSystem.Mouse.clear();
        api.MouseClick(10, 10, action);
        EXPECT_EQ(p.ScriptSystem.Mouse.size(), 1u) << action;
    }
    p.ScriptSystem.Mouse.clear();
    api.MouseClick(10, 10, 3);
    ASSERT_EQ(p.ScriptSystem.Mouse.size(), 4u);
    // Action 3 uses the other flag pair in the second and third calls, 0x8008 and 0x8010 in place
    // of 0x8002 and 0x8004.
    EXPECT_EQ(p.ScriptSystem.Mouse[1].Flags, 0x8008u);
    EXPECT_EQ(p.ScriptSystem.Mouse[2].Flags, 0x8010u);
}

TEST(ApiFunctions, StrRPad) {
    // The result keeps the rightmost characters: longer text is cut from the left, a pad is
    // appended whole until the length is reached, so "xy" turns "abc" into seven characters, and
    // an empty pad, zero or a negative length end the padding as shown.
    EXPECT_EQ(PadRight("abc", "*", 5), "abc**");
    EXPECT_EQ(PadRight("abcdef", "*", 4), "cdef");
    EXPECT_EQ(PadRight("abc", "xy", 5), "abcxyxy");
    EXPECT_EQ(PadRight("abc", "", 5), "abc");
    EXPECT_EQ(PadRight("abc", "*", 3), "abc");
    EXPECT_EQ(PadRight("abc", "*", 0), "");
    EXPECT_EQ(PadRight("abc", "*", -2), "");
    // Lengths count UTF-8 characters, so the two-character result keeps four bytes.
    EXPECT_EQ(PadRight("\xC3\xA4\xC3\xB6\xC3\xBC", "*", 2), "\xC3\xB6\xC3\xBC"); // characters, not bytes
}

TEST(ApiFunctions, AxisConversions) {
    // The 0..65535 axis maps linearly onto min..max and rounds: 32767 onto 0..100 is 49.9992,
    // giving 50; a reversed range maps the top of the axis to 0.
    EXPECT_EQ(AxisToInt(65535, 0, 100), 100);
    EXPECT_EQ(AxisToInt(32767, 0, 100), 50);
    EXPECT_EQ(AxisToInt(0, -50, 50), -50);
    EXPECT_EQ(AxisToInt(65535, 100, 0), 0);
    EXPECT_DOUBLE_EQ(AxisToFloat(65535, 0.0, 2.0), 2.0);
    EXPECT_DOUBLE_EQ(AxisToFloat(0, -1.0, 1.0), -1.0);
    EXPECT_EQ(RemapAxis(0, 0.25, 0.75, 0, 1, 7), 7);
    // 32768 is 0.500008 of the axis, so onto -1..1 it lands at about 0.0000153, above zero but
    // below 0.001.
    const double justAbove = RemapAxis(32768, 0, 1, -1, 1, 0);
    EXPECT_GT(justAbove, 0.0);
    EXPECT_LT(justAbove, 0.001);
    // A zero-width input range gives the lower output bound 3, not the last argument 7 returned
    // for raw 0 against 0.25..0.75 above.
    EXPECT_EQ(RemapAxis(0, 0, 0, 3, 9, 7), 3); // a one-point range
}

TEST(ApiFunctions, EventParameters) {
    // Integral numbers from -2147483648 to 4294967295 are accepted, negatives keeping their 32-bit
    // two's complement bits so -1 becomes 0xFFFFFFFF; fractions, values outside that range and NaN
    // throw Error.
    EXPECT_EQ(EventDataFromNumber(5), 5u);
    EXPECT_EQ(EventDataFromNumber(-1), 0xFFFFFFFFu);
    EXPECT_EQ(EventDataFromNumber(4294967295.0), 0xFFFFFFFFu);
    EXPECT_EQ(EventDataFromNumber(-2147483648.0), 0x80000000u);
    for (double refused : {0.5, 4294967296.0, -2147483649.0, std::nan("")})
        EXPECT_THROW(EventDataFromNumber(refused), Error) << refused;
}

} // namespace
} // namespace km
