/*
 * Checks the macro model with tables of cases: how parameters are parsed and rotated, how triggers
 * match, how layer commands, program lists and commands are parsed, how command paths are quoted,
 * and what firing does. Firing is observed through RecordingActions, which takes the place of the
 * program's services behind IMacroActions and logs each request as a short tagged string, so a
 * case can compare the whole list of requests made by one Fire call. Every Fire call here goes
 * through a fresh TMacroList, so any state carried between firings lives in the macro itself, as
 * the rotating simulator parameter shows.
 */
#include <gtest/gtest.h>

#include <functional>

#include "base/Errors.h"
#include "fakes/FakePlatform.h"
#include "fakes/ScriptControlStandIn.h"
#include "model/Macro.h"
#include "model/MacroScope.h"
#include "model/MacroActions.h"

namespace km {
namespace {

// Each ';'-separated item is read as a signed 64-bit integer, with optional leading blanks, a
// sign, and a '$', '0x' or 'x' hex prefix. Items that fail are dropped, and the survivors keep
// only their low 32 bits. So "-1" gives 4294967295, 2^32 ("4294967296") gives 0, and 2^63-1 gives
// 0xFFFFFFFF. 2^63 overflows and is dropped, while -2^63 is kept and has low bits 0.
TEST(SetParams, ItemsAreSixtyFourBitIntegersKeptAsTheirLowThirtyTwoBits) {
    struct Case {
        std::string Text;
        std::vector<std::uint32_t> Values;
    };
    // Prefixes or signs with no digits ("$", "0x", "-") are rejected. Empty items between
    // separators are skipped rather than read as 0.
    const Case cases[] = {
        {" 7", {7}},
        {"$10", {16}},
        {"0x1F", {31}},
        {"x1f", {31}},
        {"0X1f", {31}},
        {"+5", {5}},
        {"7 ", {}}, // a trailing blank rejects the item
        {"7x", {}},
        {"-1", {4294967295u}},
        {"4294967296", {0}},
        {"9223372036854775807", {0xFFFFFFFFu}},
        {"9223372036854775808", {}}, // outside the 64-bit range
        {"-9223372036854775808", {0}},
        {"1;x;3", {1, 3}},
        {"1;;2;", {1, 2}},
        {"$;0x;-", {}},
        {"", {}},
        {"   ", {}},
        {" ; ", {}},
    };
    for (const auto& c : cases) {
        TKeyboardMacro m;
        // The index starts at 5 so that the check below shows SetParams restarts the rotation at
        // 0.
        m.SCParamIndex = 5;
        m.SetParams(c.Text);
        EXPECT_EQ(m.SCParamValues, c.Values) << '"' << c.Text << '"';
        // ParamCount counts accepted values, not the items in the text: "1;x;3" gives 2.
        EXPECT_EQ(m.ParamCount(), static_cast<std::int32_t>(c.Values.size())) << c.Text;
        // The raw text is kept as given, rejected items included.
        EXPECT_EQ(m.SCParams, c.Text);
        EXPECT_EQ(m.SCParamIndex, 0);
    }
}

// TakeSimParam returns the value at the current index with the text "Name value", then advances
// and wraps. With "1;x;3" the accepted values are 1 and 3, so three calls give 1, 3, 1.
TEST(TakeSimParam, RotatesThroughTheAcceptedValuesWithTheNameInTheText) {
    TKeyboardMacro m;
    m.Name = "Flaps";
    m.SetParams("1;x;3");
    const std::pair<std::uint32_t, std::string> expected[] = {{1, "Flaps 1"}, {3, "Flaps 3"}, {1, "Flaps 1"}};
    for (const auto& [value, text] : expected) {
        const TSimFiring f = m.TakeSimParam();
        EXPECT_EQ(f.Value, value);
        EXPECT_EQ(f.Text, text);
    }

    // With one value, both calls give 0xFFFFFFFF, and the text prints it as unsigned decimal.
    m.SetParams("-1");
    EXPECT_EQ(m.TakeSimParam().Value, 0xFFFFFFFFu);
    EXPECT_EQ(m.TakeSimParam().Text, "Flaps 4294967295");

    // With no accepted value, the firing has value 0 and the text is the bare name, with no
    // trailing blank.
    m.SetParams("none");
    const TSimFiring f = m.TakeSimParam();
    EXPECT_EQ(f.Value, 0u);
    EXPECT_EQ(f.Text, "Flaps");
}

// The devices are compared by system ID, not by record. A candidate key code of -1 or 0, or a
// button index of -1, matches any value. Mouse event and direction must always be equal.
TEST(Matches, FieldsTheCandidateLeavesUnsetMatchAnyValue) {
    // sameIdOtherRecord shares kbdA's system ID but is a separate record with a different second
    // argument.
    THIDKeyboard kbdA("\\\\?\\HID#A", 1), sameIdOtherRecord("\\\\?\\HID#A", 2), kbdB("\\\\?\\HID#B", 3);
    TKeyboardMacro existing;
    existing.Device = &kbdA;
    existing.KeyCode = 65;
    existing.ButtonIndex = 4;

    struct Case {
        const char* What;
        THIDKeyboard* Device;
        std::int32_t KeyCode, ButtonIndex;
        std::uint8_t MouseEvent, Direction;
        bool Matches;
    };
    const Case cases[] = {
        {"same trigger", &kbdA, 65, 4, 0, 0, true},
        {"device told by system ID", &sameIdOtherRecord, 65, 4, 0, 0, true},
        {"key code unset", &kbdA, -1, 4, 0, 0, true},
        {"key code 0 counts as unset", &kbdA, 0, 4, 0, 0, true},
        {"button unset", &kbdA, 65, -1, 0, 0, true},
        {"other key", &kbdA, 66, 4, 0, 0, false},
        {"other button", &kbdA, 65, 3, 0, 0, false},
        {"other device", &kbdB, 65, 4, 0, 0, false},
        {"no device", nullptr, -1, -1, 0, 0, false},
        {"mouse event differs", &kbdA, -1, -1, MouseLeft, 0, false},
        {"direction differs", &kbdA, 65, 4, 0, 1, false},
    };
    for (const auto& c : cases) {
        TKeyboardMacro candidate;
        candidate.Device = c.Device;
        candidate.KeyCode = c.KeyCode;
        candidate.ButtonIndex = c.ButtonIndex;
        candidate.MouseEvent = c.MouseEvent;
        candidate.Direction = c.Direction;
        EXPECT_EQ(candidate.Matches(existing), c.Matches) << c.What;
    }
    // A missing device on the side being matched also fails, even against an otherwise identical
    // candidate.
    TKeyboardMacro unlinked = existing;
    unlinked.Device = nullptr;
    TKeyboardMacro candidate = existing;
    EXPECT_FALSE(candidate.Matches(unlinked));
}

// The word before the colon is matched ignoring case, and the layer name is trimmed but keeps its
// inner blanks. Hold and toggle need a non-empty name, while switch accepts an empty one. A
// missing colon or an unknown word gives nullopt.
TEST(ParseLayerCommand, TheThreeWordsAndWhatEachNeeds) {
    struct Case {
        const char* Text;
        std::optional<TLayerCommand> Parsed;
    };
    const Case cases[] = {
        {"hold:Fn", TLayerCommand{LayerCommandKind::Hold, "Fn"}},
        {" Toggle: Num Pad ", TLayerCommand{LayerCommandKind::Toggle, "Num Pad"}},
        {"switch:Nav", TLayerCommand{LayerCommandKind::Switch, "Nav"}},
        {"switch:", TLayerCommand{LayerCommandKind::Switch, ""}},
        {"hold:", std::nullopt},
        {"toggle: ", std::nullopt},
        {"hold Fn", std::nullopt},
        {"jump:Fn", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseLayerCommand(c.Text), c.Parsed) << c.Text;
}

// Names are matched ignoring case. A list that has only blanks and separators counts as empty,
// which applies everywhere, even to an empty program name. A non-empty list never applies to an
// empty program name.
TEST(AppliesInProgram, AnEmptyListEverywhereANamedOneOnlyInItsProgramsNeverInAnUnknownOne) {
    struct Case {
        const char *List, *Program;
        bool Applies;
    };
    const Case cases[] = {
        {"", "", true},
        {" ; ", "fsx.exe", true},
        {"fsx.exe;Prepar3D.exe", "prepar3d.EXE", true},
        {"fsx.exe", "notepad.exe", false},
        {"fsx.exe", "", false},
    };
    for (const auto& c : cases) {
        TMacroScope scope;
        scope.SetPrograms(c.List);
        EXPECT_EQ(scope.AppliesIn(c.Program), c.Applies) << c.List << " / " << c.Program;
    }
}

// Both conditions are needed. Layers must be equal ignoring case, and an empty layer differs from
// a named one. Program lists overlap when either list is empty (";;" counts as empty) or when they
// share a name ignoring case and surrounding blanks.
TEST(ScopesOverlap, SameLayerAndAProgramInBothListsOrAnEmptyList) {
    struct Case {
        const char *LayerA, *ProgramsA, *LayerB, *ProgramsB;
        bool Overlap;
    };
    const Case cases[] = {
        {"", "", "", "", true},
        {"", "fsx.exe", "", "", true},
        {"", "fsx.exe;p3d.exe", "", " P3D.EXE ", true},
        {"", "fsx.exe", "", "notepad.exe", false},
        {"", ";;", "", "notepad.exe", true}, // no names: everywhere
        {"Fn", "", "fn", "", true},
        {"Fn", "", "", "", false},
        {"Fn", "fsx.exe", "Nav", "fsx.exe", false},
    };
    for (const auto& c : cases) {
        TKeyboardMacro a, b;
        a.Scope.SetLayer(c.LayerA);
        a.Scope.SetPrograms(c.ProgramsA);
        b.Scope.SetLayer(c.LayerB);
        b.Scope.SetPrograms(c.ProgramsB);
        EXPECT_EQ(ScopesOverlap(a, b), c.Overlap)
            << c.LayerA << "/" << c.ProgramsA << " vs " << c.LayerB << "/" << c.ProgramsB;
    }
}

// The command is trimmed. A quoted program runs to its closing quote, and its arguments may follow
// with no blank ("\"app\"arg"). An unquoted program ends at the first blank. Arguments are trimmed
// but keep their inner blanks.
TEST(SplitCommand, ProgramAndTrimmedArguments) {
    // At 1200 characters, the arguments exceed the 1000 taken from the blank on. The blank plus
    // 999 letters survive, and trimming leaves the 999 letters.
    const std::string longArgs(1200, 'a');
    struct Case {
        std::string Command;
        std::optional<TCommandParts> Parts;
    };
    // With 999 letters, the closing quote sits at index 1000 and is found. With 1000 letters it
    // sits at index 1001 and is not, so the quote counts as unclosed.
    const Case cases[] = {
        {"\"C:\\Program Files\\Tool\\tool.exe\" -a",
         TCommandParts{"C:\\Program Files\\Tool\\tool.exe", "-a"}},
        {"notepad readme.txt", TCommandParts{"notepad", "readme.txt"}},
        {"  notepad    a b.txt  ", TCommandParts{"notepad", "a b.txt"}},
        {"calc", TCommandParts{"calc", ""}},
        {"\"app\"arg", TCommandParts{"app", "arg"}},
        {"\"C:\\Program Files\\Tool\\tool.exe -a", std::nullopt}, // unclosed quote starts nothing
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"\"" + std::string(999, 'p') + "\"", TCommandParts{std::string(999, 'p'), ""}},
        {"\"" + std::string(1000, 'p') + "\"", std::nullopt}, // closing quote beyond 1000 characters
        {"tool " + longArgs, TCommandParts{"tool", std::string(999, 'a')}}, // 1000 from the blank on
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitCommand(c.Command), c.Parts) << c.Command.substr(0, 60);
}

// A command is quoted only when the whole text names a file in the given file system and contains
// a blank. A path followed by arguments names no file, so it is left unchanged. Text already in
// quotes is also left unchanged.
TEST(QuoteCommandPath, OnlyAnExistingUnquotedPathWithABlankIsQuoted) {
    fakes::FakeFileSystem files;
    // Only the keys matter here: the empty contents just make the paths exist.
    files.Files["C:\\Program Files\\Tool\\tool.exe"] = "";
    files.Files["C:\\tool.exe"] = "";
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\Program Files\\Tool\\tool.exe", "\"C:\\Program Files\\Tool\\tool.exe\""},
        {"C:\\tool.exe", "C:\\tool.exe"},
        {"C:\\Program Files\\Tool\\tool.exe -a", "C:\\Program Files\\Tool\\tool.exe -a"},
        {"\"C:\\Program Files\\Tool\\tool.exe\"", "\"C:\\Program Files\\Tool\\tool.exe\""},
        {"", ""},
    };
    for (const auto& [command, expected] : cases)
        EXPECT_EQ(QuoteCommandPath(command, files), expected);
}

