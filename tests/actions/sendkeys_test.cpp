#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "actions/SendKeys.h"
#include "actions/SendKeysTables.h"
#include "base/Errors.h"
#include "fakes/FakePlatform.h"

namespace {

using km::fakes::FakeDialogs;
using km::fakes::FakeKeyboard;
using km::fakes::InjectedKey;

// Injected events as text: "v41" key down, "^41" key up, a trailing "x" for the extended-key flag.
// Anything unexpected shows in the token: "!f" other flag bits, "!s" a scan code that is not the
// layout's, "!e" extra information other than the injection tag.
std::string Render(const std::vector<InjectedKey>& keys) {
    constexpr std::size_t MaxShown = 64; // keeps a failure with thousands of events readable
    std::string out;
    for (const auto& key : keys) {
        if (&key - keys.data() == MaxShown) {
            out += " ... (" + std::to_string(keys.size()) + " events)";
            break;
        }
        char token[16];
        std::snprintf(token, sizeof token, "%c%02X%s", (key.Flags & km::KeyEventKeyUp) ? '^' : 'v', key.Vk,
                      (key.Flags & km::KeyEventExtendedKey) ? "x" : "");
        if (!out.empty())
            out += ' ';
        out += token;
        if ((key.Flags & ~3u) != 0)
            out += "!f";
        if (key.Scan != key.Vk) // the fake layout's scan code has the code in its low byte
            out += "!s";
        if (key.Extra != km::InjectionTag)
            out += "!e";
    }
    return out;
}

struct SendCase {
    const char* Text;
    const char* Events;
    bool Result = true;
    const char* Messages = ""; // "caption: text" of the message boxes, joined by " | "
};

void PrintTo(const SendCase& c, std::ostream* os) {
    *os << '"' << c.Text << '"';
}

std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines)
        out += (out.empty() ? "" : " | ") + line;
    return out;
}

class SendKeysTable : public testing::TestWithParam<SendCase> {};

// The events with a "|" where a message box came up: no modifier may be down there, since the user
// answers the box (or types into another program) meanwhile.
std::string RenderWithBoxes(const std::vector<InjectedKey>& keys, const std::vector<std::size_t>& boxes) {
    std::string out;
    const auto append = [&out](const std::string& part) {
        if (!part.empty())
            out += (out.empty() ? "" : " ") + part;
    };
    auto from = keys.begin();
    for (const std::size_t at : boxes) {
        append(Render({from, keys.begin() + static_cast<std::ptrdiff_t>(at)}));
        append("|");
        from = keys.begin() + static_cast<std::ptrdiff_t>(at);
    }
    append(Render({from, keys.end()}));
    return out;
}

TEST_P(SendKeysTable, InjectsTheExpectedEvents) {
    const SendCase& c = GetParam();
    FakeKeyboard keyboard;
    FakeDialogs dialogs;
    std::vector<std::size_t> boxes;
    dialogs.WhileShown = [&] { boxes.push_back(keyboard.Injected.size()); };
    EXPECT_EQ(km::SendKeys(keyboard, dialogs, c.Text, false), c.Result);
    EXPECT_EQ(RenderWithBoxes(keyboard.Injected, boxes), c.Events);
    EXPECT_EQ(Join(dialogs.Messages), c.Messages);
    EXPECT_EQ(keyboard.DrainCalls, 0);
}

const SendCase PlainKeys[] = {
    {"", "", false},
    {"ab1", "v41 ^41 v42 ^42 v31 ^31"},
    {"A", "v10 v41 ^41 ^10"},
    {" <>}", "v20 ^20 v10 vBC ^BC ^10 v10 vBE ^BE ^10 v10 vDD ^DD ^10"},
    {"~", "v0D ^0D"},
    // The layout's own modifiers wrap each press: Shift, Ctrl, Alt down in that order, up likewise.
    {"a!", "v41 ^41 v10 v31 ^31 ^10"},
};
INSTANTIATE_TEST_SUITE_P(Plain, SendKeysTable, testing::ValuesIn(PlainKeys));

