// The main window's start-up, shutdown, settings and tray behaviour, headless against the fakes.
#include <gtest/gtest.h>

#include <algorithm>

#include "actions/KeystrokeBuffer.h"
#include "app/main_window_fixture.h"
#include "platform/AutoStart.h"
#include "platform/HookProtocol.h"
#include "scripting/ScriptEngine.h"

namespace km {
namespace {

// Two keyboards share vendor and product and differ only in the last part of the path. Kbd2Id is
// the SystemID stored for Pad in ConfigWithOneMacro, where the & is escaped as &amp;.
const std::string Kbd1Id = "\\\\?\\HID#VID_1&PID_1#KBD1";
const std::string Kbd2Id = "\\\\?\\HID#VID_1&PID_1#KBD2";

// One keyboard named Pad, bound to KBD2, and one macro, Gear, on key 71 pressed down, which types
// g. MinimizeToTray is 0, so the tray icon stays hidden.
const char* const ConfigWithOneMacro = R"(<?xml version="1.0"?>
<Config>
  <General><MinimizeToTray>0</MinimizeToTray></General>
  <Devices><Keyboard><Name>Pad</Name><SystemID>\\?\HID#VID_1&amp;PID_1#KBD2</SystemID></Keyboard></Devices>
  <Macros><Macro><Device>Pad</Device><Name>Gear</Name><KeyCode>71</KeyCode><Direction>down</Direction>
    <Action>SEQ</Action><Sequence>g</Sequence></Macro></Macros>
</Config>
)";

// The entry that starts Keymesh with Windows, as a flag; can be told to refuse changes.
class FakeAutoStart : public IAutoStart {
public:
    bool On = false;
    bool FailChanges = false;
    bool IsOn() const override { return On; }
    bool SetOn(bool on) override {
        // A refused change returns false and leaves On as it was, standing in for a system that
        // will not change its entry.
        if (FailChanges)
            return false;
        On = on;
        return true;
    }
};

// A main window with two keyboards and a mouse, and the entry that starts it with Windows.
struct FormHarness : MainWindowHarness {
    // Raw handles 0x11 and 0x12 are the two keyboards and 0x21 is the mouse; the tests feed input
    // under these handles.
    FormHarness() {
        p.RawInput.Devices = std::vector<RawDeviceEntry>{{0x11, RimTypeKeyboard, Kbd1Id},
                                                         {0x12, RimTypeKeyboard, Kbd2Id},
                                                         {0x21, RimTypeMouse, "\\\\?\\HID#M1"}};
    }
    // autoStart is a member of this derived struct, so it would be destroyed before the base's
    // form. Resetting the form first keeps its AutoStart pointer from outliving the object.
    ~FormHarness() { form.reset(); } // before autoStart, which the form holds

    // This hides the base Create so that AutoStart is wired between Make and Start: the form's
    // start-up reads the entry to tick its check box.
    void Create(std::vector<std::string> params = {}) {
        Make(std::move(params)).AutoStart = &autoStart;
        Start();
    }

    // The journal entries in `expected` appear in this order (others may come between).
    void ExpectInOrder(const std::vector<std::string>& expected) {
        // Each search starts at the previous match, so every expected entry must come after the
        // one before it. A failing ASSERT returns from this helper only; the test goes on.
        auto at = p.Calls.begin();
        for (const auto& call : expected) {
            at = std::find(at, p.Calls.end(), call);
            ASSERT_NE(at, p.Calls.end()) << "missing or out of order: " << call;
        }
    }

