// The SimConnect link against an in-memory library: event mapping and sending, texts, variables,
// connection and quit, and the event catalogue.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "base/DebugLog.h"
#include "fakes/FakePlatform.h"
#include "sim/SimConnectLink.h"
#include "sim/SimEventCatalogue.h"

namespace km {
namespace {

using fakes::FakeSimConnect;

// Each test gets a fake SimConnect library that loads, a debug log started under FSX, and a link
// whose quit handler counts quits. In recorded calls the connection handle is 257 (0x101) for the
// first connection and 258 after a reconnection.
class LinkTest : public ::testing::Test {
protected:
    LinkTest() {
        p.SimConnect.Loadable = true;
        log.StartDebug("FSX");
        // The count lets tests show that a quit is reported to the handler only once.
        link.OnQuit = [this](TFSXcontrol& sender) {
            EXPECT_EQ(&sender, &link);
            EXPECT_FALSE(sender.Connected()); // the link is closed before the handler runs
            ++quits;
        };
    }

    void Connect() {
        // Init loads the library and Connect opens a connection. The 0x500 passed here is the 1280
        // seen in every Open call.
        link.Init();
        link.Connect(0x500);
        ASSERT_TRUE(link.Connected());
    }

    void Deliver(std::vector<std::uint8_t> record) {
        // The record is queued in the fake and ReceiveMessages dispatches it, as it would a
        // message from the simulator.
        p.SimConnect.Pending.push_back(std::move(record));
        link.ReceiveMessages();
    }

    // The link's diagnostic lines since the last call, without the "KEYMESH:FSX:" prefix.
    std::vector<std::string> TakeLog() {
        std::vector<std::string> lines;
        for (const auto& line : p.Debug.Lines)
            lines.push_back(line.substr(std::string("KEYMESH:FSX:").size()));
        p.Debug.Lines.clear();
        return lines;
    }

    std::vector<std::string> TakeCalls(const std::string& prefix) {
        // Only the calls that start with prefix are returned, but every recorded call is cleared.
        // An empty prefix returns them all.
        auto calls = p.SimConnect.CallsOf(prefix);
        p.SimConnect.Calls.clear();
        return calls;
    }

