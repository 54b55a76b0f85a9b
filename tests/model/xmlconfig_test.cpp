#include <gtest/gtest.h>

#include "fakes/FakePlatform.h"
#include "fakes/ScriptControlStandIn.h"
#include "macro_load_cases.h"
#include "model/GameDeviceRecord.h"
#include "model/XmlConfig.h"
#include "model/XmlEncoding.h"

namespace km {
namespace {

// The devices of a run: two keyboards, a mouse and a game controller under their default names.
void AddDefaultDevices(TDeviceList& devices) {
    // Tests index these devices as devices[0] to devices[3] in this order. A save groups devices
    // by kind in this same order.
    devices.Add(std::make_unique<THIDKeyboard>("\\\\?\\HID#KBD_A", 1))->Name = "Kbd1";
    devices.Add(std::make_unique<THIDKeyboard>("\\\\?\\HID#KBD_B", 2))->Name = "Kbd2";
    devices.Add(std::make_unique<THIDMouse>("\\\\?\\HID#MOUSE_A", 3))->Name = "Mouse1";
    devices.Add(std::make_unique<THIDJoystick>("{GAME-1}", 0))->Name = "Game1";
}

// Every field of a macro that the file keeps, with the device told by its system ID.
std::string Describe(const TKeyboardMacro& m) {
    // Each accepted parameter is followed by a comma, so the raw text and the parsed values are
    // both compared.
    std::string values;
    for (auto v : m.SCParamValues)
        values += std::to_string(v) + ",";
    // The device is shown by system ID rather than by address, so macros linked to equal devices
    // in separate lists describe alike. An unlinked macro shows "-".
    return "Device=" + m.DeviceName + "@" + (m.Device ? m.Device->SystemID : "-") + " Name=" + m.Name +
           " Action=" + std::to_string(m.Action) + " Seq=[" + m.Sequence + "] SCEvent=" + m.SCEvent +
           " Key=" + std::to_string(m.KeyCode) + " Button=" + std::to_string(m.ButtonIndex) +
           " SCText=" + std::to_string(m.SCText) + " Params=" + m.SCParams + "/" + values +
           " Mouse=" + std::to_string(m.MouseEvent) + " Dir=" + std::to_string(m.Direction) +
           " Cmd=" + m.Command + " Script=[" + m.ScriptSource + "] Layer=" + m.Scope.LayerText() +
           " Programs=" + m.Scope.ProgramsText() + " LayerCommand=" + m.Scope.LayerCommandText();
}

class XmlConfigTest : public ::testing::Test {
protected:
    // Every test starts from the four default devices under their default names.
    XmlConfigTest() { AddDefaultDevices(devices); }

    // Wraps the body in a declaration and a Config root and returns the loader's error text.
    std::string Load(const std::string& configBody) {
        return LoadXmlConfig("<?xml version=\"1.0\"?><Config>" + configBody + "</Config>", settings, devices,
                             macros, script, files, codePage);
    }
    const TKeyboardMacro* LoadOneMacro(const std::string& macroBody) {
        // Clears the earlier case's macros so that the count below belongs to this body alone.
        macros.Items.clear();
        EXPECT_EQ(Load("<Macros><Macro>" + macroBody + "</Macro></Macros>"), "");
        // A refused macro leaves the list empty, and that reaches ExpectLoadedAsTheCaseSays as
        // nullptr.
        return macros.Count() == 1 ? &macros[0] : nullptr;
    }