    FakeAutoStart autoStart;
};

class FormTest : public ::testing::Test, public FormHarness {};

TEST_F(FormTest, StartsInOrderAndShowsItsState) {
    p.Files.Files[ConfigPath] = ConfigWithOneMacro;
    Create();
    ExpectInOrder({"RawInput.ListDevices", "RawInput.Register", "Files.Read Help.rtf",
                   "Files.Read keymesh.xml", "Hook.SetHook"});
    // Raw Input and the hook's questions go to the input thread's window, which the question path
    // answers from start-up on; the main window handles neither.
    EXPECT_EQ(p.Hook.HookWindow, p.InputThread.Window());
    EXPECT_EQ(p.RawInput.Registered, std::vector<WindowHandle>{p.InputThread.Window()});
    EXPECT_TRUE(p.InputThread.Attached());
    EXPECT_EQ(p.Hook.HookMessage, 1324u);
    EXPECT_EQ(Get<ui::TLabel>("VersionLabel").Caption(), KEYMESH_VERSION); // the top CMakeLists.txt's
    // No Help.rtf exists in the fakes, so the help page shows the not-found text instead.
    EXPECT_EQ(Get<ui::TRichEdit>("RichEdit1").Text(), "File Help.rtf not found.");
    auto& status = Get<ui::TStatusBar>("StatusBar");
    EXPECT_EQ(status.Panel(0).Text, "SimConnect not available");
    EXPECT_EQ(status.Panel(2).Text, "SimConnect.dll NOT FOUND");
    // Panel 3 shows the name of the configuration file in use.
    EXPECT_EQ(status.Panel(3).Text, "keymesh.xml");
    EXPECT_FALSE(Get<ui::TAction>("StartEvent").Enabled());
    EXPECT_FALSE(Get<ui::TTimer>("Timer1").Enabled());

    // Devices under their default names, the stored one renamed, its macro linked and listed.
    auto& rows = Get<ui::TListView>("ListView1");
    // Unknown devices get default names (Kbd1, Mouse1), while the row of KBD2 takes the name Pad
    // from the configuration.
    ASSERT_EQ(rows.ItemCount(), 3);
    EXPECT_EQ(rows.Item(0).Caption, "Kbd1");
    EXPECT_EQ(rows.Item(1).Caption, "Pad");
    EXPECT_EQ(rows.Item(2).Caption, "Mouse1");
    EXPECT_EQ(rows.Item(2).SubItems, (std::vector<std::string>{"Mouse", "\\\\?\\HID#M1"}));
    auto& macros = Get<ui::TListBox>("MacrosLB");
    ASSERT_EQ(macros.Items().Count(), 1);
    EXPECT_EQ(macros.Items()[0], "Gear");
    // The macro names device Pad, so it is linked to the second row, the one bound to KBD2.
    EXPECT_EQ(form->Macros[0].Device, &form->Devices[1]);
}

TEST_F(FormTest, HelpFileOfTheCurrentDirectoryIsShown) {
    // Help.rtf is looked up by a relative name, without the program folder in front.
    p.Files.Files["Help.rtf"] = "{\\rtf1 help}";
    Create();
    EXPECT_EQ(Get<ui::TRichEdit>("RichEdit1").Rtf(), "{\\rtf1 help}");
}

TEST_F(FormTest, CloseFreesTheHookThenSavesAndDestructionWritesTheLogLast) {
    // G is a trigger (of the Pad), so its event is kept for the hook's question, which never comes.
    p.Files.Files[ConfigPath] = ConfigWithOneMacro;
    // DEBUG turns on the debug log, which is written only when the form is destroyed.
    Create({"DEBUG"});
    p.RawInput.Data.clear();
    // The event is left in the event buffer, and the debug log lists it there as one item.
    p.InputThread.Input(KeyData(0x11, 71, 256)); // left pending
    EXPECT_TRUE(form->FormCloseQuery());
    ExpectInOrder({"Hook.SetHook", "Hook.FreeHook", "Files.Write keymesh.xml"});
    form.reset();
    // Destroying the form writes the log after the configuration, which the close had already
    // saved.
    ExpectInOrder({"Files.Write keymesh.xml", "Files.Write debug.log"});
    const std::string& log = p.Files.Files.at("debug.log");
    EXPECT_NE(log.find("): Hook SET\r\n"), std::string::npos);
    EXPECT_NE(log.find("*** Event buffer *** (1 items)"), std::string::npos);
    EXPECT_NE(log.find("DevType: Keyboard. Id: WM_KEYDOWN. Direction: Down. Code: 71."), std::string::npos);
}

TEST_F(FormTest, RefusedHookIsLoggedAndNotFreed) {
    p.Hook.SetHookResult = false;
    // The category after "debug:" is kept in upper case, giving "GEN".
    Create({"debug:gen"});
    form->FormCloseQuery();
    // A hook that was never set is not freed at the close.
    EXPECT_EQ(p.Hook.FreeHookCalls, 0);
    EXPECT_EQ(form->GlobalsObject->DebugCategories, "GEN");
    const auto& lines = *form->GlobalsObject->DebugLines;
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.ends_with("): Hook NOT SET"); }));
    // The user is told too, not only the diagnostic log.
    EXPECT_NE(Get<ui::TMemo>("ErrorLogMemo").Text().find(form->Texts["HookNotSet"]), std::string::npos);
    const auto& panel = Get<ui::TStatusBar>("StatusBar").Panel(3);
    // rfind with position 0 tests that the panel text starts with the KeybHookERR text; more may
    // follow it.
    EXPECT_EQ(panel.Text.rfind(form->Texts["KeybHookERR"], 0), 0u) << panel.Text;
    EXPECT_EQ(panel.TextColor, ui::clRed);
}