const SendCase Modifiers[] = {
    {"^c", "v11 v43 ^43 ^11"},
    {"%f", "v12 v46 ^46 ^12"},
    {"+a", "v10 v41 ^41 ^10"},
    {"#e", "v5B v45 ^45 ^5B"},
    {"&a", "v09 v41 ^41 ^09"}, // Tab held down like a modifier
    {"^<c", "vA2 v43 ^43 ^A2"},
    {"%<{F4}", "vA4 v73 ^73 ^A4"},
    {"+<a", "vA0 v41 ^41 ^A0"},
    {"#<a", "v5B v41 ^41 ^5B"},
    {"&<a", "v09 v41 ^41 ^09"},
    {"^>c", "vA3 v43 ^43 ^A3"},
    {"%>a", "vA5 v41 ^41 ^A5"},
    {"+>a", "vA1 v41 ^41 ^A1"},
    {"#>a", "v5C v41 ^41 ^5C"},
    {"&>a", "v09 v41 ^41 ^09"},
    // A modifier applies to the next key only.
    {"^ab", "v11 v41 ^41 ^11 v42 ^42"},
    // Released in slot order, not in the order pressed.
    {"+^%a", "v10 v11 v12 v41 ^41 ^11 ^12 ^10"},
    {"^", "v11 ^11"},
    {"+~a", "v10 v0D ^0D ^10 v41 ^41"},
    {"+(abc)d", "v10 v41 ^41 v42 ^42 v43 ^43 ^10 v44 ^44"},
    {"(^ab)", "v11 v41 ^41 v42 ^42 ^11"},
    // An unclosed group still lets its modifiers go at the end.
    {"+(ab", "v10 v41 ^41 v42 ^42 ^10"},
    // The layout's own Shift is released inside a held group as well: the text asked for it.
    {"^(aB)", "v11 v41 ^41 v10 v42 ^42 ^10 ^11"},
};
INSTANTIATE_TEST_SUITE_P(Modifiers, SendKeysTable, testing::ValuesIn(Modifiers));

const SendCase BraceGroups[] = {
    {"{a}", "v10 v41 ^41 ^10"}, // one-character names are upper-cased first
    {"{TAB 3}", "v09 ^09 v09 ^09 v09 ^09"},
    {"{tab}", "v09 ^09"},
    {"{ENTER 0}", ""},
    {"+{ENTER 0}a", "v10 ^10 v41 ^41"},
    {"{a 2}", "v10 v41 ^41 v41 ^41 ^10"},
    {"{+}{^}{%}{~}{(}{)}{#}{&}", "v10 vBB ^BB ^10 v10 v36 ^36 ^10 v10 v35 ^35 ^10 v10 vC0 ^C0 ^10 "
                                 "v10 v39 ^39 ^10 v10 v30 ^30 ^10 v10 v33 ^33 ^10 v10 v37 ^37 ^10"},
    {"{{xb", "v10 vDB ^DB ^10 v42 ^42"}, // the character after `{{` is skipped, whatever it is
    {"+{{}", "v10 v10 vDB ^DB ^10 ^10"},
    {"{}}a", "v10 vDD ^DD ^10 v41 ^41"},
    {"{TAB}}a", "v10 vDD ^DD ^10 v41 ^41"}, // the name is dropped
    {"{}a", "v41 ^41"},
    {"^{NOSUCHKEY}a", "v11 v41 ^41 ^11"}, // unknown names are skipped silently, modifiers stay
    {"{INSERT}{SPACE}", ""},
    // Only the first 20 characters count: the count is cut to "...2" before "xyz" could spoil it.
    {"{F1 00000000000000002xyz}", "v70 ^70 v70 ^70"},
    {"{BACKSPACEBACKSPACEBA}{BACKSPACEBACKSPACEBACKSPACE}", ""},
    {"{", "|", false, "SendKeys: No Close"},
    {"ab{TAB", "v41 ^41 v42 ^42 |", false, "SendKeys: No Close"},
    {"{TAB}{x", "v09 ^09 |", false, "SendKeys: No Close"},
    // Stopping at an unclosed brace lets go of the modifiers the text pressed (also inside a group)
    // before the box comes up.
    {"^{ENTER", "v11 ^11 |", false, "SendKeys: No Close"},
    {"+(a{TAB", "v10 v41 ^41 ^10 |", false, "SendKeys: No Close"},
};
INSTANTIATE_TEST_SUITE_P(Braces, SendKeysTable, testing::ValuesIn(BraceGroups));