// Records what a firing asks of the program; can be told to raise, as the real services do.
class RecordingActions : public IMacroActions {
public:
    // The requests in the order they were made, each tagged by the service that took it.
    std::vector<std::string> Calls;
    // When set, every service throws before recording, so a refused request leaves no entry.
    bool Fail = false;

    void SendSequence(const std::string& sequence) override { Record("SEQ " + sequence); }
    void StartProgram(const std::string& program, const std::string& arguments) override {
        Record("CMD " + program + "|" + arguments);
    }
    void SendSimEvent(const std::string& eventName, std::uint32_t value) override {
        Record("EVENT " + eventName + " " + std::to_string(value));
    }
    void SendSimText(const std::string& text) override { Record("TEXT " + text); }
    void AppendKeyToBuffer(std::uint32_t keyCode) override { Record("BUF " + std::to_string(keyCode)); }
    void RunScript(IScriptControl* control, const std::string& procedure) override {
        Record(control == fakes::ScriptControlStandIn() ? "SCR " + procedure : "SCR on another control");
    }

private:
    void Record(std::string call) {
        if (Fail)
            throw Error("refused");
        Calls.push_back(std::move(call));
    }
};

// The action of each kind reaches the program's services with the macro's data, and nothing else.
TEST(Fire, EachActionAsksForItsServiceOnly) {
    // Setup fills only the fields the action needs. Calls is the exact list that one firing must
    // produce.
    struct Case {
        const char* Name;
        std::uint8_t Action;
        std::function<void(TKeyboardMacro&)> Setup;
        std::vector<std::string> Calls;
    };
    // A command is trimmed, split and unquoted before it starts. An unclosed quote or a blank
    // command starts nothing and raises nothing. A buffer key of -1 sends nothing. A script runs
    // only when it is compiled and its source is not blank. A simulator event with no parameters
    // sends 0, and with SCText unset it sends no text.
    const Case cases[] = {
        {"sequence", ActionSEQ, [](TKeyboardMacro& m) { m.Sequence = "ab{ENTER}"; }, {"SEQ ab{ENTER}"}},
        {"command quoted",
         ActionCMD,
         [](TKeyboardMacro& m) { m.Command = " \"C:\\Program Files\\Tool\\tool.exe\"  -a "; },
         {"CMD C:\\Program Files\\Tool\\tool.exe|-a"}},
        {"command unclosed", ActionCMD, [](TKeyboardMacro& m) { m.Command = "\"C:\\unclosed -a"; }, {}},
        {"command blank", ActionCMD, [](TKeyboardMacro& m) { m.Command = "  "; }, {}},
        {"buffer", ActionBUF, [](TKeyboardMacro& m) { m.KeyCode = 'A'; }, {"BUF 65"}},
        {"buffer without key", ActionBUF, [](TKeyboardMacro& m) { m.KeyCode = -1; }, {}},
        {"script not compiled",
         ActionSCR,
         [](TKeyboardMacro& m) {
             m.ScriptSource = "x";
             m.ScriptControl = fakes::ScriptControlStandIn();
         },
         {}},
        {"script blank",
         ActionSCR,
         [](TKeyboardMacro& m) {
             m.ScriptSource = " ";
             // The source is blank even though it counts as compiled, so nothing runs.
             m.ScriptControl = fakes::ScriptControlStandIn();
             m.Compiled = true;
         },
         {}},
        {"simulator without text",
         ActionSIMC,
         [](TKeyboardMacro& m) { m.SCEvent = "GEAR_TOGGLE"; },
         {"EVENT GEAR_TOGGLE 0"}},
    };
    for (const auto& c : cases) {
        TKeyboardMacro m;
        m.Action = c.Action;
        c.Setup(m);
        RecordingActions actions;
        TMacroList().Fire(m, actions);
        EXPECT_EQ(actions.Calls, c.Calls) << c.Name;
    }
}