TEST_F(FormTest, BaseNameOnTheCommandLineNamesBothFiles) {
    p.Files.Files[ProgramFolder + "cockpit.ini"] = "[Macro.0]\r\nName=Flaps\r\nKeyCode=70\r\nAction=SEQ\r\n";
    // The blanks around the parameter are trimmed. The base name then names both files:
    // cockpit.ini is read because no cockpit.xml exists, and the close writes cockpit.xml without
    // creating keymesh.xml.
    Create({"  cockpit "});
    EXPECT_EQ(Get<ui::TStatusBar>("StatusBar").Panel(3).Text, "cockpit.ini");
    ASSERT_EQ(form->Macros.Count(), 1u);
    form->FormCloseQuery();
    const std::string& xml = p.Files.Files.at(ProgramFolder + "cockpit.xml");
    EXPECT_NE(xml.find("<Name>Flaps</Name>"), std::string::npos);
    EXPECT_EQ(p.Files.Files.count(ConfigPath), 0u);
}

TEST_F(FormTest, DamagedConfigurationIsReportedKeptAndReplacedOnClose) {
    // The Macro element is never closed, so the XML cannot be parsed.
    const std::string damaged = "<Config><Macros><Macro><Name>Gear</Name></Macros></Config>";
    p.Files.Files[ConfigPath] = damaged;
    Create();
    ASSERT_EQ(p.Dialogs.Messages.size(), 1u);
    EXPECT_TRUE(p.Dialogs.Messages[0].starts_with("Keymesh for FS: Error during configuration load ("));
    // The damaged text is kept as a .bad copy. The close then writes a fresh configuration and
    // leaves that copy untouched.
    EXPECT_EQ(p.Files.Files.at(ConfigPath + ".bad"), damaged);
    form->FormCloseQuery();
    EXPECT_NE(p.Files.Files.at(ConfigPath).find("<Config>"), std::string::npos);
    EXPECT_EQ(p.Files.Files.at(ConfigPath + ".bad"), damaged);
}

// Start-up runs message loops of its own (its boxes, the hook's set-up on the input thread), in which
// another program's WM_CLOSE or a session end can arrive: the close waits for the start, and nothing
// is written before the configuration is read.
TEST_F(FormTest, AClosingThatComesDuringTheStartWaitsForIt) {
    const std::string& path = ConfigPath;
    {
        SCOPED_TRACE("an installer's WM_CLOSE while the hook is set");
        FormHarness closing;
        closing.p.Files.Files[path] = ConfigWithOneMacro;
        // WhileSetting runs inside SetHook. A close arriving there must not close the view yet;
        // the closing happens once Create has finished.
        closing.p.Hook.WhileSetting = [&] {
            closing.view.UserClose();
            EXPECT_FALSE(closing.view.Closed());
        };
        closing.Create();
        EXPECT_TRUE(closing.view.Closed());
        // Because a close came during start-up, the window is not shown at start. The close still
        // frees the hook and saves the configuration it read.
        EXPECT_FALSE(closing.form->ShowAtStart());
        closing.ExpectInOrder({"Hook.SetHook", "Hook.FreeHook", "Files.Write keymesh.xml"});
        EXPECT_NE(closing.p.Files.Files.at(path).find("<Name>Gear</Name>"), std::string::npos);
    }
    {
        SCOPED_TRACE("a session end while the box about a damaged file is up");
        const std::string damaged = "<Config><Macros><Macro><Name>Gear</Name></Macros></Config>";
        FormHarness ending;
        ending.p.Files.Files[path] = damaged;
        // WhileShown runs while the load-error box is up. The session end is accepted (result 1),
        // but nothing is written: the damaged file stays, and no write of keymesh.xml is logged.
        ending.p.Dialogs.WhileShown = [&] {
            std::intptr_t result = 0;
            ASSERT_TRUE(ending.form->HandleMessage(msg::QueryEndSession, 0, 0, result));
            EXPECT_EQ(result, 1);
            ending.form->HandleMessage(msg::EndSession, 1, 0, result);
            EXPECT_EQ(ending.p.Files.Files.at(path), damaged);
            EXPECT_EQ(std::count(ending.p.Calls.begin(), ending.p.Calls.end(), "Files.Write keymesh.xml"), 0);
        };
        ending.Create();
        EXPECT_TRUE(ending.view.Closed());
        EXPECT_EQ(ending.p.Files.Files.at(path + ".bad"), damaged);
    }
}