const SendCase KeyNames[] = {
    {"{BKSP}{BS}{BACKSPACE}{BREAK}{CAPSLOCK}{CLEAR}", "v08 ^08 v08 ^08 v08 ^08 v03 ^03 v14 ^14 v0C ^0C"},
    {"{ENTER}{ESC}{ESCAPE}{HELP}{PRTSC}{SCROLLLOCK}{TAB}",
     "v0D ^0D v1B ^1B v1B ^1B v2F ^2F v2A ^2A v91 ^91 v09 ^09"},
    {"{F1}{F9}{F10}{F24}", "v70 ^70 v78 ^78 v79 ^79 v87 ^87"},
    {"{NUM0}{NUM9}{NUMDECIMAL}{NUMDIVIDE}{NUMMINUS}{NUMMULTIPLY}{NUMPLUS}",
     "v60 ^60 v69 ^69 v6E ^6E v6F ^6F v6D ^6D v6A ^6A v6B ^6B"},
    // The navigation keys carry the extended flag on both events; nothing else does.
    {"{PGUP}{PGDN}{END}{HOME}{LEFT}{UP}{RIGHT}{DOWN}{INS}{DEL}{DELETE}",
     "v21x ^21x v22x ^22x v23x ^23x v24x ^24x v25x ^25x v26x ^26x v27x ^27x v28x ^28x v2Dx ^2Dx v2Ex ^2Ex "
     "v2Ex ^2Ex"},
    {"+{END}", "v10 v23x ^23x ^10"},
    {"^>%>#>{RIGHT}", "vA3 vA5 v5C v27x ^27x ^A3 ^A5 ^5C"},
};
INSTANTIATE_TEST_SUITE_P(Names, SendKeysTable, testing::ValuesIn(KeyNames));

const SendCase InvalidCharacters[] = {
    {"a\x01"
     "b",
     "v41 ^41 | v42 ^42", true, "SendKeys: Invalid KeyName"},
    // The modifier is let go while the box shows and applies to the next key again afterwards.
    {"+\xE9\xE9z", "v10 ^10 | v10 ^10 | v10 v5A ^5A ^10", true,
     "SendKeys: Invalid KeyName | SendKeys: Invalid KeyName"},
    {"%<+\x01{F4}", "vA4 v10 ^10 ^A4 | v10 vA4 v73 ^73 ^10 ^A4", true, "SendKeys: Invalid KeyName"},
    {"{\x01}a", "v41 ^41"}, // between braces: skipped without a message
};
INSTANTIATE_TEST_SUITE_P(Invalid, SendKeysTable, testing::ValuesIn(InvalidCharacters));

TEST(SendKeys, EveryKeyNameIsReachableAndTheCodesAreDistinctPerName) {
    std::set<std::string_view> names;
    for (const auto& row : km::sndkey::KeyNames) {
        EXPECT_TRUE(names.insert(row.Name).second) << row.Name;
        FakeKeyboard keyboard;
        FakeDialogs dialogs;
        km::SendKeys(keyboard, dialogs, "{" + std::string(row.Name) + "}", false);
        if (row.Code == 0x90)
            continue; // NumLock injects nothing
        ASSERT_EQ(keyboard.Injected.size(), 2u) << row.Name;
        EXPECT_EQ(keyboard.Injected[0].Vk, row.Code) << row.Name;
    }
}

TEST(SendKeys, TextEndsAtItsFirstZero) {
    FakeKeyboard keyboard;
    FakeDialogs dialogs;
    EXPECT_TRUE(km::SendKeys(keyboard, dialogs, std::string("a\0{", 3), false));
    EXPECT_EQ(Render(keyboard.Injected), "v41 ^41");
    EXPECT_TRUE(dialogs.Messages.empty());
}

// Repeat counts go through the standard integer conversion and are then taken as 16 bits.
TEST(SendKeys, RepeatCountConversion) {
    const struct {
        const char* Count;
        std::size_t Presses;
    } cases[] = {
        {"2", 2},
        {"  2", 2},
        {"+2", 2},
        {"-0", 0},
        {"$A", 10},
        {"0xa", 10},
        {"x1F", 31},
        {"X1f", 31},
        {"65538", 2},
        {"-65535", 1},
        {"2147483647", 65535},
        {"-2147483648", 0},
        {"0xFFFFFFFF", 65535},
        {"-$2", 65534},
        {"007", 7},
    };
    for (const auto& c : cases) {
        FakeKeyboard keyboard;
        FakeDialogs dialogs;
        km::SendKeys(keyboard, dialogs, std::string("{TAB ") + c.Count + "}", false);
        EXPECT_EQ(keyboard.Injected.size(), 2 * c.Presses) << c.Count;
    }
}

TEST(SendKeys, MinusOneIs65535Presses) {
    FakeKeyboard keyboard;
    FakeDialogs dialogs;
    EXPECT_TRUE(km::SendKeys(keyboard, dialogs, "+{ENTER -1}", false));
    ASSERT_EQ(keyboard.Injected.size(), 2u * 65535 + 2);
    EXPECT_EQ(Render({keyboard.Injected.begin(), keyboard.Injected.begin() + 3}), "v10 v0D ^0D");
    EXPECT_EQ(Render({keyboard.Injected.end() - 3, keyboard.Injected.end()}), "v0D ^0D ^10");
}

