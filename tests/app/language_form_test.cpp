// The main window's languages: choosing one, keeping it in the configuration, and the localized
// message dialog.
#include <gtest/gtest.h>

#include "app/main_window_fixture.h"

namespace km {
namespace {

const std::string LangFolder = ProgramFolder + "lang";

// An .lng file is in INI form: under [Keymesh], each key names a text and its value is the word
// shown for it. Each literal is split right after a hex escape so that a following letter is not
// read as part of the escape. That matters for the "b" of "bersetzt", which is a hex digit.
const char* const GermanFile = "[Keymesh]\r\n"
                               "Devices=Ger\xC3\xA4te\r\n"
                               "SetB=Erfassen\r\n"
                               "New=&Neu\r\n"
                               "TypeCol=Typ\r\n"
                               "KeyboardDT=Tastatur\r\n"
                               "MouseDT=Maus\r\n"
                               "SCNA=SimConnect nicht verf\xC3\xBC"
                               "gbar\r\n"
                               "SCNotFound=SimConnect.dll NICHT GEFUNDEN\r\n"
                               "Warning=Warnung\r\n"
                               "Abort=Abbrechen\r\n"
                               "Retry=Wiederholen\r\n"
                               "Ignore=Ignorieren\r\n"
                               "Cancel=Abbrechen\r\n"
                               "AllCompiled=Skripte \xC3\xBC"
                               "bersetzt\r\n"
                               "Compiled=\xC3\x9C"
                               "bersetzt\r\n";

// A main window with a keyboard, a mouse and two languages, English and German.
struct LanguageWindow : MainWindowHarness {
    // Raw handles 0x11 and 0x21 give ListView1 one keyboard row and one mouse row, so the
    // translated type column can be checked on both kinds of device.
    LanguageWindow() {
        p.RawInput.Devices = std::vector<RawDeviceEntry>{{0x11, RimTypeKeyboard, "\\\\?\\HID#KBD1"},
                                                         {0x21, RimTypeMouse, "\\\\?\\HID#M1"}};
        // The folder must exist in the fake file system before the form scans it; each .lng file
        // in it becomes one entry of LangComboBox, which is why the test expects a count of 2 and
        // does not count the .rtf.
        p.Files.Folders.push_back(LangFolder);
        // English.lng holds only the Devices entry, so switching back to English restores that one
        // caption and nothing else.
        p.Files.Files[LangFolder + "\\English.lng"] = "[Keymesh]\r\nDevices=Devices\r\n";
        p.Files.Files[LangFolder + "\\Deutsch.lng"] = GermanFile;
        // The help text of a language sits beside its .lng file under the same base name, and
        // choosing the language loads it into RichEdit1.
        p.Files.Files[LangFolder + "\\Deutsch.rtf"] = "{\\rtf1 Hilfe}";
    }
    // The choice goes through the combo box's user selection, so the form's own change handler
    // runs, just as it does for a click.
    void Choose(const std::string& language) {
        auto& languages = view.Get<ui::TComboBox>("LangComboBox");
        languages.UserSelect(languages.Items().IndexOf(language));
    }
    // The close query writes the configuration. at() throws if nothing was written at ConfigPath,
    // which fails the calling test instead of returning an empty text.
    std::string SavedConfiguration() {
        form->FormCloseQuery();
        return p.Files.Files.at(ConfigPath);
    }
};
// LanguageWindow stays a plain struct apart from this fixture, so the save-message test can build
// a fresh window for each of its cases.
class LanguageHarness : public ::testing::Test, public LanguageWindow {};

TEST_F(LanguageHarness, ChoosingALanguageRelabelsTheWindowAndEveryTextShown) {
    Create();
    auto& languages = view.Get<ui::TComboBox>("LangComboBox");
    ASSERT_EQ(languages.Items().Count(), 2);
    Choose("Deutsch");
    EXPECT_EQ(form->LanguageName, "Deutsch");
    EXPECT_EQ(view.Get<ui::TTabSheet>("TabSheet1").Caption(), "Ger\xC3\xA4te");
    EXPECT_EQ(view.Get<ui::TButton>("SetButton").Caption(), "Erfassen");
    EXPECT_EQ(view.Get<ui::TAction>("NewMacroAction").Caption(), "&Neu");
    EXPECT_EQ(view.Get<ui::TRichEdit>("RichEdit1").Rtf(), "{\\rtf1 Hilfe}");
    auto& rows = view.Get<ui::TListView>("ListView1");
    EXPECT_EQ(rows.Column(1).Caption, "Typ");
    // Column 0 keeps its English caption while column 1 takes "Typ": the German file gives a text
    // only for the type column.
    EXPECT_EQ(rows.Column(0).Caption, "Name");
    ASSERT_EQ(rows.ItemCount(), 2);
    EXPECT_EQ(rows.Item(0).SubItems[0], "Tastatur");
    EXPECT_EQ(rows.Item(1).SubItems[0], "Maus");
    auto& status = view.Get<ui::TStatusBar>("StatusBar");
    // Panel 0 comes from the SCNA entry and panel 2 from SCNotFound; the fakes report no
    // SimConnect library, so these are the texts shown.
    EXPECT_EQ(status.Panel(0).Text, "SimConnect nicht verf\xC3\xBC"
                                    "gbar");
    EXPECT_EQ(status.Panel(2).Text, "SimConnect.dll NICHT GEFUNDEN");
    // The compile state is shown again in the new words.
    EXPECT_EQ(status.Panel(1).Text, "Skripte \xC3\xBC"
                                    "bersetzt");
    // Label17 takes the Compiled entry, and status panel 1 takes AllCompiled. Both are set again
    // on the switch, not only at start-up.
    EXPECT_EQ(view.Get<ui::TLabel>("Label17").Caption(), "\xC3\x9C"
                                                         "bersetzt");

    // Back to English: only what English.lng holds changes back, as the files are laid out.
    Choose("English");
    EXPECT_EQ(view.Get<ui::TTabSheet>("TabSheet1").Caption(), "Devices");
    // Texts are overlaid, not reset. SetB has no English entry, so SetButton keeps the German
    // caption; with no English.rtf, RichEdit1 keeps the German help too.
    EXPECT_EQ(view.Get<ui::TButton>("SetButton").Caption(), "Erfassen");
    EXPECT_EQ(view.Get<ui::TRichEdit>("RichEdit1").Rtf(), "{\\rtf1 Hilfe}"); // no English.rtf
    // The name of the chosen language is stored in the XML configuration's Language element when
    // the close saves.
    EXPECT_NE(SavedConfiguration().find("<Language>English</Language>"), std::string::npos);
}

TEST_F(LanguageHarness, ConfiguredLanguageIsAppliedAtStart) {
    // The stored language is applied during Create: the combo box, the captions, the device rows
    // and the status bar already show German at start-up.
    p.Files.Files[ConfigPath] =
        "<?xml version=\"1.0\"?><Config><General><Language>Deutsch</Language></General></Config>";
    Create();
    EXPECT_EQ(view.Get<ui::TComboBox>("LangComboBox").Text(), "Deutsch");
    EXPECT_EQ(view.Get<ui::TTabSheet>("TabSheet1").Caption(), "Ger\xC3\xA4te");
    EXPECT_EQ(view.Get<ui::TListView>("ListView1").Item(0).SubItems[0], "Tastatur");
    EXPECT_EQ(view.Get<ui::TStatusBar>("StatusBar").Panel(0).Text, "SimConnect nicht verf\xC3\xBC"
                                                                   "gbar");
    EXPECT_NE(SavedConfiguration().find("<Language>Deutsch</Language>"), std::string::npos);
}

TEST_F(LanguageHarness, ConfiguredLanguageWithoutItsFileFallsBackAndIsDroppedAtTheNextSave) {
    // No keymesh.xml exists, so the settings come from the INI configuration. It names a language
    // that has no .lng file, so LanguageName stays empty, the combo box has no selection (-1) and
    // the built-in English texts stay.
    p.Files.Files[ProgramFolder + "keymesh.ini"] = "[Settings]\r\nLanguage=Klingon\r\n";
    Create();
    EXPECT_EQ(form->LanguageName, "");
    EXPECT_EQ(view.Get<ui::TComboBox>("LangComboBox").ItemIndex(), -1);
    EXPECT_EQ(view.Get<ui::TTabSheet>("TabSheet1").Caption(), "Devices");
    EXPECT_EQ(form->Texts["SCNA"], "SimConnect not available");
    const std::string xml = SavedConfiguration();
    EXPECT_EQ(xml.find("Klingon"), std::string::npos);
    // Any of three spellings of an empty element is accepted, as the test does not pin how the XML
    // writer writes an empty Language.
    EXPECT_TRUE(xml.find("<Language />") != std::string::npos ||
                xml.find("<Language></Language>") != std::string::npos ||
                xml.find("<Language/>") != std::string::npos)
        << xml;
}

TEST(LanguageSaveMessages, BothSaveFailuresSpeakTheChosenLanguage) {
    const std::string& path = ConfigPath;
    struct Case {
        bool UnreadableAtStart;
        std::string Expected;
    };
    // The expected texts are suffixes of the shown message: the %s of each German format is
    // replaced by the configuration's path.
    const Case cases[] = {
        {false, "Nicht gespeichert in " + path + "."},
        {true, path + " war beim Start nicht lesbar und bleibt."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.UnreadableAtStart ? "unreadable at start" : "the write failed");
        LanguageWindow h;
        // Adding the two format texts to the German file shows that both save failures are worded
        // from the chosen language.
        h.p.Files.Files[LangFolder + "\\Deutsch.lng"] =
            std::string(GermanFile) + "SaveFailedS=Nicht gespeichert in %s.\r\n"
                                      "NotSavedUnreadS=%s war beim Start nicht lesbar und bleibt.\r\n";
        if (c.UnreadableAtStart) {
            // A configuration that exists but cannot be read at start is kept. Clearing Unreadable
            // below lets the close read it again, yet the form still refuses to replace the file
            // and reports NotSavedUnreadS.
            h.p.Files.Files[path] = "<Config/>";
            h.p.Files.Unreadable = {path};
        }
        h.Create();
        h.Choose("Deutsch");
        // Messages shown during start-up, such as the load error of an unreadable file, are
        // cleared, so only the close's message is counted.
        h.p.Dialogs.Messages.clear();
        h.p.Files.Unreadable.clear();
        // Only in the other case does the write itself fail, which produces the SaveFailedS
        // message.
        h.p.Files.FailWrites = !c.UnreadableAtStart;
        h.form->FormCloseQuery();
        ASSERT_EQ(h.p.Dialogs.Messages.size(), 1u);
        EXPECT_TRUE(h.p.Dialogs.Messages[0].ends_with(c.Expected)) << h.p.Dialogs.Messages[0];
    }
}

TEST_F(LanguageHarness, MessageDialogShowsTheLanguagesTitleAndButtonsWithTheDefaultFocused) {
    Create();
    // The fake dialog returns this preset button, so the result is Retry whatever the default is.
    p.Dialogs.MessageDialogAnswer = MessageButton::Retry;
    EXPECT_EQ(form->LocalizedMessageDlg("Taken.", MessageKind::Warning,
                                        {MessageButton::Ignore, MessageButton::Abort, MessageButton::Retry},
                                        MessageButton::Ignore),
              MessageButton::Retry);
    ASSERT_EQ(p.Dialogs.MessageDialogs.size(), 1u);
    const MessageDialogRequest& builtIn = p.Dialogs.MessageDialogs[0];
    EXPECT_EQ(builtIn.Text, "Taken.");
    EXPECT_EQ(builtIn.Title, "Warning");
    EXPECT_EQ(builtIn.Default, MessageButton::Ignore);
    ASSERT_EQ(builtIn.Buttons.size(), 3u);
    // The buttons come out as Abort, Retry, Ignore, although they were passed as Ignore, Abort,
    // Retry.
    EXPECT_EQ(builtIn.Buttons[0].Button, MessageButton::Abort);
    EXPECT_EQ(builtIn.Buttons[1].Button, MessageButton::Retry);
    EXPECT_EQ(builtIn.Buttons[2].Button, MessageButton::Ignore);
    // Only the second button is widened (ExtraWidth 20) and only the third is moved (Shift 20);
    // the first has neither.
    EXPECT_EQ(builtIn.Buttons[1].ExtraWidth, 20);
    EXPECT_EQ(builtIn.Buttons[2].Shift, 20);
    EXPECT_EQ(builtIn.Buttons[0].Shift + builtIn.Buttons[0].ExtraWidth, 0);

    Choose("Deutsch");
    // With no preset answer, the fake returns the default button, so this call yields Ignore.
    p.Dialogs.MessageDialogAnswer.reset();
    EXPECT_EQ(form->LocalizedMessageDlg("x", MessageKind::Warning,
                                        {MessageButton::Abort, MessageButton::Retry, MessageButton::Ignore},
                                        MessageButton::Ignore),
              MessageButton::Ignore);
    const auto& german = p.Dialogs.MessageDialogs[1];
    EXPECT_EQ(german.Title, "Warnung");
    EXPECT_EQ(german.Buttons[0].Caption, "Abbrechen");
    EXPECT_EQ(german.Buttons[1].Caption, "Wiederholen");
    EXPECT_EQ(german.Buttons[2].Caption, "Ignorieren");

    // Kinds and buttons without a built-in text: the platform's own unless the language gives one.
    form->LocalizedMessageDlg("x", MessageKind::Error, {MessageButton::Ok, MessageButton::Cancel},
                              MessageButton::Ok);
    const auto& other = p.Dialogs.MessageDialogs[2];
    // The Error kind has no built-in title, so the title is left empty for the platform to fill.
    EXPECT_EQ(other.Title, "");
    EXPECT_EQ(other.Buttons[0].Caption, "");          // Ok: platform's
    // Cancel takes its caption from the language's Cancel entry, while Ok, which the German file
    // does not define, stays empty.
    EXPECT_EQ(other.Buttons[1].Caption, "Abbrechen"); // Cancel: the language's
}

} // namespace
} // namespace km
