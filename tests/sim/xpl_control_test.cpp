/*
 * Drives TXPLcontrol, the Keymesh side of a shared-memory exchange block, against a TXplServer
 * that answers from a table-backed dataref fake. The tests check how the block is created, how
 * requests are posted and answered, and what gets logged. Each time the control pumps messages
 * while waiting, the fixture's OnProcessMessages hook lets the current plug-in serve the block, so
 * a request is answered during the control's own wait. Clearing pluginRuns or replacing the hook
 * stands for a silent, stale or misbehaving peer. Handles carry the server's start number in their
 * top 16 bits, so a TXplServer with another start number stands for a restarted plug-in.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "base/DebugLog.h"
#include "fakes/FakePlatform.h"
#include "fakes/LogLines.h"
#include "fakes/TableDataAccess.h"
#include "fakes/XplaneTestTable.h"
#include "sim/XPlaneLink.h"

namespace km {
namespace {

using namespace xpl;

// Text of the dataref table every fixture loads; a test can reload it with an extra line appended
// to add a dataref.
constexpr const char* Table = fakes::XplaneTestTable;

// Keymesh's X-Plane link against the real plug-in server, which answers whenever Keymesh pumps messages
// (as X-Plane's flight loop runs while Keymesh waits).
class XplControlTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the platform, log and control exist before this
    // body runs. The body loads the datarefs and enables the XPL debug category whose lines Log()
    // reads. It then installs the pump hook and announces the plug-in, so the control starts out
    // listening.
    XplControlTest() {
        xplane.Table.Load(Table);
        log.StartDebug("XPL");
        // Runs on every pump during a wait; plugin is read at call time, so pointing it at another
        // server redirects later answers.
        p.InterProcess.OnProcessMessages = [this] {
            if (pluginRuns)
                plugin->Serve(*xpl.Block);
        };
        Announce();
    }
    // The plug-in's first flight loop after Keymesh created the block.
    void Announce() { server.Serve(*xpl.Block); }
    TXplExchange& Block() { return *xpl.Block; }
    // Lines logged so far, read fresh on each call.
    std::vector<std::string> Log() const { return fakes::LogLines(log); }
    // Gives an empty string when nothing was logged, so a comparison fails instead of reading
    // back() of an empty vector.
    std::string LastLog() const { return Log().empty() ? "" : Log().back(); }

    fakes::FakePlatform p;
    // Declared before xpl, which is constructed with it and logs through it.
    TDebugLog log{p.Debug, p.Clock, p.Files};
    TXPLcontrol xpl{log, p.Ports};
    fakes::TableDataAccess xplane;
    // 0x0101 is the start number, seen as the leading 0101 of each handle logged as an address.
    TXplServer server{xplane, 0x0101};
    TXplServer* plugin = &server; // the start of the plug-in that answers
    // Cleared by tests that need the control's waits to go unanswered.
    bool pluginRuns = true;
};

// The mapping holds 1316 bytes: a 4-byte prefix giving the 1312 bytes that follow, then the
// exchange block itself, which Block points to at offset 4.
TEST_F(XplControlTest, StartUpCreatesTheBlockWithItsSizePrefix) {
    auto& bytes = *p.InterProcess.Memory.at(MappingName);
    ASSERT_EQ(bytes.size(), 1316u);
    std::uint32_t prefix;
    std::memcpy(&prefix, bytes.data(), 4);
    EXPECT_EQ(prefix, 1312u);
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(xpl.Block), bytes.data() + 4);
    EXPECT_EQ(Block().ClientFlag, 1);
    EXPECT_TRUE(xpl.IsListening()); // after the plug-in's announcement
}

TEST(XplControlStartUp, AnExistingBlockIsOpenedAndReset) {
    fakes::FakePlatform p;
    // Filled with 0xEE so each checked byte below must have been written by the control.
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(1316, 0xEE); // the plug-in was first
    p.InterProcess.Memory[MappingName] = bytes;
    // HeldElsewhere marks the mapping as already existing, so construction opens it rather than
    // creating it.
    p.InterProcess.HeldElsewhere.insert(MappingName);
    TDebugLog log(p.Debug, p.Clock, p.Files);
    TXPLcontrol xpl(log, p.Ports);
    std::uint32_t prefix;
    std::memcpy(&prefix, bytes->data(), 4);
    EXPECT_EQ(prefix, 1312u);
    EXPECT_EQ((*bytes)[4], 1); // ClientFlag
    EXPECT_EQ((*bytes)[5], 0); // Answered: the plug-in must announce itself again
    EXPECT_EQ((*bytes)[6], 0); // Command
}

TEST(XplControlStartUp, ABlockThatAnotherUserMadeFirstIsNeverUsed) {
    fakes::FakePlatform p;
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(1316, 0xEE);
    p.InterProcess.Memory[MappingName] = bytes;
    p.InterProcess.HeldElsewhere.insert(MappingName);
    // MadeByOthers marks the existing mapping as created by another user; the control must refuse
    // it before writing anything.
    p.InterProcess.MadeByOthers.insert(MappingName);
    TDebugLog log(p.Debug, p.Clock, p.Files);
    TXPLcontrol xpl(log, p.Ports);
    // Debug logging starts only after construction, yet exactly one line appears across the read
    // and the write that follow.
    log.StartDebug("XPL");
    EXPECT_EQ(xpl.Block, nullptr);
    EXPECT_TRUE(p.InterProcess.OpenMappings.empty());
    EXPECT_EQ(*bytes, std::vector<std::uint8_t>(1316, 0xEE)); // not one byte written
    EXPECT_TRUE(xpl.GetVariable("sim/int").IsEmpty());
    xpl.SetVariable("sim/int", TXplValue::Integer(1));
    ASSERT_EQ(log.DebugLines->size(), 1u);
    EXPECT_NE((*log.DebugLines)[0].find("X-Plane link unavailable: Shared memory XPL_KEYMESH_MEMORY_FILE was "
                                        "made by another user's program: not used"),
              std::string::npos)
        << (*log.DebugLines)[0];
}

TEST(XplControlStartUp, WithoutAMappingStartUpGoesOnAndTheLinkIsUnavailable) {
    // Both failure points, creating the mapping and mapping its view, must end the same way: the
    // same message, no block and no mapping left open.
    for (bool failView : {false, true}) {
        fakes::FakePlatform p;
        p.InterProcess.FailCreateMapping = !failView;
        p.InterProcess.FailMapView = failView;
        TDebugLog log(p.Debug, p.Clock, p.Files);
        TXPLcontrol xpl(log, p.Ports);
        log.StartDebug("XPL");
        EXPECT_EQ(xpl.Block, nullptr);
        EXPECT_TRUE(xpl.GetVariable("sim/int").IsEmpty());
        xpl.SetVariable("sim/int", TXplValue::Integer(1));
        EXPECT_EQ(p.InterProcess.ProcessMessagesCalls, 0); // returned at once
        ASSERT_EQ(log.DebugLines->size(), 1u);             // said once, not per request
        EXPECT_NE((*log.DebugLines)[0].find("X-Plane link unavailable: Error creating memory mapping"),
                  std::string::npos);
        EXPECT_TRUE(p.InterProcess.OpenMappings.empty());
    }
}

// Each case reads one dataref type, plain or by array item. The log must end with the type
// received and then the registration, whose address begins with the start number 0101.
TEST_F(XplControlTest, ReadsEachTypeAndRegistersTheDataref) {
    struct Case {
        const char* Name;
        std::int32_t Index;
        bool WithIndex;
        TXplValue Expected;
        const char* Logged;
    };
    const Case cases[] = {
        {"sim/int", 0, false, TXplValue::Integer(42), "Received result of type Integer"},
        {"sim/float", 0, false, TXplValue::Single(1.5f), "Received result of type Single"},
        {"sim/double", 0, false, TXplValue::Double(47.25), "Received result of type Double"},
        {"sim/ints", 2, true, TXplValue::Integer(3), "Received result of type Integer"},
        {"sim/floats", 1, true, TXplValue::Single(0.25f), "Received result of type Single"},
        {"sim/tail", 0, false, TXplValue::String("N123KM"), "Received string result N123KM"},
    };
    for (const auto& c : cases) {
        const TXplValue value = xpl.ReadValue(c.Name, c.Index, c.WithIndex);
        EXPECT_EQ(value, c.Expected) << c.Name;
        const auto log = Log();
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log[log.size() - 2], c.Logged) << c.Name;
        // rfind at position 0 is a prefix test that leaves out only the handle's last hex digit,
        // which differs per dataref.
        EXPECT_EQ(log.back().rfind(std::string("Registered var ") + c.Name + " at address 0101000", 0), 0u)
            << log.back();
    }
    // Six distinct names give six registered variables.
    EXPECT_EQ(xpl.Variables.size(), 6u);
}

TEST_F(XplControlTest, AKnownNameSendsOnlyItsHandleInAnyLetterCase) {
    xpl.GetVariable("sim/int");
    // Overwriting the name field shows whether the next request writes a name at all.
    std::strcpy(Block().Name, "left over");
    xplane.Table.Find("sim/int")->Numbers[0] = 7;
    // Variables are keyed by the upper-cased name, so another letter case finds the same handle
    // and only the handle is sent.
    EXPECT_EQ(xpl.GetVariable("SIM/INT"), TXplValue::Integer(7));
    EXPECT_STREQ(Block().Name, "left over");
    EXPECT_EQ(xpl.Variables.size(), 1u);
}

// After item 1 is read, a plain read of the same array leaves the block's index at 1 and so
// returns item 1's value, 2.
TEST_F(XplControlTest, APlainReadAfterAnItemReadKeepsTheIndex) {
    xpl.GetArrayItem("sim/ints", 1);
    EXPECT_EQ(xpl.GetVariable("sim/ints"), TXplValue::Integer(2));
    EXPECT_EQ(Block().Index, 1);
}

TEST_F(XplControlTest, AnUnknownDatarefReadsAsIntegerZeroNotThePreviousValue) {
    EXPECT_EQ(xpl.GetVariable("sim/double"), TXplValue::Double(47.25));
    // A plug-in that leaves the previous value in place for a dataref it does not know.
    p.InterProcess.OnProcessMessages = [&] {
        // The hook restores the previous Value after serving, so a control that trusted Value
        // would return 47.25 here.
        const WireVariant previous = Block().Value;
        server.Serve(Block());
        Block().Value = previous;
    };
    EXPECT_EQ(xpl.GetVariable("sim/nothing"), TXplValue::Integer(0));
    EXPECT_EQ(LastLog(), "WARNING: no dataref received from Xplane for variable sim/nothing.");
    EXPECT_EQ(xpl.Variables.count("SIM/NOTHING"), 0u);
    // Not registered, so the next request sends the name again.
    p.InterProcess.OnProcessMessages = [&] { server.Serve(Block()); };
    // Adding the missing dataref to the table shows the name is sent again rather than served from
    // a kept handle.
    xplane.Table.Load(std::string(Table) + "sim/nothing int rw 5\n");
    EXPECT_EQ(xpl.GetVariable("sim/nothing"), TXplValue::Integer(5));
}

// The block's name field takes 255 characters. A name of 256 is refused before anything is posted,
// and the field keeps the last name sent.
TEST_F(XplControlTest, ANamePastTheBlocksFieldIsRefusedNotCut) {
    const std::string longest(255, 'n');
    const std::string tooLong(256, 'n');
    xpl.GetVariable(longest);
    EXPECT_EQ(std::string(Block().Name), longest);
    // Pump count before the refused requests; any post would raise it.
    const int requests = p.InterProcess.ProcessMessagesCalls;
    EXPECT_TRUE(xpl.GetVariable(tooLong).IsEmpty());
    xpl.SetVariable(tooLong, TXplValue::Integer(1));
    EXPECT_EQ(p.InterProcess.ProcessMessagesCalls, requests); // nothing was sent
    EXPECT_EQ(std::string(Block().Name), longest);
    EXPECT_EQ(LastLog(), "Variable name too long for Xplane (256 characters, at most 255): " + tooLong);
}

TEST_F(XplControlTest, NoAnswerWithinHalfASecondTimesOut) {
    pluginRuns = false;
    // Also across the tick counter's wrap: the wait neither ends at once nor runs on for ever.
    for (std::uint32_t start : {100000u, 0xFFFFFF00u}) {
        p.Clock.Tick = start;
        // A lone Serve makes the control listening again, so it posts the request and waits for an
        // answer that never comes.
        server.Serve(Block()); // listening again
        // A timed-out read gives Integer 0, not an empty value.
        EXPECT_EQ(xpl.GetVariable("sim/int"), TXplValue::Integer(0));
        EXPECT_EQ(static_cast<std::uint32_t>(p.Clock.Tick - start), 500u);
        EXPECT_EQ(LastLog(), "Variable sim/int timed out - no response from Xplane.");
    }
}

TEST_F(XplControlTest, WhileNotListeningReadsAreSkippedAndWritesGiveUpAfterWaiting) {
    pluginRuns = false;
    // Answered 0 means the control is not listening. Reads then return empty at once without
    // logging, while writes wait the full 500 ticks before giving up.
    Block().Answered = 0;
    const auto lines = log.DebugLines->size();
    EXPECT_TRUE(xpl.GetVariable("sim/int").IsEmpty());
    EXPECT_EQ(log.DebugLines->size(), lines);
    const auto start = p.Clock.Tick;
    xpl.SetVariable("sim/int", TXplValue::Integer(1));
    EXPECT_EQ(p.Clock.Tick - start, 500u);
    EXPECT_EQ(LastLog(), "Can't set variable, Xplane not listening.");
}

// Each tag other than a plain number must read as Integer 0, with the tag in the log, whatever the
// eight data bytes hold.
TEST_F(XplControlTest, AValueOfAnyOtherTypeThanAPlainNumberIsNeverTaken) {
    // A rogue or damaged peer answers with a string, pointer, array or by-reference tag.
    const std::uint16_t tags[] = {
        1 /*null*/,           VtString,         9 /*dispatch*/, 13 /*unknown*/, 14 /*decimal*/,
        0x4003 /*byref int*/, 0x2003 /*array*/, 0x6011,         36 /*record*/,  0xFFFF};
    xpl.GetVariable("sim/int");
    for (std::uint16_t tag : tags) {
        // The hook serves normally, then overwrites the answer's tag and fills its data with 0x41
        // bytes.
        p.InterProcess.OnProcessMessages = [&] {
            server.Serve(Block());
            Block().Value.Tag = tag;
            std::memset(Block().Value.Data, 0x41, 8);
        };
        EXPECT_EQ(xpl.GetVariable("sim/int"), TXplValue::Integer(0)) << tag;
        EXPECT_EQ(LastLog(), "Received result of unsupported type " + std::to_string(tag) + ", read as 0.");
    }
}