// The close must not replace a configuration that this run never read: it is the user's only copy.
TEST_F(FormTest, AConfigurationThatCannotBeReadIsNotReplacedAtTheClose) {
    const std::string& path = ConfigPath;
    {
        SCOPED_TRACE("locked at the start, free again at the close");
        FormHarness locked;
        locked.p.Files.Files[path] = ConfigWithOneMacro;
        // A file that cannot be read loads no macros and is not copied to .bad. The close leaves
        // it unchanged and says so in a second box.
        locked.p.Files.Unreadable = {path};
        locked.Create();
        EXPECT_EQ(locked.form->Macros.Count(), 0u);
        EXPECT_EQ(locked.p.Files.Files.count(path + ".bad"), 0u);
        locked.p.Files.Unreadable.clear();
        locked.form->FormCloseQuery();
        EXPECT_EQ(locked.p.Files.Files.at(path), ConfigWithOneMacro);
        ASSERT_EQ(locked.p.Dialogs.Messages.size(), 2u);
        EXPECT_NE(locked.p.Dialogs.Messages[0].find("Error during configuration load"), std::string::npos);
        EXPECT_NE(locked.p.Dialogs.Messages[1].find("was not saved"), std::string::npos);
    }
    {
        SCOPED_TRACE("a folder of that name");
        FormHarness folder;
        // A folder stands where the configuration should be, so the write fails, the folder stays,
        // and one box reports it.
        folder.p.Files.Folders = {path};
        folder.Create();
        folder.form->FormCloseQuery();
        EXPECT_EQ(folder.p.Files.Files.count(path), 0u);
        EXPECT_EQ(folder.p.Files.Folders, std::vector<std::string>{path});
        ASSERT_EQ(folder.p.Dialogs.Messages.size(), 1u);
        EXPECT_NE(folder.p.Dialogs.Messages[0].find("could not be saved"), std::string::npos);
    }
}