// A compiled script runs on the macro's own ScriptControl, and the procedure name is "Macro"
// followed by the macro's Id.
TEST(Fire, ACompiledScriptRunsItsOwnProcedure) {
    TKeyboardMacro m;
    m.Action = ActionSCR;
    m.ScriptSource = "x = 1";
    m.ScriptControl = fakes::ScriptControlStandIn();
    m.Compiled = true;
    RecordingActions actions;
    TMacroList().Fire(m, actions);
    EXPECT_EQ(actions.Calls, std::vector<std::string>{"SCR Macro" + std::to_string(m.Id)});
}

// Each firing sends the event with the current parameter and then, because SCText is set, the
// text. The third firing wraps back to the first value.
TEST(Fire, SimulatorEventAdvancesTheParameterAndSendsTheText) {
    TKeyboardMacro m;
    m.Name = "Flaps";
    m.Action = ActionSIMC;
    m.SCEvent = "FLAPS_SET";
    m.SCText = true;
    m.SetParams("1;4294967295");
    RecordingActions actions;
    TMacroList().Fire(m, actions);
    TMacroList().Fire(m, actions);
    TMacroList().Fire(m, actions);
    EXPECT_EQ(actions.Calls,
              (std::vector<std::string>{"EVENT FLAPS_SET 1", "TEXT Flaps 1", "EVENT FLAPS_SET 4294967295",
                                        "TEXT Flaps 4294967295", "EVENT FLAPS_SET 1", "TEXT Flaps 1"}));
}