// A refusal by the plug-in and an unknown dataref each have their own message; no log line may
// report an unsupported type.
TEST_F(XplControlTest, ARequestThePlugInCouldNotCarryOutIsLoggedAsARefusal) {
    xpl.GetArrayItem("sim/ints", 0);
    EXPECT_EQ(xpl.GetArrayItem("sim/ints", 7), TXplValue::Integer(0)); // no item 7: no value
    EXPECT_EQ(LastLog(), "Xplane refused to read variable sim/ints, read as 0.");
    EXPECT_EQ(xpl.GetVariable("sim/nothing"), TXplValue::Integer(0));
    EXPECT_EQ(LastLog(), "WARNING: no dataref received from Xplane for variable sim/nothing.");
    for (const auto& line : Log())
        EXPECT_EQ(line.find("unsupported type"), std::string::npos) << line;
}

// X-Plane restarted or reloaded its plug-ins: the new start knows none of the handles Keymesh kept, and
// resolves datarefs in another order.
TEST_F(XplControlTest, HandlesOfAnEarlierPlugInStartAreRefusedAndLookedUpAgain) {
    xpl.GetVariable("sim/int");
    xpl.GetVariable("sim/float");
    // The new start number differs from the top 16 bits of the last handle, so the old handles
    // belong to no start the restarted server knows.
    TXplServer restarted(xplane, ChooseStartNumber(0x0101, Block().DataRef));
    plugin = &restarted;
    // The restarted plug-in's first flight loop.
    restarted.Serve(Block());
    EXPECT_EQ(xpl.GetVariable("sim/double"), TXplValue::Double(47.25)); // the new start's first handle
    EXPECT_EQ(xpl.GetVariable("sim/int"), TXplValue::Integer(42));
    const auto log = Log();
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "Xplane refused the address of variable sim/int (the plug-in was restarted); "
                        "looking it up again."),
              log.end());
    EXPECT_EQ(xpl.GetVariable("sim/int"), TXplValue::Integer(42)); // known again, under its new handle
    // The re-registered entry holds the handle the new start gave it.
    EXPECT_EQ(xpl.Variables.at("SIM/INT").DataRef, Block().DataRef);

    // A write to a known name does not wait; its refusal is seen at the next request, which sends it
    // again by name before going on.
    xpl.SetVariable("sim/float", TXplValue::Double(2.5));
    // The restarted server refuses the write posted under the old handle, so the table still holds
    // 1.5.
    restarted.Serve(Block());
    EXPECT_EQ(xplane.Table.Find("sim/float")->Numbers[0], 1.5);
    // The next request first resends the refused write by name, so by the time it returns the
    // table holds 2.5.
    EXPECT_EQ(xpl.GetVariable("sim/double"), TXplValue::Double(47.25));
    EXPECT_EQ(xplane.Table.Find("sim/float")->Numbers[0], 2.5);
    EXPECT_EQ(xpl.GetVariable("sim/float"), TXplValue::Single(2.5f));
}