    fakes::FakePlatform p;
    TDebugLog log{p.Debug, p.Clock, p.Files};
    TFSXcontrol link{log, p.SimConnect, p.CodePage};
    int quits = 0;
};

TEST_F(LinkTest, WithoutTheLibraryNothingIsAvailableAndEveryOperationIsNeutral) {
    // Without a loadable library, Init tries Load and nothing else reaches the library. Every
    // operation returns false, -1 or integer 0, or does nothing, and writes no log line.
    p.SimConnect.Loadable = false;
    link.Init();
    link.Connect(0x500);
    EXPECT_FALSE(link.Available());
    EXPECT_FALSE(link.Connected());
    EXPECT_FALSE(link.SendEvent("PAUSE_TOGGLE", 1));
    EXPECT_FALSE(link.SendText("x"));
    EXPECT_EQ(link.DefineVariable("PLANE ALTITUDE", "feet"), -1);
    link.RegisterVariable("PLANE ALTITUDE", "feet");
    link.SetVariable("PLANE ALTITUDE", "feet", 1);
    link.ReceiveMessages();
    EXPECT_EQ(link.GetVariable("PLANE ALTITUDE"), TSimValue(std::int32_t{0}));
    EXPECT_EQ(p.SimConnect.Calls, std::vector<std::string>{"Load"});
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(LinkTest, ConnectOpensWithTheApplicationNameAndUserMessage) {
    // A failing Open leaves the link available but not connected. The retry opens with exactly the
    // same arguments.
    p.SimConnect.Failing = {"Open"};
    link.Init();
    link.Connect(0x500);
    EXPECT_TRUE(link.Available());
    EXPECT_FALSE(link.Connected()); // a failed open changes nothing and logs nothing
    EXPECT_TRUE(TakeLog().empty());
    p.SimConnect.Failing.clear();
    link.Connect(0x500);
    EXPECT_TRUE(link.Connected());
    EXPECT_EQ(p.SimConnect.CallsOf("Open"),
              (std::vector<std::string>{"Open \"Keymesh\" 1280 1026 0 0", "Open \"Keymesh\" 1280 1026 0 0"}));
    EXPECT_EQ(link.SimHandle(), 0x101u);
}

TEST_F(LinkTest, EventsAreMappedFromIdThreeOncePerConnectionInAnyCase) {
    Connect();
    TakeCalls("");
    // Client events are numbered from 3, after the subscription ids 1 and 2. A name is mapped once
    // per connection and looked up without regard to case, so pause_toggle reuses 3 with no second
    // mapping, while the log keeps the caller's spelling. The parameter 0xFFFFFFFF is transmitted
    // as 4294967295 but logged as -1.
    EXPECT_TRUE(link.SendEvent("PAUSE_TOGGLE", 0));
    EXPECT_TRUE(link.SendEvent("GEAR_TOGGLE", 0xFFFFFFFFu));
    EXPECT_TRUE(link.SendEvent("pause_toggle", 7));
    EXPECT_EQ(TakeCalls(""), (std::vector<std::string>{
                                 "MapClientEventToSimEvent 257 3 \"PAUSE_TOGGLE\"",
                                 "TransmitClientEvent 257 0 3 0 1 16",
                                 "MapClientEventToSimEvent 257 4 \"GEAR_TOGGLE\"",
                                 "TransmitClientEvent 257 0 4 4294967295 1 16",
                                 "TransmitClientEvent 257 0 3 7 1 16",
                             }));
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{
                             "Event PAUSE_TOGGLE registered as 3",
                             "Event PAUSE_TOGGLE (3) sent to FSX with param 0.",
                             "Event GEAR_TOGGLE registered as 4",
                             "Event GEAR_TOGGLE (4) sent to FSX with param -1.",
                             "Event pause_toggle (3) sent to FSX with param 7.",
                         }));
}

TEST_F(LinkTest, AFailedMappingSendsNothingAndTheNextTryUsesTheSameId) {
    Connect();
    TakeCalls("");
    // A failed mapping sends nothing and does not use up id 3, so the next try maps FLAPS_UP as 3
    // again. That try's failed transmission then closes the link and calls the quit handler once.
    p.SimConnect.Failing = {"MapClientEventToSimEvent"};
    EXPECT_FALSE(link.SendEvent("FLAPS_UP", 1));
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"Error registering event FLAPS_UP as 3"});
    p.SimConnect.Failing = {"TransmitClientEvent"};
    EXPECT_FALSE(link.SendEvent("FLAPS_UP", 1)); // mapped now, but the transmission failed
    EXPECT_EQ(TakeCalls(""), (std::vector<std::string>{"MapClientEventToSimEvent 257 3 \"FLAPS_UP\"",
                                                       "MapClientEventToSimEvent 257 3 \"FLAPS_UP\"",
                                                       "TransmitClientEvent 257 0 3 1 1 16"}));
    // A transmission fails only over a broken connection: the simulator is gone.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"Event FLAPS_UP registered as 3",
                                                   "Simulator gone, connection closed"}));
    EXPECT_FALSE(link.Connected());
    EXPECT_EQ(quits, 1);
}

// A simulator killed sends no quit record; the library fails from then on. The link closes as after a
// quit, says so once, and the calls after it fail at once without reaching the library.
TEST_F(LinkTest, AFailedDispatchClosesTheLinkOnceAndTheNextConnectionWorks) {
    Connect();
    TakeCalls("");
    // Dispatch fails as it does once the simulator is gone. The recorded calls then show that only
    // the first dispatch reached the library: the later ReceiveMessages and SendEvent calls return
    // at once on the closed link.
    p.SimConnect.Failing = {"CallDispatch", "TransmitClientEvent"};
    link.ReceiveMessages();
    EXPECT_FALSE(link.Connected());
    EXPECT_EQ(quits, 1);
    for (int i = 0; i < 3; ++i) {
        link.ReceiveMessages();
        EXPECT_FALSE(link.SendEvent("FLAPS_UP", 1));
    }
    EXPECT_EQ(TakeCalls(""), std::vector<std::string>{"CallDispatch 257"});
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"Simulator gone, connection closed"});
    EXPECT_EQ(quits, 1);

    // With the failures cleared, a fresh Connect works and events can be sent again.
    p.SimConnect.Failing.clear();
    Connect();
    EXPECT_TRUE(link.SendEvent("FLAPS_UP", 1));
}