// At a log-off or shut-down the process may end as soon as WM_ENDSESSION is answered: the whole close
// runs inside it, without a question to the user.
TEST_F(FormTest, SessionEndRunsTheCloseWithoutAskingTheUser) {
    Create({"DEBUG"});
    // Renaming row 1 gives the save on QueryEndSession a change to write.
    Get<ui::TListView>("ListView1").UserEditedCaption(1, "Throttle");
    std::intptr_t result = 0;
    ASSERT_TRUE(form->HandleMessage(msg::QueryEndSession, 0, 0, result));
    EXPECT_EQ(result, 1);
    // QueryEndSession saves already, but keeps the hook, because the session end may still be
    // cancelled.
    EXPECT_NE(p.Files.Files.at(ConfigPath).find("<Name>Throttle</Name>"), std::string::npos);
    EXPECT_EQ(p.Hook.FreeHookCalls, 0) << "the end may still be cancelled";

    // A wparam of 0 means the session end was cancelled; the message is handled and nothing is
    // torn down.
    ASSERT_TRUE(form->HandleMessage(msg::EndSession, 0, 0, result)); // cancelled: nothing happens
    EXPECT_EQ(p.Hook.FreeHookCalls, 0);
    EXPECT_FALSE(view.Closed());

    Get<ui::TListView>("ListView1").UserEditedCaption(1, "Rudder");
    p.Calls.clear();
    // The loop goes on after the session end: the automation object is cut off from the API before a
    // single service is freed, or another program's call would reach freed memory.
    bool servicesLiveAtDisconnect = false;
    // Logs the disconnect into the journal so its place in the order can be checked, and records
    // whether the services still exist at that moment.
    p.Scripts.OnApiDisconnect = [&] {
        p.Calls.push_back("Scripts.DisconnectApi");
        servicesLiveAtDisconnect = form->GlobalsObject && form->Input && !form->Devices.Rows.empty();
    };
    ASSERT_TRUE(form->HandleMessage(msg::EndSession, 1, 0, result));
    ExpectInOrder(
        {"Hook.FreeHook", "Files.Write keymesh.xml", "Scripts.DisconnectApi", "Files.Write debug.log"});
    EXPECT_TRUE(servicesLiveAtDisconnect);
    p.Scripts.OnApiDisconnect = nullptr;
    EXPECT_NE(p.Files.Files.at(ConfigPath).find("<Name>Rudder</Name>"), std::string::npos);
    EXPECT_NE(p.Files.Files.at("debug.log").find("Hook SET"), std::string::npos);
    EXPECT_TRUE(view.Closed());
    EXPECT_EQ(p.InputThread.StopCalls, 1);
    // Once the input thread has stopped, its Ask passes every key, and the form no longer handles
    // FireMacro.
    EXPECT_EQ(p.InputThread.Ask(msg::KeyDown, 'A'), hook::AnswerPass) << "the input thread has stopped";
    EXPECT_FALSE(form->HandleMessage(msg::FireMacro, 1, 0, result));
    p.Calls.clear();
    // Destroying the form after the session end makes no further calls, so the close did not run a
    // second time.
    form.reset();
    EXPECT_TRUE(p.Calls.empty()) << "the close ran once";

    // A failed save is not shown either: nobody is there to answer.
    FormHarness failing;
    // A separate harness checks a failing write during a session end: no message box, and the view
    // still closes.
    failing.Create();
    failing.p.Files.FailWrites = true;
    failing.form->HandleMessage(msg::QueryEndSession, 0, 0, result);
    failing.form->HandleMessage(msg::EndSession, 1, 0, result);
    EXPECT_TRUE(failing.p.Dialogs.Messages.empty());
    EXPECT_TRUE(failing.view.Closed());
}

TEST_F(FormTest, FailedSaveIsReported) {
    Create();
    p.Files.FailWrites = true;
    form->FormCloseQuery();
    ASSERT_EQ(p.Dialogs.Messages.size(), 1u);
    EXPECT_NE(p.Dialogs.Messages[0].find("could not be saved"), std::string::npos);
}

TEST_F(FormTest, ErrorLogKeepsTheNewest100LinesOnTop) {
    Create();
    // The time is shown as hour without padding, then two-digit minutes and seconds, then
    // three-digit milliseconds: 9:05:07.042.
    p.Clock.Time = {9, 5, 7, 42};
    for (int i = 1; i <= 105; ++i)
        form->GlobalsObject->ReportError("line " + std::to_string(i));
    const auto& lines = Get<ui::TMemo>("ErrorLogMemo").Lines();
    ASSERT_EQ(lines.Count(), 100);
    EXPECT_EQ(lines[0], "9:05:07.042: ERR:line 105");
    EXPECT_EQ(lines[99], "9:05:07.042: ERR:line 6");
}

TEST_F(FormTest, MinimizeToTrayHidesAndTheTrayRestores) {
    Create();
    view.Show();
    // Ticking the box shows the tray icon. Minimizing then hides the window, and a click on the
    // tray restores it in the Normal state.
    Get<ui::TCheckBox>("MinimizeToTrayCB").UserClick();
    EXPECT_TRUE(form->MinimizeToTray);
    EXPECT_TRUE(Get<ui::TTrayIcon>("TrayIcon1").Visible());
    view.UserMinimized();
    EXPECT_FALSE(view.Visible());
    Get<ui::TTrayIcon>("TrayIcon1").UserClick();
    EXPECT_TRUE(view.Visible());
    EXPECT_EQ(view.WindowState(), ui::TWindowState::Normal);

    // Unticking hides the icon again, and minimizing no longer hides the window.
    Get<ui::TCheckBox>("MinimizeToTrayCB").UserClick();
    EXPECT_FALSE(Get<ui::TTrayIcon>("TrayIcon1").Visible());
    view.UserMinimized();
    EXPECT_TRUE(view.Visible());
}

