/*
 * Tests the reading of the older INI configuration. TIniFile's lookup rules and IniStrToInt's
 * number parsing are tested on their own. LoadIniConfig then turns the Settings, Macro.N,
 * Keyboard.N and Mouse.N sections into settings, macros and device names. The fixture passes the
 * fake platform's code page and files to the loader, and it fills the device list with three rows
 * before each test. One test saves the result with SaveXmlConfig and reads it back with
 * LoadXmlConfig into fresh lists, to check that the names survive the switch of format.
 */
#include <gtest/gtest.h>

#include "fakes/FakePlatform.h"
#include "macro_load_cases.h"
#include "model/IniConfig.h"
#include "model/XmlConfig.h"

namespace km {
namespace {

// Expected rules, case by case. Section and key names ignore case. Blanks and tabs around a value
// are trimmed. One matching pair of quotes is removed, keeping the blanks inside it, while a
// mismatched or lone quote stays in the value. The first of two duplicate keys wins. A long value
// is cut to MaxValueChars. Only the first of two sections that differ only in case is read. A key
// before any section is unreachable, a ';' line is a comment, and blanks inside the brackets are
// trimmed from the section name.
TEST(IniFile, ReadsLikeTheProfileFunctions) {
    const TIniFile ini("Orphan=before any section\r\n"
                       "[Settings]\r\n"
                       "  Language =  Deutsch \t\r\n"
                       "Quoted=\"  padded  \"\r\n"
                       "Single='x'\r\n"
                       "Mismatched=\"x'\r\n"
                       "Lone=\"\r\n"
                       "Empty=\r\n"
                       "NoEquals\r\n"
                       ";Comment=1\r\n"
                       "dup=first\r\n"
                       "DUP=second\n"
                       "Long=" +
                       std::string(3000, 'v') +
                       "\n"
                       "[SETTINGS]\n"
                       "Language=from the second section\n"
                       "Extra=1\n"
                       "[ Spaced ]\n"
                       "Key=in a section named with blanks\n");
    struct Case {
        std::string Key;
        std::optional<std::string> Value;
    };
    const Case cases[] = {
        {"language", "Deutsch"},
        {"Quoted", "  padded  "},
        {"Single", "x"},
        {"Mismatched", "\"x'"},
        {"Lone", "\""},
        {"Empty", ""},
        {"NoEquals", std::nullopt}, // a key without value reads as the default
        {"dup", "first"},
        {"Long", std::string(TIniFile::MaxValueChars, 'v')},
        {"Extra", std::nullopt}, // the first section of a name is the only one read
        {"Orphan", std::nullopt},
        {";Comment", std::nullopt},
        {"Missing", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.Read("settings", c.Key), c.Value) << c.Key;
    EXPECT_TRUE(ini.SectionExists("SETTINGS"));
    EXPECT_FALSE(ini.SectionExists("Macro.0"));
    EXPECT_EQ(ini.Read("spaced", "Key"), "in a section named with blanks");
    EXPECT_EQ(ini.Read("Macro.0", "Name"), std::nullopt);
}

// "0x", "0X", "$" and "x" all start a hex number. A prefix with no hex digits after it,
// non-digits, or empty text gives no value instead of zero.
TEST(IniStrToInt, HexAfterZeroXOtherwiseTheStandardConversion) {
    const std::pair<std::string, std::optional<std::int32_t>> cases[] = {
        {"0x41", 65},
        {"0X41", 65},
        {"$41", 65},
        {"x41", 65},
        {"65", 65},
        {"-3", -3},
        {"0x", std::nullopt},
        {"0xZZ", std::nullopt},
        {"0", 0},
        {"abc", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(IniStrToInt(text), value) << text;
}

// The rows get system IDs in device-path form, as the INI sections name them. Rows 0 to 2 are the
// fixture's order.
void AddDefaultDevices(TDeviceList& devices) {
    devices.Add(std::make_unique<THIDKeyboard>("\\\\?\\HID#KBD_A", 1))->Name = "Kbd1";
    devices.Add(std::make_unique<THIDKeyboard>("\\\\?\\HID#KBD_B", 2))->Name = "Kbd2";
    devices.Add(std::make_unique<THIDMouse>("\\\\?\\HID#MOUSE_A", 3))->Name = "Mouse1";
}

class IniConfigTest : public ::testing::Test {
protected:
    IniConfigTest() { AddDefaultDevices(devices); }
    void Load(const std::string& ansiText) {
        LoadIniConfig(ansiText, p.CodePage, settings, devices, macros, p.Files);
    }

    fakes::FakePlatform p;
    TGeneralSettings settings;
    TDeviceList devices;
    TMacroList macros;
};

TEST_F(IniConfigTest, MacroValues) {
    const MacroLoadCase cases[] = {
        {"Action=SEQ\nKeyCode=0x41", true, 65},
        {"Action=SEQ\nKeyCode=abc", true, -1},
        {"Action=SIMC\nMouseEvent=7", true, -1, -1, 0, 0, ActionSIMC},
        {"Action=SIMC\nMouseEvent=3\nDirection=Up", true, -1, -1, 3, 1, ActionSIMC},
        {"Action=CMD\nButtonIndex=1", true, -1, 0, 0, 0, ActionCMD},
        {"Action=CMD\nButtonIndex=0", true, -1, -1, 0, 0, ActionCMD},
        {"action=SEQ\ndirection=DOWN", true},
        {"Action=SCR", false},
        {"Action=BUF", false},
        {"Action=seq", false},
        {"KeyCode=65", false}, // no Action
        {"Action=SEQ\nDirection=left", false},
        {"Action=SEQ\nDirection=", false},
    };
    // Each case loads a single Macro.0 section into a cleared list, so at most one macro may come
    // out. A case that expects no macro is checked against a null pointer. The keys "action" and
    // "direction" are matched in any case, but the value "seq" is not accepted.
    for (const auto& c : cases) {
        macros.Items.clear();
        Load("[Macro.0]\n" + c.Body + "\n");
        ASSERT_LE(macros.Count(), 1u) << c.Body;
        ExpectLoadedAsTheCaseSays(macros.Count() == 1 ? &macros[0] : nullptr, c, nullptr);
    }
}

TEST_F(IniConfigTest, TextsAreConvertedFromTheAnsiCodePageAndCommandsQuoted) {
    p.Files.Files["C:\\Program Files\\Tool\\tool.exe"] = "";
    // The non-ASCII bytes are text in the platform's ANSI code page and are expected back as
    // UTF-8. MinimizeToTray is read through the hex rule, and the unparsable StartMinimized reads
    // as false. The command path exists in the fake files and contains a blank, and it is expected
    // back wrapped in quotes.
    Load("[Settings]\nLanguage=Fran\xE7"
         "ais\nMinimizeToTray=0x1\nStartMinimized=abc\n"
         "[Macro.0]\nAction=SIMC\nName=Gr\xF6\xDF"
         "e\nKeyboard=Pad\nSCEvent=FLAPS_SET\nSCParams=1;x;3\n"
         "SCText=2\nSequence=\"  {ENTER} \"\nCommand=C:\\Program Files\\Tool\\tool.exe\n");
    EXPECT_EQ(settings.Language, "Fran\xC3\xA7"
                                 "ais");
    EXPECT_TRUE(settings.MinimizeToTray);
    EXPECT_FALSE(settings.StartMinimized);
    ASSERT_EQ(macros.Count(), 1u);
    const TKeyboardMacro& m = macros[0];
    EXPECT_EQ(m.Name, "Gr\xC3\xB6\xC3\x9F"
                      "e");
    EXPECT_EQ(m.DeviceName, "Pad");
    EXPECT_EQ(m.SCEvent, "FLAPS_SET");
    EXPECT_EQ(m.ParamCount(), 2);
    EXPECT_TRUE(m.SCText);
    EXPECT_EQ(m.Sequence, "  {ENTER} ");
    EXPECT_EQ(m.Command, "\"C:\\Program Files\\Tool\\tool.exe\"");
}

TEST_F(IniConfigTest, NumberingStopsAtTheFirstGap) {
    // Macro.1 and Keyboard.1 are missing, so Macro.2 and Keyboard.2 are never read, and the second
    // keyboard keeps its default name.
    Load("[Macro.0]\nAction=SEQ\nName=first\n[Macro.2]\nAction=SEQ\nName=after the gap\n"
         "[Keyboard.0]\nSystemID=\\\\?\\HID#KBD_A\nName=Main\n"
         "[Keyboard.2]\nSystemID=\\\\?\\HID#KBD_B\nName=Lost\n");
    ASSERT_EQ(macros.Count(), 1u);
    EXPECT_EQ(macros[0].Name, "first");
    EXPECT_EQ(devices[0].Name, "Main");
    EXPECT_EQ(devices[1].Name, "Kbd2");
}

TEST_F(IniConfigTest, DevicesAreNamedAsFromTheXmlFileAndTheFirstSaveKeepsThem) {
    // Keyboard.1's "PAD" clashes with Keyboard.0's "Pad" and is refused. Mouse.0's system ID
    // matches no row, so Trackball is only recorded as absent, and the macro naming it stays
    // unlinked.
    Load("[Macro.0]\nAction=SEQ\nKeyboard=Pad\nKeyCode=65\n"
         "[Macro.1]\nAction=CMD\nKeyboard=Trackball\nMouseEvent=2\nCommand=calc\n"
         "[Keyboard.0]\nSystemID=\\\\?\\HID#KBD_B\nName=Pad\n"
         "[Keyboard.1]\nSystemID=\\\\?\\HID#KBD_A\nName=PAD\n" // clash: keeps its default name
         "[Mouse.0]\nSystemID=\\\\?\\HID#GONE\nName=Trackball\n");
    EXPECT_EQ(devices[0].Name, "Kbd1");
    EXPECT_EQ(devices[1].Name, "Pad");
    EXPECT_EQ(macros[0].Device, &devices[1]);
    EXPECT_EQ(macros[1].Device, nullptr);
    ASSERT_EQ(devices.Absent.size(), 1u);
    EXPECT_EQ(devices.Absent[0].Kind, DeviceKind::Mouse);

    // The close writes the XML file, which the next start reads instead.
    const std::string xml = SaveXmlConfig(settings, devices, macros);
    TDeviceList nextDevices;
    AddDefaultDevices(nextDevices);
    TMacroList nextMacros;
    TGeneralSettings nextSettings;
    // An empty string is the result the test requires for a load without error. The fresh lists
    // must then get the same name, links, values and absent entry from the XML alone.
    ASSERT_EQ(LoadXmlConfig(xml, nextSettings, nextDevices, nextMacros, nullptr, p.Files, p.CodePage), "");
    EXPECT_EQ(nextDevices[1].Name, "Pad");
    ASSERT_EQ(nextMacros.Count(), 2u);
    EXPECT_EQ(nextMacros[0].Device, &nextDevices[1]);
    EXPECT_EQ(nextMacros[0].KeyCode, 65);
    EXPECT_EQ(nextMacros[1].Command, "calc");
    EXPECT_EQ(nextMacros[1].MouseEvent, MouseLeft);
    ASSERT_EQ(nextDevices.Absent.size(), 1u);
    EXPECT_EQ(nextDevices.Absent[0].Name, "Trackball");
}

TEST_F(IniConfigTest, ByteOrderMarksAreHonouredAndAMissingFileReadsNothing) {
    // After a UTF-8 byte order mark, the text is expected to be taken as UTF-8 as it is, not
    // converted from the code page.
    Load("\xEF\xBB\xBF[Macro.0]\nAction=SEQ\nName=Gr\xC3\xB6\xC3\x9F"
         "e\n");
    ASSERT_EQ(macros.Count(), 1u);
    EXPECT_EQ(macros[0].Name, "Gr\xC3\xB6\xC3\x9F"
                              "e");

    // The length is given because the UTF-16LE text holds zero bytes, which would end a plain C
    // string at its first character.
    const std::string utf16 =
        std::string("\xFF\xFE[\0S\0e\0t\0t\0i\0n\0g\0s\0]\0\n\0L\0a\0n\0g\0u\0a\0g\0e\0=\0\xE7\0", 44);
    Load(utf16);
    EXPECT_EQ(settings.Language, "\xC3\xA7");

    // The first load's macro is still in the list and the file's Macro.0 is added to it, which is
    // why the count after a load from file is 2.
    EXPECT_FALSE(LoadIniConfigFile(p.Files, p.CodePage, "keymesh.ini", settings, devices, macros));
    p.Files.Files["keymesh.ini"] = "[Macro.0]\nAction=CMD\n";
    EXPECT_TRUE(LoadIniConfigFile(p.Files, p.CodePage, "keymesh.ini", settings, devices, macros));
    EXPECT_EQ(macros.Count(), 2u);
}

} // namespace
} // namespace km