TEST_F(LinkTest, TextsAreSentWithTheirClosingNulAndCountAsSentWhateverTheResult) {
    Connect();
    p.SimConnect.Failing = {"Text"};
    // The result of Text is ignored, so SendText returns true even while Text fails. The size sent
    // counts the closing NUL: the 15 characters of the first text give 16, and the empty text
    // gives 1.
    EXPECT_TRUE(link.SendText("Gear 4294967295"));
    EXPECT_TRUE(link.SendText(""));
    EXPECT_EQ(
        p.SimConnect.CallsOf("Text"),
        (std::vector<std::string>{"Text 257 256 3.0 0 16 \"Gear 4294967295\"", "Text 257 256 3.0 0 1 \"\""}));
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(LinkTest, TheOpenRecordIsLoggedAndSubscribesToStartAndStop) {
    Connect();
    TakeCalls("");
    p.SimConnect.Failing = {"SubscribeToSystemEvent"};
    // Both subscriptions are attempted even though each fails, and each failure gets its own error
    // line. The two version lines come from the fake open record.
    Deliver(FakeSimConnect::OpenRecord("Flight Simulator"));
    EXPECT_EQ(TakeCalls("Subscribe"), (std::vector<std::string>{"SubscribeToSystemEvent 257 1 \"SimStart\"",
                                                                "SubscribeToSystemEvent 257 2 \"SimStop\""}));
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"Flight Simulator 10.0.61472.0", "SimConnect 10.0.61259.0",
                                                   "FSX:ERROR: Can not subscribe to SimStart",
                                                   "FSX:ERROR: Can not subscribe to SimStop"}));
}

TEST_F(LinkTest, EventsExceptionsAndUnknownRecordsAreOnlyLogged) {
    Connect();
    TakeLog();
    // Events 1 and 2 are the SimStart and SimStop ids and log nothing. Unknown event 9 is logged
    // with its data as unsigned, while the exception's index 0xFFFFFFFF is logged as -1.
    Deliver(FakeSimConnect::EventRecord(1, 0));
    Deliver(FakeSimConnect::EventRecord(2, 0));
    Deliver(FakeSimConnect::EventRecord(9, 0xFFFFFFFFu));
    Deliver(FakeSimConnect::ExceptionRecord(7, 4, 0xFFFFFFFFu));
    auto open = FakeSimConnect::OpenRecord();
    // Byte 8 starts the record's 32-bit id, so these edits change only the id of an otherwise
    // valid open record. Neither changed id triggers the subscriptions.
    open[8] = 5; // an id the link does not handle
    Deliver(open);
    open[8] = 2;
    open[9] = 1; // 0x102: its low byte alone would read as an open record
    Deliver(open);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"FSX:Unknown SC Event 9, data 4294967295",
                                                   "***** EXCEPTION=7  SendID=4  Index=-1  cbData=24",
                                                   "FSX:Unknown dwID: 5", "FSX:Unknown dwID: 258"}));
    EXPECT_TRUE(p.SimConnect.CallsOf("Subscribe").empty());
    EXPECT_TRUE(link.Connected());
}

