// Language files: decoding their values, the text tables and the captions they replace.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/Texts.h"
#include "fakes/FakePlatform.h"
#include "ui/LanguageMaps.h"
#include "ui/LanguageValue.h"
#include "ui/Localizer.h"
#include "ui/MainWindowLayout.h"
#include "ui/dialogs/GameTriggerForm.h"
#include "ui/dialogs/MouseTriggerForm.h"
#include "ui/toolkit/Toolkit.h"

namespace km::ui {
namespace {

// Folder under which these tests store language files in the fake file system; the localizer finds
// them by name there, as the tests' results show.
const std::string LangFolder = "C:\\Keymesh\\lang\\";

TEST(LanguageValue, DecodesUtf8AndKeepsEveryOtherByteAsItsOwnCharacter) {
    struct Case {
        const char* Name;
        std::string Bytes;
        // Expected UTF-16 from DecodeLanguageValue.
        std::u16string Wide;
        std::string Shown; // UTF-8 in the user interface model
    };
    const Case cases[] = {
        {"ascii byte for byte", "Taste 1", u"Taste 1", "Taste 1"},
        {"two-byte letters",
         "gedr\xC3\xBC"
         "ckt",
         u"gedr\u00FCckt",
         "gedr\xC3\xBC"
         "ckt"},
        {"three-byte sign", "\xE2\x82\xAC 5", u"\u20AC 5", "\xE2\x82\xAC 5"},
        // Beyond 16 bits: a surrogate pair, and the text goes on after it.
        {"four-byte character", "a\xF0\x9F\x98\x80z", u"a\U0001F600z", "a\xF0\x9F\x98\x80z"},
        {"8-bit code page text", "\xE9t\xE9", u"\u00E9t\u00E9", "\xC3\xA9t\xC3\xA9"},
        {"sequence cut short at the end", "ab\xC3", u"ab\u00C3", "ab\xC3\x83"},
        {"lead byte without continuation", "\xE2x", u"\u00E2x", "\xC3\xA2x"},
        {"overlong form", "\xC0\xAF", u"\u00C0\u00AF", "\xC3\x80\xC2\xAF"},
        {"encoded surrogate", "\xED\xA0\x80", u"\u00ED\u00A0\u0080", "\xC3\xAD\xC2\xA0\xC2\x80"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\u00F4\u0090\u0080\u0080",
         "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Decoding and then re-encoding shows the round trip. Well-formed values come back byte
        // for byte, while bytes taken one by one come back longer.
        const std::u16string wide = DecodeLanguageValue(c.Bytes);
        EXPECT_EQ(wide, c.Wide);
        EXPECT_EQ(Utf16ToUtf8(wide), c.Shown);
    }
}

// Each test gets a fake platform with in-memory files, a localizer that reads through those files,
// and a text table filled with the built-in texts.
class LocalizerTest : public ::testing::Test {
protected:
    void SetUp() override { texts.LoadDefaults(); }
    void Language(const std::string& name, const std::string& body) {
        // Each file gets the "[Keymesh]" section line and CRLF endings, the form the real files
        // have.
        p.Files.Files[LangFolder + name + ".lng"] = "[Keymesh]\r\n" + body;
    }
    // SetLanguage comes first, so ApplyTexts reads the chosen file.
    void Apply(const std::string& name) {
        localizer.SetLanguage(name);
        localizer.ApplyTexts(texts);
    }

    fakes::FakePlatform p;
    // Declared after p because members are built in declaration order, and the localizer is handed
    // p.Files.
    TLocalizer localizer{p.Files};
    TTexts texts;
};

TEST_F(LocalizerTest, TextsTakeWhatTheFileHoldsAndKeepTheRest) {
    // The body covers four cases: a translated key, a present but empty key, a line without "=",
    // and a key the program does not know.
    Language("Deutsch", "Down=gedr\xC3\xBC"
                        "ckt\r\nSCNA=\r\nUp\r\nNoSuchKey=x\r\n");
    Apply("Deutsch");
    EXPECT_EQ(texts["Down"], "gedr\xC3\xBC"
                             "ckt");
    EXPECT_EQ(texts["SCNA"], ""); // present but empty: the text is empty
    EXPECT_EQ(texts["Up"], "up"); // a translator's slip, a line without "=", keeps the built-in text
    EXPECT_EQ(texts.Entries().size(), 56u);
    EXPECT_EQ(texts["NoSuchKey"], "");
}

// With no file for the language, every entry stays equal to a freshly loaded built-in table.
TEST_F(LocalizerTest, MissingFileChangesNothing) {
    Apply("Missing");
    TTexts builtIn;
    builtIn.LoadDefaults();
    EXPECT_EQ(texts.Entries(), builtIn.Entries());
}

// The second file holds only "Up". So "Down" keeps the first language's text, and a stored UTF-8
// text is not decoded again as if it were raw bytes.
TEST_F(LocalizerTest, SecondLanguageLeavesTheFirstsTextsAsTheyWere) {
    Language("Francais", "Down=appuy\xC3\xA9\r\nUp=rel\xC3\xA2"
                         "ch\xC3\xA9\r\n");
    Language("Partial", "Up=hoch\r\n");
    Apply("Francais");
    Apply("Partial");
    EXPECT_EQ(texts["Down"], "appuy\xC3\xA9"); // not decoded a second time
    EXPECT_EQ(texts["Up"], "hoch");
}

// The file starts with a byte order mark before "[Keymesh]", and its entries must still be read.
TEST_F(LocalizerTest, ByteOrderMarkDoesNotHideTheSection) {
    p.Files.Files[LangFolder + "Bom.lng"] = "\xEF\xBB\xBF[Keymesh]\r\nDown=unten\r\n";
    Apply("Bom");
    EXPECT_EQ(texts["Down"], "unten");
}

// Each map entry names a component and the key of its caption, and the form itself is matched by
// its own name. Several cases leave captions alone: an entry for an absent component, an Edit's
// text, and an empty value.
TEST_F(LocalizerTest, FormCaptionsFollowTheMapAndOnlyForKindsThatShowOne) {
    TForm form("MouseForm");
    form.SetCaption("Mouse trigger");
    auto& label = form.Add<TLabel>("Label1");
    label.SetCaption("Mouse:");
    auto& box = form.Add<TGroupBox>("GroupBox1");
    box.SetCaption(" Mouse event ");
    auto& edit = form.Add<TEdit>("Edit1");
    edit.SetCaption("kept");
    auto& action = form.Add<TAction>("Act");
    action.SetCaption("&New");
    auto& tools = form.Add<TToolBar>("Bar");
    // The tool button is built from the action and shows its caption, so translating the action
    // changes the button too.
    TToolButton& toolButton = tools.AddButton(action);
    const TMapEntry map[] = {{"MouseForm", "MouseTrigger"}, {"Label1", "Mouse"},
                             {"GroupBox1", "MouseEvent"},   {"Edit1", "Mouse"},
                             {"Absent", "Mouse"},           {"Act", "New"}};
    Language("Deutsch", "MouseTrigger=Maus-Ausl\xC3\xB6ser\r\nMouse=Maus:\r\nMouseEvent=\r\nNew=&Neu\r\n");
    localizer.SetLanguage("Deutsch");
    localizer.ApplyToForm(form, map);
    EXPECT_EQ(form.Caption(), "Maus-Ausl\xC3\xB6ser");
    EXPECT_EQ(label.Caption(), "Maus:");
    EXPECT_EQ(box.Caption(), " Mouse event "); // empty value: unchanged
    EXPECT_EQ(edit.Caption(), "kept");
    EXPECT_EQ(action.Caption(), "&Neu");
    EXPECT_EQ(toolButton.Caption(), "&Neu"); // the tool button shows its action

    // Switching to a language with no file leaves the captions as the last language set them.
    localizer.SetLanguage("Missing");
    localizer.ApplyToForm(form, map);
    EXPECT_EQ(label.Caption(), "Maus:");
}

// The names in the maps are the forms' component names: a renamed control would silently stay in English.
TEST(LanguageMaps, EveryMappedComponentOfTheMainWindowExistsAndShowsACaption) {
    TForm form("KeymeshForm", "TKeymeshForm");
    BuildMainForm(form);
    // The exact map sizes make any added or removed entry show up here, so the lists in these
    // tests are updated along with it.
    ASSERT_EQ(MainWindowMap().size(), 66u);
    EXPECT_EQ(MouseDialogMap().size(), 16u);
    EXPECT_EQ(GameDialogMap().size(), 4u);
    for (const auto& entry : MainWindowMap()) {
        SCOPED_TRACE(entry.Component);
        TComponent* component = form.FindComponent(entry.Component);
        ASSERT_NE(component, nullptr);
        // Only kinds that show a caption may be mapped; mapping an Edit or an Image would have no
        // visible effect.
        const ComponentKind kind = component->Kind();
        EXPECT_TRUE(kind == ComponentKind::Label || kind == ComponentKind::GroupBox ||
                    kind == ComponentKind::Button || kind == ComponentKind::CheckBox ||
                    kind == ComponentKind::RadioButton || kind == ComponentKind::TabSheet ||
                    kind == ComponentKind::Panel || kind == ComponentKind::Action);
    }
}

// Every fixed caption of the trigger dialogs has a key (only "OK" is the same in every language; the
// game dialog's rows take the language's words when they are built).
TEST(LanguageMaps, EveryCaptionOfTheTriggerDialogsIsMapped) {
    // Both trigger dialogs are built with fake dialogs so their control trees can be walked.
    fakes::FakeDialogs dialogs;
    km::TMouseTriggerForm mouse(dialogs);
    km::TGameTriggerForm game(dialogs);
    for (auto [form, map] :
         {std::pair{&mouse.View(), MouseDialogMap()}, std::pair{&game.View(), GameDialogMap()}}) {
        SCOPED_TRACE(form->ClassName());
        // A depth-first walk that uses a vector as its stack: each control popped pushes its own
        // children, so every nested control is visited once.
        std::vector<const TControl*> pending(form->Controls().begin(), form->Controls().end());
        while (!pending.empty()) {
            const TControl* control = pending.back();
            pending.pop_back();
            pending.insert(pending.end(), control->Controls().begin(), control->Controls().end());
            // Controls with no caption, the "OK" button and panels need no key.
            if (control->Caption().empty() || control->Caption() == "OK" ||
                control->Kind() == ComponentKind::Panel)
                continue;
            // A control counts as mapped when any entry of its dialog's map names it.
            const bool mapped = std::any_of(map.begin(), map.end(), [&](const TMapEntry& entry) {
                return control->Name() == entry.Component;
            });
            EXPECT_TRUE(mapped) << control->Name() << " \"" << control->Caption() << "\"";
        }
    }
}

} // namespace
} // namespace km::ui