// For each seed and last handle, the chosen start number must differ from the last handle's top 16
// bits. For example, last 0x12340007 rules out 0x1234. The seeds include 0 and a value past 32
// bits.
TEST(XplStartNumber, TwoStartsInARowNeverShareOne) {
    for (const std::uint64_t seed : {0x0ull, 0x1234ull, 0xFFFFull, 0x123456789ABCull})
        for (const std::uint32_t last : {0x0u, 0x12340007u, 0xFFFF0001u}) {
            const std::uint16_t number = ChooseStartNumber(seed, last);
            EXPECT_NE(number, last >> 16) << seed << " " << last;
        }
}

TEST_F(XplControlTest, WritesCarryExactly16BytesOfPlainValue) {
    xpl.GetVariable("sim/float"); // known from here on
    // Value is filled with 0xCC, so the comparison below proves all 16 bytes were written.
    std::memset(&Block().Value, 0xCC, sizeof Block().Value);
    std::memset(Block().Name + 100, 0xDD, 16); // what follows Value must stay untouched
    // With the plug-in silent, the posted write stays in the block for inspection.
    pluginRuns = false;
    const auto calls = p.InterProcess.ProcessMessagesCalls;
    xpl.SetVariable("sim/float", TXplValue::Double(2.5));
    EXPECT_EQ(p.InterProcess.ProcessMessagesCalls, calls); // a known name does not wait
    const WireVariant expected = TXplValue::Double(2.5).ToWire();
    EXPECT_EQ(std::memcmp(&Block().Value, &expected, 16), 0);
    EXPECT_EQ(static_cast<std::uint8_t>(Block().Name[100]), 0xDD);
    EXPECT_EQ(Block().Command, CommandWrite);
    // Answered is cleared on posting, which leaves the control not listening until the plug-in
    // serves the block.
    EXPECT_EQ(Block().Answered, 0);
    // Until the plug-in answered, a read is skipped.
    EXPECT_TRUE(xpl.GetVariable("sim/float").IsEmpty());
    server.Serve(Block());
    EXPECT_EQ(xplane.Table.Find("sim/float")->Numbers[0], 2.5);
}