    fakes::FakeFileSystem files;
    fakes::FakeCodePage codePage;
    TGeneralSettings settings;
    TDeviceList devices;
    TMacroList macros;
    // Every loaded macro is expected to carry this control.
    IScriptControl* script = fakes::ScriptControlStandIn();
};

TEST_F(XmlConfigTest, MacroValuesAndDefaults) {
    // Element names are matched ignoring case. An empty body loads with the defaults (key and
    // button -1, action SEQ). KeyCode takes '$' hex, and a non-number gives -1 while the macro
    // still loads. The lowercase "seq" refuses the whole macro, and so does an unknown or
    // blank-led Direction. ButtonIndex is stored one less, so 1 gives 0 and 12 gives 11, while 0
    // or a non-number gives -1. A MouseEvent of 7 or a non-number gives 0. A later invalid
    // MouseEvent does not replace an earlier valid one.
    const MacroLoadCase cases[] = {
        {"", true},
        {"<KEYCODE>65</KEYCODE><action>SIMC</action><direction>Up</direction>", true, 65, -1, 0, 1,
         ActionSIMC},
        {"<KeyCode>$41</KeyCode>", true, 65},
        {"<KeyCode>A</KeyCode>", true, -1},
        {"<Action>seq</Action>", false},
        {"<Action>SCR</Action>", true, -1, -1, 0, 0, ActionSCR},
        {"<Action>BUF</Action>", true, -1, -1, 0, 0, ActionBUF},
        {"<Action>CMD</Action><Direction>DOWN</Direction>", true, -1, -1, 0, 0, ActionCMD},
        {"<Direction>sideways</Direction><KeyCode>65</KeyCode>", false},
        {"<Direction> up</Direction>", false},
        {"<ButtonIndex>1</ButtonIndex>", true, -1, 0},
        {"<ButtonIndex>12</ButtonIndex>", true, -1, 11},
        {"<ButtonIndex>0</ButtonIndex>", true, -1, -1},
        {"<ButtonIndex>one</ButtonIndex>", true, -1, -1},
        {"<MouseEvent>4</MouseEvent>", true, -1, -1, 4},
        {"<MouseEvent>7</MouseEvent>", true, -1, -1, 0},
        {"<MouseEvent>2</MouseEvent><MouseEvent>-1</MouseEvent>", true, -1, -1, 2},
        {"<MouseEvent>wheel</MouseEvent>", true, -1, -1, 0},
    };
    for (const auto& c : cases)
        ExpectLoadedAsTheCaseSays(LoadOneMacro(c.Body), c, script);
}

TEST_F(XmlConfigTest, TextValuesAndTheCommandQuotingRule) {
    // The file must exist for the quoting rule to apply to the first Command.
    files.Files["C:\\Program Files\\Tool\\tool.exe"] = "";
    // Entities are decoded. A blank-only Sequence is kept as it is. A bare LF in ScriptSource
    // becomes CRLF, and an existing CRLF stays single. The unknown element is ignored.
    const TKeyboardMacro* m =
        LoadOneMacro("<Name>Gear &amp; flaps</Name><SCText>1</SCText><SCParams>1;x;3</SCParams>"
                     "<Sequence> </Sequence><ScriptSource>a\nb\r\nc</ScriptSource><Unknown>x</Unknown>"
                     "<Command>C:\\Program Files\\Tool\\tool.exe</Command>");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Name, "Gear & flaps");
    EXPECT_TRUE(m->SCText);
    EXPECT_EQ(m->ParamCount(), 2);
    EXPECT_EQ(m->Sequence, " ");
    EXPECT_EQ(m->ScriptSource, "a\r\nb\r\nc");
    EXPECT_EQ(m->Command, "\"C:\\Program Files\\Tool\\tool.exe\"");

    // SCText is on only for "1". A path followed by arguments names no file, so it is not quoted.
    m = LoadOneMacro("<SCText>yes</SCText><Command>C:\\Program Files\\Tool\\tool.exe -a</Command>");
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->SCText);
    EXPECT_EQ(m->Command, "C:\\Program Files\\Tool\\tool.exe -a");
}

// Element names match ignoring case. An absent Language keeps its value, but an absent ProcBegin
// becomes empty. AllowScriptGUI goes false even when absent. A number that does not parse takes
// the default value, not the one in force, so 99 becomes 10. An absent BufferNotification keeps
// its false.
TEST_F(XmlConfigTest, GeneralSettingsOverwriteThoseInForce) {
    settings.Language = "Deutsch";
    settings.AllowScriptGUI = true;
    settings.ScriptTimeout = 99;
    settings.ProcBegin = "Sub %s";
    settings.BufferNotification = false;
    ASSERT_EQ(
        Load("<general><SCRIPTLANGUAGE>JScript</SCRIPTLANGUAGE><ScriptTimeout>x</ScriptTimeout>"
             "<BufferTimeout>x</BufferTimeout><GameTick>x</GameTick><MinimizeToTray>yes</MinimizeToTray>"
             "<StartMinimized>1</StartMinimized><ProcEnd>}</ProcEnd><Other>1</Other></general>"),
        "");
    TGeneralSettings expected;
    expected.Language = "Deutsch"; // absent: stays
    expected.ScriptLanguage = "JScript";
    expected.ProcBegin = ""; // absent: empty
    expected.ProcEnd = "}";
    expected.AllowScriptGUI = false; // reset by every load
    expected.ScriptTimeout = 10;     // not a number
    expected.BufferTimeout = 2000;
    expected.GameTick = 50;
    expected.MinimizeToTray = false; // only "1" is on
    expected.StartMinimized = true;
    expected.BufferNotification = false;
    EXPECT_EQ(settings, expected);
}