TEST_F(LinkTest, ShortRecordsAreOneLogLineAndChangeNothing) {
    Connect();
    link.RegisterVariable("PLANE ALTITUDE", "feet");
    link.RegisterVariable("TITLE", "String");
    TakeLog();
    TakeCalls("");
    // cut shortens a well-formed record, so only its length falls short of what its id needs.
    auto cut = [](std::vector<std::uint8_t> record, std::size_t size) {
        record.resize(size);
        return record;
    };
    const struct {
        const char* What;
        std::vector<std::uint8_t> Record;
        const char* Line;
    } cases[] = {
        {"no header", cut(FakeSimConnect::QuitRecord(), 11), "FSX:Record too short: cbData=11"},
        {"empty", {}, "FSX:Record too short: cbData=0"},
        {"open", cut(FakeSimConnect::OpenRecord(), 307), "FSX:Record too short: dwID=2 cbData=307"},
        {"event", cut(FakeSimConnect::EventRecord(9, 1), 23), "FSX:Record too short: dwID=4 cbData=23"},
        {"exception", cut(FakeSimConnect::ExceptionRecord(1, 2, 3), 20),
         "FSX:Record too short: dwID=1 cbData=20"},
        {"data ids", cut(FakeSimConnect::FloatRecord(1, 1, 5), 39), "FSX:Record too short: dwID=8 cbData=39"},
        {"float datum", cut(FakeSimConnect::FloatRecord(1, 1, 5), 47),
         "FSX:Record too short: dwID=8 cbData=47"},
        {"string datum", FakeSimConnect::StringRecord(2, 2, "", 0), "FSX:Record too short: dwID=8 cbData=40"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        auto record = c.Record;
        // Each record goes straight to HandleRecv with its own length, and the empty one as a null
        // pointer with size 0. The 11-byte and empty records cannot hold the header, so their
        // lines show cbData alone. Every case gives exactly one line, makes no library call and
        // leaves both variables empty.
        link.HandleRecv(record.empty() ? nullptr : record.data(), static_cast<std::uint32_t>(record.size()));
        EXPECT_EQ(TakeLog(), std::vector<std::string>{c.Line});
        EXPECT_TRUE(link.Connected());
        EXPECT_TRUE(p.SimConnect.Calls.empty());
        EXPECT_EQ(link.GetVariable("PLANE ALTITUDE"), TSimValue());
        EXPECT_EQ(link.GetVariable("TITLE"), TSimValue());
    }
    // A quit record is just the header.
    auto quit = FakeSimConnect::QuitRecord();
    // A quit record passes the length check with the header alone, closes the link and calls the
    // handler once.
    link.HandleRecv(quit.data(), static_cast<std::uint32_t>(quit.size()));
    EXPECT_FALSE(link.Connected());
    EXPECT_EQ(quits, 1);
}

TEST_F(LinkTest, VariablesAreDefinedRequestedAndReadBack) {
    Connect();
    TakeCalls("");
    // SetVariable on an unknown name defines it and writes it at once without requesting it.
    // RegisterVariable defines and also requests. The definition and request ids passed to the
    // library are the logged ids plus one: logged definition 0 is library id 1.
    link.SetVariable("GENERAL ENG THROTTLE LEVER POSITION:1", "percent", 62.5);
    link.RegisterVariable("PLANE ALTITUDE", "feet");
    link.RegisterVariable("plane altitude", "feet"); // already requested: no second request
    link.RegisterVariable("TITLE", "string");
    // A string variable is defined with null units and a type of its own. SetVariable on it makes
    // no library call.
    link.SetVariable("TITLE", "string", 1); // string variables cannot be written
    EXPECT_EQ(TakeCalls(""),
              (std::vector<std::string>{
                  "AddToDataDefinition 257 1 \"GENERAL ENG THROTTLE LEVER POSITION:1\" \"percent\" 4 0 "
                  "4294967295",
                  "SetDataOnSimObject 257 1 0 0 0 8",
                  "AddToDataDefinition 257 2 \"PLANE ALTITUDE\" \"feet\" 4 0 4294967295",
                  "RequestDataOnSimObject 257 1 2 0 4 1 0 0 0",
                  "AddToDataDefinition 257 3 \"TITLE\" null 9 0 4294967295",
                  "RequestDataOnSimObject 257 2 3 0 4 1 0 0 0",
              }));
    EXPECT_EQ(p.SimConnect.SetValues, std::vector<double>{62.5});
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{
                             "FSX: Var GENERAL ENG THROTTLE LEVER POSITION:1 added definition id 0",
                             "FSX: Var GENERAL ENG THROTTLE LEVER POSITION:1, definition 0 set to 62.5",
                             "FSX: Var PLANE ALTITUDE added definition id 1",
                             "FSX: Var PLANE ALTITUDE requested with request id 0",
                             "FSX: Var TITLE added definition id 2",
                             "FSX: Var TITLE requested with request id 1",
                         }));

    // Nothing arrived yet: empty; never requested or unknown: integer 0.
    EXPECT_EQ(link.GetVariable("PLANE ALTITUDE"), TSimValue());
    EXPECT_EQ(link.GetVariable("GENERAL ENG THROTTLE LEVER POSITION:1"), TSimValue(std::int32_t{0}));
    EXPECT_EQ(link.GetVariable("NOT THERE"), TSimValue(std::int32_t{0}));

    // FloatRecord takes the request id, then the definition id, matching the
    // RequestDataOnSimObject call above. So 1 and 2 reach PLANE ALTITUDE, logged as index 0, and
    // the later lookup by name ignores case.
    Deliver(FakeSimConnect::FloatRecord(1, 2, 1234.5));
    // The eleven bytes hold an embedded NUL, and only the text before it is kept.
    Deliver(FakeSimConnect::StringRecord(2, 3, std::string("Cessna\0junk", 11)));
    EXPECT_EQ(link.GetVariable("Plane Altitude"), TSimValue(1234.5));
    EXPECT_EQ(link.GetVariable("TITLE"), TSimValue(std::string("Cessna")));
    // A string without NUL is cut at 256 characters, or at the record's end when that comes first.
    Deliver(FakeSimConnect::StringRecord(2, 3, std::string(300, 'A'), 300));
    EXPECT_EQ(link.GetVariable("TITLE"), TSimValue(std::string(256, 'A')));
    Deliver(FakeSimConnect::StringRecord(2, 3, "Piper", 5));
    EXPECT_EQ(link.GetVariable("TITLE"), TSimValue(std::string("Piper")));
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{
                             "FSX:Received var value: index 0 = 1234.500",
                             "FSX:Received string var value: index 1 = Cessna",
                             "FSX:Received string var value: index 1 = " + std::string(256, 'A'),
                             "FSX:Received string var value: index 1 = Piper",
                         }));

    // Request or definition ids outside what was made: ignored without a word.
    for (auto ids : {std::pair{0u, 2u}, {3u, 2u}, {1u, 0u}, {1u, 4u}})
        Deliver(FakeSimConnect::FloatRecord(ids.first, ids.second, 99));
    // Requests 0 and 3 lie outside the two made, and definitions 0 and 4 outside the three made.
    // So none of these records overwrites the altitude.
    EXPECT_EQ(link.GetVariable("PLANE ALTITUDE"), TSimValue(1234.5));
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(LinkTest, FailedDefinitionsRequestsAndWritesAreLogged) {
    Connect();
    // A failed definition logs an error and uses no id, so the next RegisterVariable defines A as
    // 0 again. Its request then fails, so no request is counted. The failed write logs the value
    // in exponent form.
    p.SimConnect.Failing = {"AddToDataDefinition"};
    link.RegisterVariable("A", "feet");
    p.SimConnect.Failing = {"RequestDataOnSimObject"};
    link.RegisterVariable("A", "feet");
    p.SimConnect.Failing = {"SetDataOnSimObject"};
    link.SetVariable("A", "feet", 1e20);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"FSX: Error adding definition var A as 0",
                                                   "FSX: Var A added definition id 0",
                                                   "FSX: Error requsting var A definition 0",
                                                   "FSX: Error setting var A to 1e+20"}));
    EXPECT_EQ(link.RequestCount(), 0);
}