// The service's Error leaves Fire unchanged instead of being swallowed.
TEST(Fire, ErrorsOfTheServicesReachTheCaller) {
    TKeyboardMacro m;
    m.Action = ActionSEQ;
    m.Sequence = "a";
    RecordingActions actions;
    actions.Fail = true;
    EXPECT_THROW(TMacroList().Fire(m, actions), Error);
}

// A macro linked to the device takes the device's current name. An unlinked macro is linked only
// when its stored name matches exactly, so "pad" stays unlinked. A macro linked to another device
// stays there, even when its name matches.
TEST(RelinkMacros, FollowsTheDeviceAndLinksUnlinkedMacrosByExactName) {
    THIDKeyboard device("ID", 1);
    device.Name = "Pad";
    TMacroList macros;
    auto* linked = macros.Add(std::make_unique<TKeyboardMacro>());
    linked->Device = &device;
    linked->DeviceName = "Old";
    auto* named = macros.Add(std::make_unique<TKeyboardMacro>());
    named->DeviceName = "Pad";
    auto* otherCase = macros.Add(std::make_unique<TKeyboardMacro>());
    otherCase->DeviceName = "pad";
    THIDKeyboard other("ID2", 2);
    auto* elsewhere = macros.Add(std::make_unique<TKeyboardMacro>());
    elsewhere->Device = &other;
    elsewhere->DeviceName = "Pad";

    RelinkMacros(device, macros);
    EXPECT_EQ(linked->DeviceName, "Pad");
    EXPECT_EQ(named->Device, &device);
    EXPECT_EQ(otherCase->Device, nullptr);
    EXPECT_EQ(elsewhere->Device, &other);
}

} // namespace
} // namespace km