// Macros come before Devices in this document, yet "Pad" still links to the renamed devices[1], so
// linking uses the names applied by the Devices section. A name is refused when it equals another
// device's name ignoring case.
TEST_F(XmlConfigTest, StoredDeviceNamesLinkMacrosAndClashesKeepTheDefaultName) {
    ASSERT_EQ(Load("<Macros><Macro><Device>Pad</Device></Macro><Macro><Device>Kbd1</Device></Macro></Macros>"
                   "<Devices><Keyboard><Name>Pad</Name><SystemID>\\\\?\\HID#KBD_B</SystemID></Keyboard>"
                   "<Keyboard><Name>pad</Name><SystemID>\\\\?\\HID#KBD_A</SystemID></Keyboard>"
                   "<Mouse><SystemID>\\\\?\\HID#MOUSE_A</SystemID><Name>x</Name><NAME>Pointer</NAME></Mouse>"
                   "</Devices>"),
              "");
    EXPECT_EQ(devices[0].Name, "Kbd1"); // "pad" clashes with the renamed second keyboard
    EXPECT_EQ(devices[1].Name, "Pad");
    EXPECT_EQ(devices[2].Name, "Pointer"); // the last Name counts
    EXPECT_EQ(macros[0].Device, &devices[1]);
    EXPECT_EQ(macros[1].Device, nullptr); // no device element names Kbd1
}

// Device elements whose system ID matches no present device go to devices.Absent. A macro naming
// one loads unlinked but keeps its device name. A save writes each absent device after the present
// ones of its kind, whatever order the document gave.
TEST_F(XmlConfigTest, AbsentDeviceIsKeptAndWrittenBackAfterThePresentOnesOfItsKind) {
    ASSERT_EQ(Load("<Devices><Game><Name>Yoke</Name><SystemID>{GAME-2}</SystemID></Game>"
                   "<Keyboard><Name>Cockpit</Name><SystemID>\\\\?\\HID#GONE</SystemID></Keyboard></Devices>"
                   "<Macros><Macro><Device>Cockpit</Device></Macro></Macros>"),
              "");
    ASSERT_EQ(devices.Absent.size(), 2u);
    EXPECT_EQ(macros[0].Device, nullptr);
    const std::string saved = SaveXmlConfig(settings, devices, macros);
    const auto at = [&](const char* text) { return saved.find(text); };
    EXPECT_LT(at("<Name>Kbd2</Name>"), at("<Name>Cockpit</Name>"));
    EXPECT_LT(at("<Name>Cockpit</Name>"), at("<Name>Mouse1</Name>"));
    EXPECT_LT(at("<Name>Game1</Name>"), at("<Name>Yoke</Name>"));
    EXPECT_NE(at("<SystemID>{GAME-2}</SystemID>"), std::string::npos);
    EXPECT_NE(at("<Device>Cockpit</Device>"), std::string::npos);
}

// The file's layout: settings at their defaults, a renamed keyboard, a mouse macro, a key macro and a
// macro of no device with both a key and a button; written before layers and program lists existed.
const char* const SavedDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<Config>
  <General>
    <Language></Language>
    <ScriptLanguage>VBScript</ScriptLanguage>
    <ProcBegin></ProcBegin>
    <ProcEnd></ProcEnd>
    <ScriptRoutines></ScriptRoutines>
    <MinimizeToTray>0</MinimizeToTray>
    <StartMinimized>0</StartMinimized>
    <AllowScriptGUI>0</AllowScriptGUI>
    <ScriptTimeout>10</ScriptTimeout>
    <BufferTimeout>2000</BufferTimeout>
    <BufferNotification>1</BufferNotification>
  </General>
  <Devices>
    <Keyboard>
      <Name>Pad</Name>
      <SystemID>\\?\HID#KBD_A</SystemID>
    </Keyboard>
  </Devices>
  <Macros>
    <Macro>
      <Device>Pad</Device>
      <Name>Jump</Name>
      <MouseEvent>1</MouseEvent>
      <Direction>up</Direction>
      <Action>SIMC</Action>
      <Sequence></Sequence>
      <SCEvent>FLAPS_INCR</SCEvent>
      <ScriptSource></ScriptSource>
      <SCText>0</SCText>
      <SCParams>1;2</SCParams>
      <Command></Command>
    </Macro>
    <Macro>
      <Device>Pad</Device>
      <Name>Gear</Name>
      <KeyCode>71</KeyCode>
      <Direction>down</Direction>
      <Action>SEQ</Action>
      <Sequence>g</Sequence>
      <SCEvent></SCEvent>
      <ScriptSource></ScriptSource>
      <SCText>0</SCText>
      <SCParams></SCParams>
      <Command></Command>
    </Macro>
    <Macro>
      <Device></Device>
      <Name></Name>
      <KeyCode>65</KeyCode>
      <ButtonIndex>1</ButtonIndex>
      <Direction>down</Direction>
      <Action>SEQ</Action>
      <Sequence></Sequence>
      <SCEvent></SCEvent>
      <ScriptSource></ScriptSource>
      <SCText>1</SCText>
      <SCParams></SCParams>
      <Command></Command>
    </Macro>
  </Macros>