TEST_F(LinkTest, AfterAQuitAndAReconnectionEventsAreMappedAfreshAndVariablesKeepWorking) {
    // Before the quit, one event is mapped, THROTTLE is only set, and PLANE ALTITUDE is registered
    // and receives 100. After the quit, sending fails and the altitude reads as integer 0.
    Connect();
    link.SendEvent("PAUSE_TOGGLE", 0);
    link.SetVariable("THROTTLE", "percent", 10);
    link.RegisterVariable("PLANE ALTITUDE", "feet");
    Deliver(FakeSimConnect::FloatRecord(1, 2, 100));
    Deliver(FakeSimConnect::QuitRecord());
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(link.Connected());
    EXPECT_FALSE(link.SendEvent("PAUSE_TOGGLE", 0));
    EXPECT_EQ(link.GetVariable("PLANE ALTITUDE"), TSimValue(std::int32_t{0}));

    TakeCalls("");
    TakeLog();
    // The new connection has handle 258. Definitions are added again in their old order, but only
    // the registered variable is requested. THROTTLE, which was only ever set, is redefined
    // without a request.
    link.Connect(0x500);
    ASSERT_TRUE(link.Connected());
    // The new connection knows nothing of the old one's definitions and requests: they are repeated
    // with the ids they had, so the values that scripts read go on changing.
    EXPECT_EQ(TakeCalls(""), (std::vector<std::string>{
                                 "Open \"Keymesh\" 1280 1026 0 0",
                                 "AddToDataDefinition 258 1 \"THROTTLE\" \"percent\" 4 0 4294967295",
                                 "AddToDataDefinition 258 2 \"PLANE ALTITUDE\" \"feet\" 4 0 4294967295",
                                 "RequestDataOnSimObject 258 1 2 0 4 1 0 0 0",
                             }));
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"FSX: Var THROTTLE added definition id 0",
                                                   "FSX: Var PLANE ALTITUDE added definition id 1",
                                                   "FSX: Var PLANE ALTITUDE requested with request id 0"}));
    Deliver(FakeSimConnect::FloatRecord(1, 2, 200));
    EXPECT_EQ(link.GetVariable("PLANE ALTITUDE"), TSimValue(200.0));
    // Event mappings do not carry over. GEAR_TOGGLE is the first name mapped on this connection,
    // so it gets id 3, which PAUSE_TOGGLE held before.
    link.SendEvent("GEAR_TOGGLE", 0);
    EXPECT_EQ(p.SimConnect.CallsOf("Map"),
              std::vector<std::string>{"MapClientEventToSimEvent 258 3 \"GEAR_TOGGLE\""});
}

