// Every fallible call of the start-up, the save at the close and the save at a session end made to fail
// in turn: whatever fails, the user's configuration is the old file or the new one, whole, a damaged
// file's copy is never lost, and a session end shows no box.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/main_window_fixture.h"
#include "model/XmlConfig.h"

namespace km {
namespace {

const std::string BadPath = ConfigPath + ".bad";

const char* const GoodConfig = R"(<?xml version="1.0"?>
<Config>
  <Devices><Keyboard><Name>Pad</Name><SystemID>\\?\HID#KBD2</SystemID></Keyboard></Devices>
  <Macros><Macro><Device>Pad</Device><Name>Gear</Name><KeyCode>71</KeyCode><Direction>down</Direction>
    <Action>SEQ</Action><Sequence>g</Sequence></Macro></Macros>
</Config>
)";
const char* const DamagedConfig = "<Config><Macros><Macro><Name>Gear</Name></Macros></Config>";
// The copy that an earlier start made of a file it could not read.
const char* const EarlierCopy = "<Config><Macros><Macro><Name>Flaps</Name></Config>";

enum class Ending { Close, SessionEnd };

struct Scenario {
    const char* Name;
    const char* Stored;
    Ending End;
    bool WithEarlierCopy = false;
};

struct Outcome {
    int FallibleCalls = 0;
    int BoxesAtTheEnd = 0;
    std::map<std::string, std::string> Files;
};

// One run: start with `stored` as keymesh.xml, rename a device, end; the N-th fallible call fails.
Outcome RunOnce(const Scenario& scenario, int failAt) {
    fakes::FaultPlan faults{failAt};
    MainWindowHarness window;
    fakes::FakePlatform& p = window.p;
    p.Files.Faults = p.Queue.Faults = &faults;
    p.Files.Files[ConfigPath] = scenario.Stored;
    if (scenario.WithEarlierCopy)
        p.Files.Files[BadPath] = EarlierCopy;
    p.RawInput.Devices = std::vector<RawDeviceEntry>{{0x11, RimTypeKeyboard, "\\\\?\\HID#KBD1"},
                                                     {0x12, RimTypeKeyboard, "\\\\?\\HID#KBD2"}};
    window.Create();
    window.Get<ui::TListView>("ListView1").UserEditedCaption(1, "Throttle");

    const std::size_t boxes =
        p.Dialogs.Messages.size() + p.Dialogs.Errors.size() + p.Dialogs.MessageDialogs.size();
    if (scenario.End == Ending::Close) {
        window.form->FormCloseQuery();
    } else {
        window.Send(msg::QueryEndSession, 0, 0);
        window.Send(msg::EndSession, 1, 0);
    }
    window.form.reset();
    Outcome outcome;
    outcome.FallibleCalls = faults.Count;
    outcome.BoxesAtTheEnd = static_cast<int>(p.Dialogs.Messages.size() + p.Dialogs.Errors.size() +
                                             p.Dialogs.MessageDialogs.size() - boxes);
    outcome.Files = p.Files.Files;
    return outcome;
}

// The macros of a configuration file that loads without error; nothing when it does not.
std::optional<std::vector<std::string>> MacrosOf(const std::string& bytes) {
    fakes::FakeFileSystem files;
    fakes::FakeCodePage codePage;
    TGeneralSettings settings;
    TDeviceList devices;
    TMacroList macros;
    if (!LoadXmlConfig(bytes, settings, devices, macros, nullptr, files, codePage).empty())
        return std::nullopt;
    std::vector<std::string> names;
    for (const auto& macro : macros.Items)
        names.push_back(macro->Name);
    return names;
}

TEST(SaveFaults, NoFailedCallLosesTheConfigurationOrItsDamagedCopy) {
    const Scenario scenarios[] = {
        {"stored file, close", GoodConfig, Ending::Close},
        {"stored file, session end", GoodConfig, Ending::SessionEnd},
        {"damaged file, close", DamagedConfig, Ending::Close},
        {"damaged file, session end", DamagedConfig, Ending::SessionEnd},
        {"stored file and an earlier copy, close", GoodConfig, Ending::Close, true},
        {"damaged file and an earlier copy, session end", DamagedConfig, Ending::SessionEnd, true},
    };
    for (const Scenario& scenario : scenarios) {
        const int calls = RunOnce(scenario, 0).FallibleCalls;
        ASSERT_GE(calls, 2) << scenario.Name; // at least the read at the start and the save
        for (int failAt = 1; failAt <= calls; ++failAt) {
            SCOPED_TRACE(std::string(scenario.Name) + ", call " + std::to_string(failAt) + " of " +
                         std::to_string(calls) + " fails");
            const Outcome outcome = RunOnce(scenario, failAt);
            const auto config = outcome.Files.find(ConfigPath);
            ASSERT_NE(config, outcome.Files.end()) << "keymesh.xml is gone";
            const bool old = config->second == scenario.Stored;
            auto kept = [&](const std::string& bytes) {
                return std::any_of(outcome.Files.begin(), outcome.Files.end(),
                                   [&](const auto& file) { return file.second == bytes; });
            };
            const bool copied = kept(scenario.Stored);
            if (scenario.WithEarlierCopy) {
                EXPECT_TRUE(kept(EarlierCopy)) << "the earlier copy is lost";
            }
            // Replaced only by a whole file that holds the renamed device; and then the stored file is
            // kept as a copy, unless the new file carries all of its macros.
            if (!old) {
                const auto macros = MacrosOf(config->second);
                EXPECT_TRUE(macros && config->second.find("<Name>Throttle</Name>") != std::string::npos)
                    << config->second;
                EXPECT_TRUE(copied ||
                            (scenario.Stored == GoodConfig && macros == std::vector<std::string>{"Gear"}))
                    << "the stored file was replaced and is not kept";
            }
            if (scenario.End == Ending::SessionEnd) {
                EXPECT_EQ(outcome.BoxesAtTheEnd, 0);
            }
        }
    }
}

} // namespace
} // namespace km