</Config>
)";

// Only the mouse event is written for the first macro, so its key code and button index do not
// appear. MouseWheel is written as 1 and direction 1 as "up". A button index of -1 is omitted, and
// 0 is written as 1. Empty text elements are still written. An empty scope writes no layer or
// program elements. GameTick at its default and XPLDuringCompilation off write nothing, and once
// they are set, both follow BufferNotification.
TEST_F(XmlConfigTest, SavedDocumentLayout) {
    // Keeps only the first keyboard, so the document lists one device.
    devices.Rows.resize(1);
    devices[0].Name = "Pad";
    auto* m = macros.Add(std::make_unique<TKeyboardMacro>());
    m->DeviceName = "Pad";
    m->Name = "Jump";
    m->ButtonIndex = 0;
    m->MouseEvent = MouseWheel;
    m->KeyCode = 65;
    m->Direction = 1;
    m->Action = ActionSIMC;
    m->SCEvent = "FLAPS_INCR";
    m->SetParams("1;2");
    auto* g = macros.Add(std::make_unique<TKeyboardMacro>());
    g->DeviceName = "Pad";
    g->Name = "Gear";
    g->KeyCode = 71;
    g->Sequence = "g";
    auto* k = macros.Add(std::make_unique<TKeyboardMacro>());
    k->KeyCode = 65;
    k->ButtonIndex = 0;
    k->SCText = true;
    EXPECT_EQ(SaveXmlConfig(settings, devices, macros), SavedDocument);
    settings.GameTick = 20;
    settings.XPLDuringCompilation = true;
    const std::string saved = SaveXmlConfig(settings, devices, macros);
    EXPECT_NE(saved.find("<BufferNotification>1</BufferNotification>\n    <GameTick>20</GameTick>\n"
                         "    <XPLDuringCompilation>1</XPLDuringCompilation>\n  </General>"),
              std::string::npos);
}

TEST_F(XmlConfigTest, EveryKindOfMacroAndSettingComesBackTheSame) {
    // Positional, so the values follow the member order of TGeneralSettings.
    settings = {"Deutsch",
                "JScript",
                "function %s() {",
                "}",
                "function twice(x) {\r\n  return 2 * x;\r\n}",
                true,
                true,
                true,
                30,
                1500,
                false,
                20,
                true};
    devices[0].Name = "Main";
    // A non-ASCII name with markup characters checks escaping and UTF-8 output.
    devices[1].Name = "Größe <Pad>";
    // An absent mouse that the orphan macro below names without being linked to it.
    devices.Absent.push_back({DeviceKind::Mouse, "Trackball", "\\\\?\\HID#GONE"});
    const auto add = [&](int device, std::uint8_t action) {
        auto* m = macros.Add(std::make_unique<TKeyboardMacro>());
        // Links the macro and copies the device's name, as a load would leave them.
        m->Device = &devices[static_cast<std::size_t>(device)];
        m->DeviceName = m->Device->Name;
        m->Action = action;
        return m;
    };
    auto* seq = add(1, ActionSEQ);
    seq->Name = "Keys & more";
    seq->KeyCode = 65;
    seq->Sequence = "{ENTER}<a> ";
    auto* simc = add(2, ActionSIMC);
    simc->Name = "Wheel";
    simc->MouseEvent = MouseWheel;
    simc->Direction = 1;
    simc->SCEvent = "FLAPS_INCR";
    simc->SCText = true;
    simc->SetParams("1;x;$10");
    auto* cmd = add(3, ActionCMD);
    cmd->ButtonIndex = 3;
    cmd->Command = "\"C:\\Program Files\\Tool\\tool.exe\" -a";
    auto* scr = add(0, ActionSCR);
    scr->KeyCode = 0x70;
    scr->ScriptSource = "If x < 1 Then\r\n  y = \"a\"\r\nEnd If";
    auto* buf = add(0, ActionBUF);
    buf->KeyCode = 0x60;
    buf->Direction = 1;
    auto* orphan = macros.Add(std::make_unique<TKeyboardMacro>());
    orphan->DeviceName = "Trackball";
    orphan->MouseEvent = MouseRight;
    auto* shift = add(1, ActionLAYER);
    shift->KeyCode = 0x10;
    // The layer name carries markup characters that a save must escape.
    shift->Scope.SetLayerCommand("hold:Fn <1>");
    auto* scoped = add(1, ActionSEQ);
    scoped->KeyCode = 65;
    scoped->Scope.SetLayer("Fn <1>");
    scoped->Scope.SetPrograms("fsx.exe;Prepar3D.exe");

    const std::string saved = SaveXmlConfig(settings, devices, macros);

    TGeneralSettings loadedSettings;
    TDeviceList loadedDevices;
    // A fresh default device list, so the saved names must rename the present devices by system
    // ID.
    AddDefaultDevices(loadedDevices);
    TMacroList loadedMacros;
    ASSERT_EQ(LoadXmlConfig(saved, loadedSettings, loadedDevices, loadedMacros, script, files, codePage), "");
    EXPECT_EQ(loadedSettings, settings);
    for (std::size_t i = 0; i < devices.Count(); ++i)
        EXPECT_EQ(loadedDevices[i].Name, devices[i].Name);
    ASSERT_EQ(loadedDevices.Absent.size(), 1u);
    EXPECT_EQ(loadedDevices.Absent[0].Name, "Trackball");
    EXPECT_EQ(loadedDevices.Absent[0].Kind, DeviceKind::Mouse);
    ASSERT_EQ(loadedMacros.Count(), macros.Count());
    for (std::size_t i = 0; i < macros.Count(); ++i)
        EXPECT_EQ(Describe(loadedMacros[i]), Describe(macros[i]));
    // A second save of what was loaded matches the first save exactly, so load and save are
    // stable.
    EXPECT_EQ(SaveXmlConfig(loadedSettings, loadedDevices, loadedMacros), saved);
}