TEST_F(XplControlTest, WritesThroughThePlugIn) {
    xpl.SetVariable("sim/int", TXplValue::Integer(-7)); // new name: waits and registers
    EXPECT_EQ(xplane.Table.Find("sim/int")->Numbers[0], -7);
    EXPECT_EQ(xpl.Variables.count("SIM/INT"), 1u);
    // Boolean true is written into a float array item as -1.0.
    xpl.SetArrayItem("sim/floats", 1, TXplValue::Boolean(true));
    EXPECT_EQ(xplane.Table.Find("sim/floats")->Numbers[1], -1.0);
    xpl.SetVariable("sim/tail", TXplValue::String("D-EKMX"));
    EXPECT_EQ(std::string(xplane.Table.Find("sim/tail")->Bytes.c_str()), "D-EKMX");
    EXPECT_EQ(LastLog(), "Registered var sim/tail at address 01010003.");
    // Known as byte data: a number goes as its text.
    xpl.SetVariable("sim/tail", TXplValue::Integer(12));
    server.Serve(Block());
    EXPECT_EQ(std::string(xplane.Table.Find("sim/tail")->Bytes.c_str()), "12");
    // After serving, the tag is VtString with eight zero data bytes; the text itself is not
    // carried in Value's data.
    EXPECT_EQ(Block().Value.Tag, VtString);
    EXPECT_EQ(std::memcmp(Block().Value.Data, "\0\0\0\0\0\0\0\0", 8), 0); // a marker, no data
}

