// The script API over the program's own links: the values converted between the links and the scripts,
// the neutral results of links that have no peer, and the game calls reaching the device manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "actions/KeystrokeBuffer.h"
#include "fakes/FakePlatform.h"
#include "game_fixture.h"
#include "scripting/KeymeshApi.h"
#include "scripting/ScriptLinks.h"
#include "sim/FsuipcLink.h"
#include "sim/XPlaneLink.h"

namespace km {
namespace {

using namespace xpl;

// Builds a dataref value as the link receives it: the tag plus the eight bytes of bits copied into
// Data in host byte order, decoded by FromWire.
TXplValue Wire(std::uint16_t tag, std::uint64_t bits) {
    WireVariant wire{};
    wire.Tag = tag;
    std::memcpy(wire.Data, &bits, sizeof bits);
    return TXplValue::FromWire(wire);
}

// Narrow signed values are sign-extended (0xFFFD as VtI2 is -3), unsigned 32-bit values beyond
// int32 widen to int64, and the largest unsigned 64-bit value, beyond int64, arrives as a double.
TEST(ScriptLinkValues, DatarefValuesReachTheScriptAsTheirKind) {
    struct Case {
        const char* What;
        TXplValue From;
        TScriptValue To;
    };
    const Case cases[] = {
        {"empty (a skipped read)", TXplValue::Empty(), TScriptValue()},
        {"integer", TXplValue::Integer(-7), std::int32_t{-7}},
        {"single stays single", TXplValue::Single(0.1f), 0.1f},
        {"double", TXplValue::Double(47.25), 47.25},
        {"boolean", TXplValue::Boolean(true), true},
        {"text", TXplValue::String("N123KM"), std::string("N123KM")},
        {"int64", TXplValue::Int64(std::int64_t{1} << 40), std::int64_t{1} << 40},
        {"narrow signed", Wire(VtI2, 0xFFFD), std::int32_t{-3}},
        {"unsigned 32 beyond int32", Wire(VtUI4, 0xFFFFFFFFu), std::int64_t{4294967295}},
        {"unsigned 64 beyond int64", Wire(VtUI8, std::numeric_limits<std::uint64_t>::max()),
         1.8446744073709552e19},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScriptValueOf(c.From), c.To) << c.What;
}

TEST(ScriptLinkValues, ScriptValuesReachTheDatarefWithTheirKind) {
    struct Case {
        const char* What;
        TScriptValue From;
        TXplValue To;
    };
    // Each script kind maps to the dataref kind of the same name, and an empty value stays empty
    // rather than turning into zero.
    const Case cases[] = {
        {"empty stays empty (the link refuses it)", TScriptValue(), TXplValue::Empty()},
        {"boolean", true, TXplValue::Boolean(true)},
        {"integer", std::int32_t{42}, TXplValue::Integer(42)},
        {"int64", std::int64_t{-5}, TXplValue::Int64(-5)},
        {"single", 1.5f, TXplValue::Single(1.5f)},
        {"double", 2.25, TXplValue::Double(2.25)},
        {"text", std::string("abc"), TXplValue::String("abc")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XplValueOf(c.From), c.To) << c.What;
}

TEST(ScriptLinkValues, SimConnectValuesKeepTheirKind) {
    EXPECT_EQ(ScriptValueOf(TSimValue()), TScriptValue());
    // A zero integer stays a zero integer, distinct from the empty value of a default TSimValue.
    EXPECT_EQ(ScriptValueOf(TSimValue(std::int32_t{0})), TScriptValue(std::int32_t{0}));
    EXPECT_EQ(ScriptValueOf(TSimValue(1234.5)), TScriptValue(1234.5));
    EXPECT_EQ(ScriptValueOf(TSimValue(std::string("Cessna"))), TScriptValue(std::string("Cessna")));
}

// The API handed the links of a program whose simulators are all absent.
class ScriptLinksTest : public gametest::GameFixture {
protected:
    TFSXcontrol fsx{log, p.SimConnect, p.CodePage};
    TFSUIPCcontrol fsuipc{log, p.Ports};
    TXPLcontrol xpl{log, p.Ports};
    // The links hold references to the three simulator controls and the game devices, and their
    // Services are handed to the API in the constructor.
    TScriptLinks links{fsx, fsuipc, xpl, games};
    TKyxBuffer buffer{log, p.Timers};
    TKeymeshApi api{p.Ports, p.ScriptSystem, buffer,
                    [this](const std::string& m, const std::string& c) { reports.Report(m, c); }};

    ScriptLinksTest() {
        // Turning on these four debug categories makes the links log what they do, which the
        // checks read back through TakeLog.
        log.StartDebug("FSX:FSUIPC:XPL:GAME");
        api.Services = links.Services();
    }
};

TEST_F(ScriptLinksTest, LinksWithoutTheirPeersGiveTheNeutralResults) {
    // Without the library FSX is unavailable, so the event, the registration and the read give
    // neutral results and nothing is transmitted.
    fsx.Init(); // no library: not available
    api.FSXEvent("GEAR_TOGGLE", 1);
    api.RegisterFSXVariable("PLANE ALTITUDE", "feet");
    EXPECT_EQ(api.GetFSXVariable("PLANE ALTITUDE"), TScriptValue(std::int32_t{0}));

    EXPECT_EQ(api.GetFSUIPCInt(0x560, 8), 0);
    EXPECT_EQ(api.GetFSUIPCFloat(0x560, 8), 0.0);
    EXPECT_EQ(api.GetFSUIPCRaw(0x560, 4), "");
    EXPECT_EQ(api.GetFSUIPCString(0x3D00, 24), "");
    api.SetFSUIPCInt(0x0BC8, 2, 1);

    // The plug-in never announced itself: reads are skipped, a write waits and gives up.
    EXPECT_EQ(api.GetXplVariable("sim/int"), TScriptValue());
    EXPECT_EQ(api.GetXplArrayItem("sim/ints", 1), TScriptValue());
    api.SetXplVariable("sim/int", std::int32_t{5});

    EXPECT_EQ(api.IsButtonPressed("Nothing", 1), 0);
    EXPECT_EQ(api.GetAxis("Nothing", "X"), 0);
    api.RegisterAxisEvent("Nothing", "X", "OnX", 10);
    EXPECT_EQ(reported, std::vector<std::string>{"ERR:Device Nothing not found."});

    const auto logged = TakeLog();
    // Each of the five FSUIPC calls, four reads and one write, logs the same not-connected line.
    EXPECT_EQ(std::count(logged.begin(), logged.end(), "FSUIPC: Not connected, dwResult 2"), 5);
    EXPECT_EQ(logged.back(), "Can't set variable, Xplane not listening.");
    EXPECT_TRUE(p.SimConnect.CallsOf("Transmit").empty());
}

TEST_F(ScriptLinksTest, GameCallsReachTheDeviceManager) {
    auto& stick = p.GameInput.Add("Stick", 1);
    Init();
    // The fake's button 2 is read back as button 3 below, and the device name matches in any case.
    stick.Press(2);
    stick.State.SetSlot(5, 1000); // Rz
    games.Tick();
    TakeButtons();
    TakeLog();

    EXPECT_EQ(api.IsButtonPressed("stick", 3), -128); // a held button, the name in any case
    EXPECT_EQ(api.IsButtonPressed("Stick", 1), 0);
    EXPECT_EQ(api.IsButtonPressed("Stick", 13), -1);
    EXPECT_EQ(api.GetAxis("Stick", "rz"), 1000);
    EXPECT_EQ(api.GetAxis("Stick", "FX"), -99);

    // The axis name is accepted in any case and logged upper-cased; the following tick sends the
    // first event with 1000.
    api.RegisterAxisEvent("Stick", "rz", "OnRz", 50);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"Registered handler for dev Stick axis RZ proc OnRz."});
    games.Tick();
    // A change of exactly the delta, 1000 to 1050 against 50, sends no event, so a change must
    // exceed the delta.
    stick.State.SetSlot(5, 1050); // exactly the delta since the last event: nothing
    games.Tick();
    // The event carries the device's own name and the axis as "Rz", whatever case the registration
    // used.
    EXPECT_THAT(script.Calls, ::testing::ElementsAre(gametest::AxisCall{"OnRz", "Stick", "Rz", 1000}));
    // Unregistering with a different case still removes the handler, so the move to 5000 adds no
    // call.
    api.UnRegisterAxisEvent("Stick", "RZ");
    stick.State.SetSlot(5, 5000);
    games.Tick();
    EXPECT_EQ(script.Calls.size(), 1u);
    EXPECT_EQ(TakeLog().back(), "Handler for dev Stick axis RZ unregistered.");
    EXPECT_TRUE(reported.empty());
}

} // namespace
} // namespace km