// A file written before layers and program lists existed comes back byte for byte.
TEST_F(XmlConfigTest, ADocumentWithoutLayersOrProgramsSavesBackAsItWas) {
    TDeviceList present;
    present.Add(std::make_unique<THIDKeyboard>("\\\\?\\HID#KBD_A", 1))->Name = "Kbd1";
    // Only the first keyboard is present, and its system ID gives it the stored name Pad.
    ASSERT_EQ(LoadXmlConfig(SavedDocument, settings, present, macros, script, files, codePage), "");
    ASSERT_EQ(macros.Count(), 3u);
    // Nothing is added on the way back: no layer or program elements, no GameTick, and the button
    // index keeps its one-based form.
    EXPECT_EQ(SaveXmlConfig(settings, present, macros), SavedDocument);
}

// A LAYER macro whose command Keymesh does not know is kept, does nothing, is named for the Error log,
// and is saved back as it was, so that the user can put it right.
TEST_F(XmlConfigTest, ALayerMacroWithAnUnknownCommandIsKeptInertNamedAndSavedBack) {
    // Receives each LAYER macro whose command does not parse, whether bad, empty or missing. "Not
    // a layer key" is not inert, because its action is not LAYER. "Unknown action" is refused,
    // which leaves five of the six macros. The order of elements within a macro does not matter.
    std::vector<TInertMacro> inert;
    const std::string body =
        "<Macros>"
        "<Macro><Name>Shift</Name><Action>LAYER</Action><LayerCommand>hold:Fn</LayerCommand></Macro>"
        "<Macro><Name>Bad</Name><Action>LAYER</Action><LayerCommand>jump:Fn</LayerCommand></Macro>"
        "<Macro><Name>Empty</Name><LayerCommand>hold:</LayerCommand><Action>LAYER</Action></Macro>"
        "<Macro><Name>None</Name><Action>LAYER</Action></Macro>"
        "<Macro><Name>Not a layer key</Name><LayerCommand>jump</LayerCommand></Macro>"
        "<Macro><Name>Unknown action</Name><Action>JUMP</Action></Macro>"
        "</Macros>";
    ASSERT_EQ(LoadXmlConfig("<Config>" + body + "</Config>", settings, devices, macros, script, files,
                            codePage, &inert),
              "");
    ASSERT_EQ(macros.Count(), 5u);
    EXPECT_EQ(macros[1].Scope.LayerCommand(), std::nullopt);
    EXPECT_EQ(macros[1].Scope.CommandKind(), LayerCommandKind::None) << "it does nothing";
    ASSERT_EQ(inert.size(), 3u);
    // The first %s takes the name and the second takes the command text. The lines are joined with
    // CRLF and have no trailing break.
    EXPECT_EQ(FormatInertMacros("Macro %s does nothing: its layer command \"%s\" is not valid.", inert),
              "Macro Bad does nothing: its layer command \"jump:Fn\" is not valid.\r\n"
              "Macro Empty does nothing: its layer command \"hold:\" is not valid.\r\n"
              "Macro None does nothing: its layer command \"\" is not valid.");
    // The "%s" inside a name stays literal, because only the format's own placeholders are filled.
    EXPECT_EQ(FormatInertMacros("%s %s", {{"50%s", "x"}}), "50%s x") << "a name is no place for the command";

    // Inert commands are saved back exactly as they were written.
    const std::string saved = SaveXmlConfig(settings, devices, macros);
    for (const char* kept :
         {"<LayerCommand>jump:Fn</LayerCommand>", "<LayerCommand>hold:</LayerCommand>", "<Name>None</Name>"})
        EXPECT_NE(saved.find(kept), std::string::npos) << kept;
    TMacroList again;
    ASSERT_EQ(LoadXmlConfig(saved, settings, devices, again, script, files, codePage), "");
    ASSERT_EQ(again.Count(), macros.Count());
    for (std::size_t i = 0; i < again.Count(); ++i)
        EXPECT_EQ(Describe(again[i]), Describe(macros[i]));
}