TEST(SimEventCatalogueTest, HoldsTheDistinctWellFormedNamesInItsOwnOrder) {
    // The catalogue's 973 names are checked at both ends for their fixed order. Each must be 3 to
    // 36 upper-case letters, digits or underscores, and none may appear twice.
    const auto names = SimEventCatalogue();
    ASSERT_EQ(names.size(), 973u);
    EXPECT_STREQ(names.front(), "REPAIR_AND_REFUEL");
    EXPECT_STREQ(names.back(), "MP_ACTIVATE_CHAT");
    std::set<std::string> seen;
    const std::regex wellFormed("[A-Z0-9_]{3,36}");
    for (const char* name : names) {
        EXPECT_TRUE(std::regex_match(name, wellFormed)) << name;
        EXPECT_TRUE(seen.insert(name).second) << "twice: " << name;
    }
    // Spellings of the simulator's own are kept, since the names are sent as they stand.
    EXPECT_TRUE(seen.count("PRESSURIZATION_PRESSURE_DUMP_SWTICH"));
    std::vector<std::string> list{"kept"};
    // FillEventNames appends the catalogue after what the list already holds. That makes 1 + 973 =
    // 974 entries, with kept still first.
    TFSXcontrol::FillEventNames(list);
    ASSERT_EQ(list.size(), 974u);
    EXPECT_EQ(list[0], "kept");
    EXPECT_EQ(list[1], "REPAIR_AND_REFUEL");
}

} // namespace
} // namespace km