TEST_F(XplControlTest, AStringValueIsCutTo1023Characters) {
    xpl.GetVariable("sim/tail");
    xpl.SetVariable("sim/tail", TXplValue::String(std::string(2000, 'x')));
    // strlen reading 1023 means a terminating zero follows the last kept character inside the
    // field.
    EXPECT_EQ(std::strlen(Block().StringValue), 1023u);
}

// A string, even one of digits, and an empty value are both refused for a numeric dataref. Command
// stays CommandRead from the earlier read, showing nothing was posted.
TEST_F(XplControlTest, AValueThatIsNotANumberIsRefusedForANumericDataref) {
    xpl.GetVariable("sim/int");
    for (const TXplValue& value : {TXplValue::String("5"), TXplValue::Empty()}) {
        xpl.SetVariable("sim/int", value);
        EXPECT_EQ(LastLog(), "Can't set variable sim/int: the value is not a number.");
        EXPECT_EQ(Block().Command, CommandRead); // nothing posted
    }
}

TEST_F(XplControlTest, ARequestWhileAnotherWaitsIsRefused) {
    TXplValue nested = TXplValue::Integer(99);
    int served = 0;
    // The first pump answers the outer read and then issues a read and a write while that read is
    // still waiting; both must be refused.
    p.InterProcess.OnProcessMessages = [&] {
        if (++served == 1) {
            // A macro fires while the first request waits; the plug-in answers the first meanwhile.
            server.Serve(Block());
            nested = xpl.GetVariable("sim/double");
            xpl.SetVariable("sim/float", TXplValue::Integer(3));
        } else {
            server.Serve(Block());
        }
    };
    EXPECT_EQ(xpl.GetVariable("sim/int"), TXplValue::Integer(42));
    // nested started as 99, so empty here means the refused read returned an empty value.
    EXPECT_TRUE(nested.IsEmpty());
    EXPECT_EQ(xplane.Table.Find("sim/float")->Numbers[0], 1.5);
    const auto log = Log();
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "Request for sim/double refused: another request is waiting for Xplane's answer."),
              log.end());
    // Afterwards requests go through again.
    EXPECT_EQ(xpl.GetVariable("sim/double"), TXplValue::Double(47.25));
}