// Bytes that are not UTF-8 under a UTF encoding make the document not well-formed, as a standard
// parser reports; a declared code page is decoded through the code-page port, and one that the system
// does not know is an error.
TEST_F(XmlConfigTest, DocumentEncodings) {
    // Puts a zero byte after each ASCII character. Behind the FF FE mark, this gives the UTF-16
    // form of ASCII text.
    const auto utf16 = [](std::string_view ascii) {
        std::string out;
        for (char c : ascii)
            out += {c, '\0'};
        return out;
    };
    const std::string macro = "<Config><Macros><Macro><Name>Caf";
    const std::string end = "</Name></Macro></Macros></Config>";
    const struct {
        const char* name;
        std::string document;
        std::string error; // empty: the macro "Café" loads
    } cases[] = {
        {"UTF-8", macro + "\xC3\xA9" + end, ""},
        {"UTF-8 with a byte order mark", "\xEF\xBB\xBF" + macro + "\xC3\xA9" + end, ""},
        {"Latin-1 declared", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + macro + "\xE9" + end, ""},
        {"UTF-16", "\xFF\xFE" + utf16(macro) + std::string("\xE9\0", 2) + utf16(end), ""},
        {"ANSI under a UTF-8 declaration",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + macro + "\xE9" + end,
         "Invalid UTF-8 byte sequence at line 2, column 33"},
        {"windows-1252 declared", "<?xml version='1.0' encoding='windows-1252'?>" + macro + "\xE9" + end, ""},
        {"code page name in other case, blanks around the =",
         "<?xml version=\"1.0\" encoding = \"Windows-1252\" ?>\r\n" + macro + "\xE9" + end, ""},
        {"latin1 alias", "<?xml version=\"1.0\" encoding=\"latin1\"?>" + macro + "\xE9" + end, ""},
        {"US-ASCII with a byte beyond it",
         "<?xml version=\"1.0\" encoding=\"us-ascii\"?>" + macro + "\xE9" + end,
         "The document cannot be read as 'us-ascii' (code page 20127)"},
        {"a code page this system lacks",
         "<?xml version=\"1.0\" encoding=\"windows-1250\"?>" + macro + "\xE9" + end,
         "The document cannot be read as 'windows-1250' (code page 1250)"},
        {"an encoding nobody knows", "<?xml version=\"1.0\" encoding=\"x-klingon\"?>" + macro + "\xE9" + end,
         "Unknown encoding 'x-klingon'"},
        {"ANSI before the damage of a damaged document", macro + "\xE9</Name></Macro><Macro>",
         "Invalid UTF-8 byte sequence at line 1, column 33"},
        {"overlong form", macro + "\xC0\xA9" + end, "Invalid UTF-8 byte sequence at line 1, column 33"},
        {"surrogate", macro + "\xED\xA0\x80" + end, "Invalid UTF-8 byte sequence at line 1, column 33"},
        {"beyond U+10FFFF", macro + "\xF4\x90\x80\x80" + end,
         "Invalid UTF-8 byte sequence at line 1, column 33"},
        {"cut-off sequence", macro + "\xE2\x82" + end, "Invalid UTF-8 byte sequence at line 1, column 33"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        macros.Items.clear();
        // A document cut off after the bad byte reports the encoding error, not the unclosed
        // element.
        EXPECT_EQ(LoadXmlConfig(c.document, settings, devices, macros, script, files, codePage), c.error);
        if (c.error.empty()) {
            ASSERT_EQ(macros.Count(), 1u);
            EXPECT_EQ(macros[0].Name, "Caf\xC3\xA9");
        } else {
            EXPECT_EQ(macros.Count(), 0u);
        }
    }
}

// The euro sign is where windows-1252 and ISO-8859-1 differ; a damaged document in a code page still
// gives what was complete before the damage; the next save is UTF-8.
TEST_F(XmlConfigTest, ADocumentInACodePageIsReadInThatCodePageAndSavedAsUtf8) {
    const std::string document = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<Config><General>"
                                 "<ScriptRoutines>\x80 5</ScriptRoutines></General><Macros>"
                                 "<Macro><Name>Caf\xE9</Name><Sequence>\xE9</Sequence></Macro>"
                                 "<Macro><Name>Cut";
    const std::string error = LoadXmlConfig(document, settings, devices, macros, script, files, codePage);
    EXPECT_TRUE(error.starts_with("Start-end tags mismatch at line 2")) << error;
    EXPECT_EQ(settings.ScriptRoutines, "\xE2\x82\xAC 5");
    ASSERT_EQ(macros.Count(), 1u);
    EXPECT_EQ(macros[0].Sequence, "\xC3\xA9");
    const std::string saved = SaveXmlConfig(settings, devices, macros);
    // The save declares UTF-8 whatever encoding the load read.
    EXPECT_TRUE(saved.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << saved;
    EXPECT_NE(saved.find("<Name>Caf\xC3\xA9</Name>"), std::string::npos);
}

// A declaration counts only at the very start, with either quote style, and later attributes are
// allowed. A byte order mark, a leading blank, an unclosed declaration or an attribute merely
// ending in "encoding" gives nullopt.
TEST(XmlEncoding, DeclaredNamesAndTheirCodePages) {
    const struct {
        const char* Document;
        std::optional<std::string_view> Declared;
    } declarations[] = {
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?><a/>", "ISO-8859-2"},
        {"<?xml version='1.0' encoding='cp850' standalone='yes'?><a/>", "cp850"},
        {"<?xml version=\"1.0\"?><a/>", std::nullopt},
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"windows-1252\"?><a/>",
         std::nullopt},                                                           // the mark decides
        {" <?xml version=\"1.0\" encoding=\"windows-1252\"?><a/>", std::nullopt}, // not at the start
        {"<?xml version=\"1.0\" encoding=\"windows-1252", std::nullopt},          // never closed
        {"<?xml version=\"1.0\" myencoding=\"x\"?>", std::nullopt},
    };
    for (const auto& c : declarations)
        EXPECT_EQ(DeclaredEncoding(c.Document), c.Declared) << c.Document;

    const struct {
        const char* Name;
        std::optional<std::uint32_t> CodePage;
    } names[] = {
        {"windows-1250", 1250},    {"WINDOWS-1252", 1252},  {"iso-8859-1", 28591},
        {"ISO_8859-2", 28592},     {"iso-8859-15", 28605},  {"iso-8859-12", std::nullopt},
        {"latin1", 28591},         {"cp437", 437},          {"IBM866", 866},
        {"Shift_JIS", 932},        {"KOI8-R", 20866},       {"windows-", std::nullopt},
        {"cp1252x", std::nullopt}, {"utf-8", std::nullopt}, {"", std::nullopt},
    };
    // Names match ignoring case, and "_" works in place of "-". An unknown number, trailing
    // characters, a bare prefix or the name of a UTF encoding gives nullopt.
    for (const auto& c : names)
        EXPECT_EQ(CodePageOfEncoding(c.Name), c.CodePage) << c.Name;
}

TEST(XmlConfigFile, DamagedFileIsReportedAndKeptBesideTheConfiguration) {
    fakes::FakeFileSystem files;
    const std::string path = files.Folder + "keymesh.xml";
    const std::string damaged = "<Config>\n<General><Language>x</Language>\n<Macros></General>";
    files.Files[path] = damaged;
    TGeneralSettings settings;
    settings.AllowScriptGUI = true;
    TDeviceList devices;
    AddDefaultDevices(devices);
    TMacroList macros;

    fakes::FakeCodePage codePage;
    const TXmlLoadResult result =
        LoadXmlConfigFile(files, codePage, path, settings, devices, macros, nullptr);
    EXPECT_TRUE(result.Found);
    EXPECT_TRUE(result.Error.starts_with("Start-end tags mismatch at line 3, column ")) << result.Error;
    // FormatLoadError puts the error text where the format has %s.
    EXPECT_EQ(FormatLoadError("Error during configuration load (%s).", "bad"),
              "Error during configuration load (bad).");
    EXPECT_EQ(files.Files[path + ".bad"], damaged);
    TGeneralSettings expected;
    expected.Language = "x"; // read before the damage
    EXPECT_EQ(settings, expected);
    EXPECT_EQ(macros.Count(), 0u);
}

// Complete settings and complete macros before the damage are kept, the empty <Macro/> included.
// The Devices section was complete, yet a failed load renames no device and links no macro.
TEST(XmlConfig, ADamagedDocumentGivesTheCompleteElementsBeforeTheDamageButNoDeviceNames) {
    fakes::FakeCodePage codePage;
    TGeneralSettings settings;
    TDeviceList devices;
    AddDefaultDevices(devices);
    TMacroList macros;
    const std::string damaged = "<Config><General><MinimizeToTray>1</MinimizeToTray><ScriptRoutines>Sub A"
                                "</ScriptRoutines><ProcBegin>Sub</ProcBegin></General>"
                                "<Devices><Keyboard><Name>Pad</Name><SystemID>" +
                                devices[0].SystemID +
                                "</SystemID></Keyboard></Devices>"
                                "<Macros><Macro><Device>Pad</Device><Name>One</Name></Macro><Macro/>"
                                "<Macro><Name>Cut</Name><Sequence>ab";
    const std::string error =
        LoadXmlConfig(damaged, settings, devices, macros, nullptr, fakes::FakeFileSystem{}, codePage);
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(settings.MinimizeToTray);
    EXPECT_EQ(settings.ScriptRoutines, "Sub A");
    EXPECT_EQ(settings.ProcBegin, "Sub");
    ASSERT_EQ(macros.Count(), 2u); // "Cut" was still open at the damage
    EXPECT_EQ(macros[0].Name, "One");
    EXPECT_EQ(macros[0].Device, nullptr);
    EXPECT_EQ(devices[0].Name, "Kbd1");

    // Cut inside a setting: that setting keeps its value.
    TGeneralSettings cut;
    TMacroList none;
    // The cut ScriptRoutines stays empty, while the complete MinimizeToTray before it is applied.
    LoadXmlConfig("<Config><General><MinimizeToTray>1</MinimizeToTray><ScriptRoutines>Sub A", cut, devices,
                  none, nullptr, fakes::FakeFileSystem{}, codePage);
    EXPECT_TRUE(cut.MinimizeToTray);
    EXPECT_EQ(cut.ScriptRoutines, "");

    // An end tag inside a skipped instruction does not close the setting: its text runs on to the damage,
    // where a byte that is not UTF-8 would otherwise reach the settings and the next save.
    TGeneralSettings fooled;
    LoadXmlConfig("<n><General><ProcBegin><?l</ProcBegin?>\xC0", fooled, devices, none, nullptr,
                  fakes::FakeFileSystem{}, codePage);
    EXPECT_EQ(fooled.ProcBegin, "");
}

// Without a file there is no error, and only the script settings AllowScriptGUI and ScriptTimeout
// are reset, while ProcBegin is kept. Nothing is written: no ".bad" copy and no new file.
TEST(XmlConfigFile, MissingFileOnlyResetsTheScriptSettings) {
    fakes::FakeFileSystem files;
    TGeneralSettings settings;
    settings.AllowScriptGUI = true;
    settings.ScriptTimeout = 3;
    settings.ProcBegin = "Sub %s";
    TDeviceList devices;
    TMacroList macros;
    fakes::FakeCodePage codePage;
    const TXmlLoadResult result =
        LoadXmlConfigFile(files, codePage, "keymesh.xml", settings, devices, macros, nullptr);
    EXPECT_FALSE(result.Found);
    EXPECT_EQ(result.Error, "");
    EXPECT_FALSE(settings.AllowScriptGUI);
    EXPECT_EQ(settings.ScriptTimeout, 10);
    EXPECT_EQ(settings.ProcBegin, "Sub %s");
    EXPECT_TRUE(files.Files.empty());
}

// A refused write returns false and leaves the previous file as it was. Empty settings, devices
// and macros still save a document with a Config root.
TEST(XmlConfigFile, AFailedSaveLeavesThePreviousFile) {
    fakes::FakeFileSystem files;
    files.Files["keymesh.xml"] = "previous";
    files.FailWrites = true;
    EXPECT_FALSE(SaveXmlConfigFile(files, "keymesh.xml", {}, {}, {}));
    EXPECT_EQ(files.Files["keymesh.xml"], "previous");
    files.FailWrites = false;
    EXPECT_TRUE(SaveXmlConfigFile(files, "keymesh.xml", {}, {}, {}));
    EXPECT_NE(files.Files["keymesh.xml"].find("<Config>"), std::string::npos);
}

} // namespace
} // namespace km