TEST(SendKeys, BadRepeatCountRaisesAndSendsNothingOfTheGroup) {
    const struct {
        const char* Text;
        const char* Message;
        const char* Events; // what was sent before, and the modifiers let go
    } cases[] = {
        {"{TAB 3x}", "'3X' is not a valid integer value", ""}, // the gathered name was upper-cased
        {"{TAB }", "'' is not a valid integer value", ""},
        {"{TAB 3 }", "'3 ' is not a valid integer value", ""},
        {"{TAB -}", "'-' is not a valid integer value", ""},
        {"{TAB 0x}", "'0X' is not a valid integer value", ""},
        {"{TAB 1.5}", "'1.5' is not a valid integer value", ""},
        {"{TAB 2147483648}", "'2147483648' is not a valid integer value", ""},
        {"{TAB -2147483649}", "'-2147483649' is not a valid integer value", ""},
        {"{TAB $100000000}", "'$100000000' is not a valid integer value", ""},
        {"{ x}", "'X' is not a valid integer value", ""}, // converted before the name is looked up
        {"^a+{TAB q}b", "'Q' is not a valid integer value", "v11 v41 ^41 ^11 v10 ^10"},
        {"%(a{TAB q}b)", "'Q' is not a valid integer value", "v12 v41 ^41 ^12"},
    };
    for (const auto& c : cases) {
        FakeKeyboard keyboard;
        FakeDialogs dialogs;
        try {
            km::SendKeys(keyboard, dialogs, c.Text, false);
            ADD_FAILURE() << c.Text << ": no error";
        } catch (const km::Error& e) {
            EXPECT_STREQ(e.what(), c.Message) << c.Text;
        }
        EXPECT_EQ(Render(keyboard.Injected), c.Events) << c.Text;
        EXPECT_TRUE(dialogs.Messages.empty()) << c.Text;
    }
}

// A macro's sequence is UTF-8; the sender walks its ANSI bytes, and the message of a bad repeat count
// must show "\xC3\xA9" as typed, not its ANSI byte.
TEST(SendKeys, Utf8SequencesAndTheirErrorTexts) {
    FakeKeyboard keyboard;
    FakeDialogs dialogs;
    km::fakes::FakeCodePage codePage;
    EXPECT_TRUE(km::SendKeysUtf8(keyboard, dialogs, codePage, "a", false));
    EXPECT_EQ(Render(keyboard.Injected), "v41 ^41");
    try {
        km::SendKeysUtf8(keyboard, dialogs, codePage, "{TAB 3\xC3\xA9}", false);
        ADD_FAILURE() << "no error";
    } catch (const km::Error& e) {
        EXPECT_STREQ(e.what(), "'3\xC3\xA9' is not a valid integer value");
    }
}

// NumLock is one injected press and release whatever the count, so the foreground program and the
// light see it; Keymesh's own keyboard state is left alone.
TEST(SendKeys, NumLockIsOnePressAndReleaseWhateverTheCount) {
    for (const char* text : {"{NUMLOCK}", "{NUMLOCK 5}", "{NUMLOCK 0}", "{numlock -1}"}) {
        FakeKeyboard keyboard;
        FakeDialogs dialogs;
        keyboard.State[0x90] = 0x01;
        EXPECT_TRUE(km::SendKeys(keyboard, dialogs, text, true));
        EXPECT_EQ(Render(keyboard.Injected), "v90x ^90x") << text;
        EXPECT_EQ(keyboard.DrainCalls, 2) << text;
        EXPECT_EQ(keyboard.State[0x90], 0x01) << text;
    }
}

// With wait, the keyboard messages are drained after every single injected event, so the focused
// window has handled each key before the next one is injected.
TEST(SendKeys, WaitDrainsAfterEachEvent) {
    FakeKeyboard keyboard;
    FakeDialogs dialogs;
    std::vector<int> drainsBeforeEvent;
    keyboard.OnInject = [&](const InjectedKey&) { drainsBeforeEvent.push_back(keyboard.DrainCalls); };
    EXPECT_TRUE(km::SendKeys(keyboard, dialogs, "^A{TAB 2}", true));
    EXPECT_EQ(Render(keyboard.Injected), "v11 v10 v41 ^41 ^10 ^11 v09 ^09 v09 ^09");
    EXPECT_EQ(drainsBeforeEvent, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(keyboard.DrainCalls, 10);
}

} // namespace