// "Start with Windows" shows the system's entry, not a setting of keymesh.xml, and never shows a tick
// that the system refused.
TEST_F(FormTest, StartWithWindowsShowsAndChangesTheEntry) {
    // The entry is set before Create, so the check box shows the system's state read at start-up.
    autoStart.On = true;
    Create();
    auto& box = Get<ui::TCheckBox>("StartWithWindowsCB");
    EXPECT_TRUE(box.Checked());

    box.UserClick();
    EXPECT_FALSE(autoStart.On);
    box.UserClick();
    EXPECT_TRUE(autoStart.On);

    autoStart.FailChanges = true;
    // A refused change comes back as an Error thrown from the click. The box stays ticked and the
    // entry on.
    try {
        box.UserClick();
        ADD_FAILURE() << "a refused change was not reported";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Windows did not let Keymesh change whether it starts with Windows.");
    }
    EXPECT_TRUE(box.Checked());
    EXPECT_TRUE(autoStart.On);

    form->FormCloseQuery();
    // The choice is kept only in the system's entry, never in the configuration.
    EXPECT_EQ(p.Files.Files[ConfigPath].find("StartWithWindows"), std::string::npos);
}

TEST_F(FormTest, StartMinimizedSettings) {
    struct Case {
        const char* Tray;
        const char* Minimized;
        bool ShownAtStart;
        ui::TWindowState State;
        bool TrayVisible;
    };
    // Tray 1 with Minimized 1 starts hidden in the tray, in the Normal state. Tray 0 with
    // Minimized 1 is shown minimized. Minimized 0 is shown in the Normal state, whatever the tray
    // setting.
    const Case cases[] = {
        {"1", "1", false, ui::TWindowState::Normal, true},
        {"0", "1", true, ui::TWindowState::Minimized, false},
        {"1", "0", true, ui::TWindowState::Normal, true},
    };
    for (const auto& c : cases) {
        FormHarness fixture;
        fixture.p.Files.Files[ConfigPath] = std::string("<Config><General><MinimizeToTray>") + c.Tray +
                                            "</MinimizeToTray><StartMinimized>" + c.Minimized +
                                            "</StartMinimized></General></Config>";
        fixture.Create();
        EXPECT_EQ(fixture.form->ShowAtStart(), c.ShownAtStart) << c.Tray << c.Minimized;
        EXPECT_EQ(fixture.view.WindowState(), c.State) << c.Tray << c.Minimized;
        EXPECT_EQ(fixture.Get<ui::TTrayIcon>("TrayIcon1").Visible(), c.TrayVisible) << c.Tray << c.Minimized;
        EXPECT_EQ(fixture.Get<ui::TCheckBox>("StartMinimizedCB").Checked(), c.Minimized[0] == '1');
    }
}