TEST_F(XplControlTest, CompilationSkipsRequestsUnlessAllowed) {
    bool compiling = true;
    // While IsCompiling returns true, reads return empty and writes are dropped, unless
    // DuringCompilation is set.
    xpl.IsCompiling = [&] { return compiling; };
    EXPECT_TRUE(xpl.GetVariable("sim/int").IsEmpty());
    xpl.SetVariable("sim/int", TXplValue::Integer(5));
    EXPECT_EQ(xplane.Table.Find("sim/int")->Numbers[0], 42);
    xpl.DuringCompilation = true;
    EXPECT_EQ(xpl.GetVariable("sim/int"), TXplValue::Integer(42));
    xpl.SetVariable("sim/int", TXplValue::Integer(5));
    // A write to a known name is posted without waiting, so a Serve is needed before the table
    // changes.
    server.Serve(Block());
    EXPECT_EQ(xplane.Table.Find("sim/int")->Numbers[0], 5);
}

TEST_F(XplControlTest, DebugModeIsSetWhileTheCategoryIsLogged) {
    // A second control whose log never starts the XPL category, answered by a server over the same
    // dataref table.
    fakes::FakePlatform quiet;
    TDebugLog quietLog(quiet.Debug, quiet.Clock, quiet.Files);
    TXPLcontrol other(quietLog, quiet.Ports);
    TXplServer otherServer(xplane, 1);
    quiet.InterProcess.OnProcessMessages = [&] { otherServer.Serve(*other.Block); };
    otherServer.Serve(*other.Block);
    other.GetVariable("sim/int");
    // Without the category, the block's DebugMode stays 0 and the plug-in adds no lines to the
    // shared table's log.
    EXPECT_EQ(other.Block->DebugMode, 0);
    EXPECT_TRUE(xplane.DebugLines.empty());
    xpl.GetVariable("sim/int");
    EXPECT_EQ(Block().DebugMode, 1);
    EXPECT_FALSE(xplane.DebugLines.empty()); // the plug-in reports on X-Plane's log
}

} // namespace
} // namespace km
