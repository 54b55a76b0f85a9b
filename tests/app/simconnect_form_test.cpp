// The main window's side of the SimConnect link, headless against the fakes: the status panels, the
// "SimConnect" action, the link's window message, the quit, the editor's event list and the firing of
// simulator macros.
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "app/ServiceMacroActions.h"
#include "app/Services.h"
#include "app/main_window_fixture.h"
#include "sim/SimConnectLink.h"

namespace km {
namespace {

using fakes::FakeSimConnect;

// The list's own order ignores case, so "_" sorts before letters.
std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

class SimConnectFormTest : public MainWindowTest {
protected:
    SimConnectFormTest() { p.SimConnect.Loadable = true; }

    std::string Panel(int index) { return view.Get<ui::TStatusBar>("StatusBar").Panel(index).Text; }
    ui::TAction& StartEvent() { return view.Get<ui::TAction>("StartEvent"); }

    // The link's window message, as the library posts it when records wait.
    void RecordsWait(std::vector<std::uint8_t> record) {
        p.SimConnect.Pending.push_back(std::move(record));
        std::intptr_t result = 0;
        EXPECT_TRUE(form->HandleMessage(msg::SimConnect, 0, 0, result));
    }
};

TEST_F(SimConnectFormTest, StartConnectsAndAQuitLetsTheUserConnectAgain) {
    Create();
    EXPECT_EQ(p.SimConnect.CallsOf("Open"), std::vector<std::string>{"Open \"Keymesh\" 1280 1026 0 0"});
    EXPECT_EQ(Panel(0), "Connected");
    EXPECT_EQ(Panel(2), "SimConnect.dll Loaded");
    EXPECT_FALSE(StartEvent().Enabled());

    RecordsWait(FakeSimConnect::OpenRecord());
    EXPECT_EQ(p.SimConnect.CallsOf("Subscribe").size(), 2u);
    RecordsWait(FakeSimConnect::QuitRecord());
    EXPECT_EQ(Panel(0), "FSX quit");
    EXPECT_TRUE(StartEvent().Enabled());
    EXPECT_FALSE(form->GlobalsObject->FSX->Connected());

    p.SimConnect.Failing = {"Open"}; // the simulator is not back yet: nothing changes
    StartEvent().Execute();
    EXPECT_EQ(Panel(0), "FSX quit");
    EXPECT_TRUE(StartEvent().Enabled());
    p.SimConnect.Failing.clear();
    StartEvent().Execute();
    EXPECT_EQ(Panel(0), "Connected");
    EXPECT_FALSE(StartEvent().Enabled());
    EXPECT_EQ(p.SimConnect.Opens, 2);
}

TEST_F(SimConnectFormTest, ASimulatorNotRunningAtStartLeavesTheActionToConnectLater) {
    p.SimConnect.Failing = {"Open"};
    Create();
    EXPECT_EQ(Panel(0), "Not Connected");
    EXPECT_EQ(Panel(2), "SimConnect.dll Loaded");
    EXPECT_TRUE(StartEvent().Enabled());
    form->ShowSimConnectStatus(); // as after a change of language
    EXPECT_EQ(Panel(0), "Not Connected");
}

TEST_F(SimConnectFormTest, TheEventListHoldsTheCatalogueSortedAfterAnEmptyItem) {
    p.SimConnect.Loadable = false; // the list does not depend on the library
    Create();
    const auto& items = view.Get<ui::TComboBox>("SimconnectCB").Items();
    ASSERT_EQ(items.Count(), 974);
    EXPECT_EQ(items[0], "");
    std::set<std::string> seen;
    for (int i = 1; i < items.Count(); ++i) {
        EXPECT_LT(Lower(items[i - 1]), Lower(items[i]))
            << "at " << i; // sorted as the list sorts, no name twice
        seen.insert(items[i]);
    }
    EXPECT_TRUE(seen.count("CABIN_NO_SMOKING_ALERT_SWITCH_TOGGLE"));
    EXPECT_TRUE(seen.count("CABIN_SEATBELTS_ALERT_SWITCH_TOGGLE"));
}

TEST_F(SimConnectFormTest, ASimulatorMacroSendsItsEventWithTheNextParameterAndItsText) {
    Create();
    TKeyboardMacro macro;
    macro.Name = "Flaps";
    macro.Action = ActionSIMC;
    macro.SCEvent = "FLAPS_SET";
    macro.SCText = true;
    macro.SetParams("1;-1");
    for (int i = 0; i < 3; ++i)
        form->Macros.Fire(macro, *form->GlobalsObject->MacroActions);
    macro.SetParams("");
    macro.SCText = false;
    form->Macros.Fire(macro, *form->GlobalsObject->MacroActions);
    EXPECT_EQ(p.SimConnect.CallsOf("Map"),
              std::vector<std::string>{"MapClientEventToSimEvent 257 3 \"FLAPS_SET\""});
    EXPECT_EQ(p.SimConnect.CallsOf("Transmit"),
              (std::vector<std::string>{
                  "TransmitClientEvent 257 0 3 1 1 16", "TransmitClientEvent 257 0 3 4294967295 1 16",
                  "TransmitClientEvent 257 0 3 1 1 16", "TransmitClientEvent 257 0 3 0 1 16"}));
    EXPECT_EQ(p.SimConnect.CallsOf("Text"),
              (std::vector<std::string>{"Text 257 256 3.0 0 8 \"Flaps 1\"",
                                        "Text 257 256 3.0 0 17 \"Flaps 4294967295\"",
                                        "Text 257 256 3.0 0 8 \"Flaps 1\""}));
}

} // namespace
} // namespace km