TEST_F(FormTest, BufferChangesShowInTheStatusBarAndTheTitleOrTheTrayBalloon) {
    Create();
    auto& status = Get<ui::TStatusBar>("StatusBar");
    form->GlobalsObject->Buffer->Append("12");
    EXPECT_EQ(form->ApplicationTitleText(), "12 Keymesh");
    EXPECT_EQ(status.Panel(TKeymeshForm::BufferPanel).Text, "12");
    form->GlobalsObject->Buffer->Append("3");
    EXPECT_EQ(form->ApplicationTitleText(), "123 Keymesh");
    EXPECT_EQ(status.Panel(TKeymeshForm::BufferPanel).Text, "123");
    form->GlobalsObject->Buffer->Clear();
    // An empty buffer still leaves the space before the title.
    EXPECT_EQ(form->ApplicationTitleText(), " Keymesh");
    EXPECT_EQ(status.Panel(TKeymeshForm::BufferPanel).Text, "");

    // In tray mode the buffer goes to the balloon instead of the title. A title or flag left over
    // from an earlier balloon is cleared.
    form->MinimizeToTray = true;
    auto& tray = Get<ui::TTrayIcon>("TrayIcon1");
    tray.BalloonTitle = "left over";
    tray.BalloonFlags = ui::TTrayIcon::TBalloonFlags::Warning;
    // The 300 characters are cut to 255 in the balloon, and the application title shows no buffer.
    form->GlobalsObject->Buffer->Append(std::string(300, '7'));
    EXPECT_EQ(tray.BalloonTitle, "");
    EXPECT_EQ(tray.BalloonFlags, ui::TTrayIcon::TBalloonFlags::None);
    EXPECT_EQ(Get<ui::TTrayIcon>("TrayIcon1").BalloonHint, std::string(255, '7'));
    EXPECT_EQ(form->ApplicationTitleText(), " Keymesh");
    // The limit counts characters, not bytes: 254 sevens plus two two-byte characters make 256
    // characters, cut to 255. That keeps the first of the pair, 256 bytes in all.
    form->GlobalsObject->Buffer->SetContent(std::string(254, '7') + "\xC3\xA9\xC3\xA9");
    EXPECT_EQ(Get<ui::TTrayIcon>("TrayIcon1").BalloonHint, std::string(254, '7') + "\xC3\xA9");

    // With notifications off and no tray, the buffer shows neither in the title nor in the
    // balloon.
    form->BufferNotification = false;
    form->MinimizeToTray = false;
    form->GlobalsObject->Buffer->Append("8");
    EXPECT_EQ(form->ApplicationTitleText(), " Keymesh");
}

TEST_F(FormTest, RenamingADeviceFollowsTheRules) {
    p.Files.Files[ConfigPath] = ConfigWithOneMacro;
    Create();
    auto& rows = Get<ui::TListView>("ListView1");
    // A name that differs from another row's only in case is refused and the old name stays. A
    // change of case alone on the row itself is also refused. A new name is taken and passed on to
    // the linked macro.
    EXPECT_EQ(rows.UserEditedCaption(0, "pad"), "Kbd1"); // another row's name in other case
    EXPECT_EQ(rows.UserEditedCaption(1, "PAD"), "Pad");  // a change of case only
    EXPECT_EQ(rows.UserEditedCaption(1, "Throttle"), "Throttle");
    EXPECT_EQ(form->Devices[1].Name, "Throttle");
    EXPECT_EQ(form->Macros[0].DeviceName, "Throttle");
}

TEST_F(FormTest, AMacroThatARenameLinksWithholdsBothHalvesOfItsKey) {
    // An "up" macro of a device that no row names yet: the rename links it, and its press must be
    // withheld as well, or the program in front sees a press without its release.
    p.Files.Files[ConfigPath] = R"(<Config><Macros><Macro><Device>Pad</Device><Name>Flaps</Name>
        <KeyCode>70</KeyCode><Direction>up</Direction><Action>SEQ</Action><Sequence>f</Sequence></Macro>
        </Macros></Config>)";
    Create();
    // Row 1 is the KBD2 keyboard. Naming it Pad links the stored macro, and the key must be
    // withheld from then on, for both the press and the release.
    ASSERT_EQ(Get<ui::TListView>("ListView1").UserEditedCaption(1, "Pad"), "Pad");
    for (const std::uint32_t message : {msg::KeyDown, msg::KeyUp}) {
        // Handle 0x12 is the KBD2 keyboard, the row just renamed.
        p.InputThread.Input(KeyData(0x12, 'F', message));
        EXPECT_EQ(p.InputThread.Ask(message, 'F'), hook::AnswerWithhold) << message;
    }
}

TEST_F(FormTest, GameTickAndTimer2) {
    // GameTick sets Timer1's interval in milliseconds.
    p.Files.Files[ConfigPath] = "<Config><General><GameTick>20</GameTick></General></Config>";
    Create();
    EXPECT_EQ(Get<ui::TTimer>("Timer1").Interval(), 20u);

    // Timer2 runs while the Script tools page shows and switches itself off elsewhere.
    auto& pages = Get<ui::TPageControl>("PageControl1");
    // The window titles are read once, when the Script tools page opens, so a later change to the
    // list would not show.
    p.Desktop.Titles = {"Keymesh", "Notepad"};
    pages.UserSelectPage(pages.IndexOf(Get<ui::TTabSheet>("ScriptToolsTabSheet")));
    EXPECT_TRUE(Get<ui::TTimer>("Timer2").Enabled());
    EXPECT_EQ(Get<ui::TMemo>("WindowTitlesMemo").Text(), "Keymesh\r\nNotepad"); // the snapshot of opening
    Get<ui::TPageControl>("PageControl3").SetActivePage(&Get<ui::TTabSheet>("TSMouseCoordinates"));
    // One tick of Timer2 fills the coordinate fields from the fakes' cursor position.
    p.Timers.Advance(500);
    EXPECT_EQ(Get<ui::TEdit>("EditX").Text(), "10");
    EXPECT_EQ(Get<ui::TEdit>("EditY").Text(), "20");
    pages.UserSelectPage(pages.IndexOf(Get<ui::TTabSheet>("TabSheet2")));
    p.Timers.Advance(500);
    EXPECT_FALSE(Get<ui::TTimer>("Timer2").Enabled());
    // Once Timer2 is off on another page, the fields show "-".
    EXPECT_EQ(Get<ui::TEdit>("EditX").Text(), "-");
}

} // namespace
} // namespace km

namespace km {
namespace {

TEST_F(FormTest, SettingsApplyAtOnceAndTextsThatAreNoNumbersTakeTheDefaults) {
    Create();
    auto& engine = *form->GlobalsObject->ScriptEngine;
    Get<ui::TEdit>("ScriptTimeOutEdit").UserSetText("25");
    EXPECT_EQ(engine.Timeout(), 25);
    Get<ui::TEdit>("ScriptTimeOutEdit").UserSetText("2x");
    // A text that is not a number falls back to the default of 10, and the edit is rewritten to
    // show it.
    EXPECT_EQ(engine.Timeout(), 10);
    EXPECT_EQ(Get<ui::TEdit>("ScriptTimeOutEdit").Text(), "10") << "the edit shows what is in force";
    Get<ui::TEdit>("BufferResetTOEdit").UserSetText("500");
    EXPECT_EQ(form->GlobalsObject->Buffer->ResetInterval(), 500);
    Get<ui::TEdit>("BufferResetTOEdit").UserSetText("soon");
    // A non-number in the reset edit gives 0.
    EXPECT_EQ(form->GlobalsObject->Buffer->ResetInterval(), 0);
    Get<ui::TComboBox>("ScriptLanguageCB").UserSelect(1);
    // Only the check control switches language at once; the running engine stays on VBScript until
    // the next compile.
    EXPECT_EQ(engine.CheckControl().Language(), "JScript");
    EXPECT_EQ(engine.Language(), "VBScript") << "the running macros keep theirs until a compile";
    Get<ui::TEdit>("ProcBeginEdit").UserSetText("function %s() {");
    Get<ui::TEdit>("ProcEndEdit").UserSetText("}");
    EXPECT_EQ(engine.ProcBegin, "function %s() {");
    EXPECT_EQ(engine.ProcEnd, "}");
    Get<ui::TCheckBox>("AllowScriptGUICheckBox").UserClick();
    EXPECT_TRUE(engine.AllowUI());
    Get<ui::TCheckBox>("StartMinimizedCB").UserClick();
    EXPECT_TRUE(form->StartMinimized);
    Get<ui::TCheckBox>("MinimizeToTrayCB").UserClick();
    EXPECT_TRUE(Get<ui::TTrayIcon>("TrayIcon1").Visible());
}

TEST_F(FormTest, AboutLinksOpenInTheBrowser) {
    Create();
    Get<ui::TLabel>("Label11").UserClick();
    Get<ui::TPanel>("Panel3").UserClick();
    ASSERT_EQ(p.Shell.Calls.size(), 2u);
    EXPECT_EQ(p.Shell.Calls[0].Program, Get<ui::TLabel>("Label11").Caption());
    // Only the https scheme at the start of the second target is checked, not the rest of it.
    EXPECT_EQ(p.Shell.Calls[1].Program.rfind("https://", 0), 0u);
}

} // namespace
} // namespace km
