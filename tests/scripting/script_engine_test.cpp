// The script engine over a fake host: settings, procedure texts, resets, and the time limit of runs.
#include <gtest/gtest.h>

#include "base/Errors.h"
#include "fakes/FakePlatform.h"
#include "fakes/NullKeymeshApi.h"
#include "platform/ScriptDeadline.h"
#include "scripting/KeymeshApi.h"
#include "scripting/ProcedureText.h"
#include "scripting/ScriptEngine.h"

namespace km {
namespace {

// The helpers take the host's first created control as the check control and the second as the run
// control.
struct EngineTest : ::testing::Test {
    fakes::FakeScriptHost host;
    fakes::NullKeymeshApi api;
    TScriptEngine engine{host, api};
    fakes::FakeScriptControl& check() { return *host.Controls[0]; }
    fakes::FakeScriptControl& run() { return *host.Controls[1]; }
};

// The engine's timeout is in seconds and reaches both controls in milliseconds: 10 becomes 10000.
TEST_F(EngineTest, StartsWithVBScriptTenSecondsAndNoUserInterface) {
    EXPECT_EQ(engine.Timeout(), 10);
    EXPECT_FALSE(engine.AllowUI());
    EXPECT_EQ(run().Timeout(), 10000u);
    EXPECT_EQ(check().Timeout(), 10000u);
    EXPECT_EQ(run().Language(), "VBScript");
    EXPECT_EQ(engine.ProcBegin, "Sub %s");
    EXPECT_EQ(engine.ProcEnd, "End Sub");
    EXPECT_FALSE(engine.IsCompiling);
    EXPECT_FALSE(engine.RoutinesCompiled);
}

// 2147483 seconds is the largest accepted, 2147483000 ms fitting under 2147483647; 2147484 would
// need 2147484000, so it throws like -1 and leaves the previous timeout in force, while 0 is
// accepted.
TEST_F(EngineTest, TimeoutIsWrittenToBothControlsAndRefusedOutsideMilliseconds) {
    engine.SetTimeout(0);
    EXPECT_EQ(engine.Timeout(), 0);
    EXPECT_EQ(check().Timeout(), 0u);
    engine.SetTimeout(2147483);
    EXPECT_EQ(run().Timeout(), 2147483000u);
    for (int refused : {-1, 2147484, 2147483647}) {
        EXPECT_THROW(engine.SetTimeout(refused), Error) << refused;
        EXPECT_EQ(engine.Timeout(), 2147483) << refused;
    }
}

// Names match without regard to case; PerlScript is accepted but leaves the current wrappers, and
// an unknown name throws and changes nothing.
TEST_F(EngineTest, LanguageInstallsTheWrappersOfTheKnownLanguagesOnly) {
    engine.SetLanguage("jscript");
    EXPECT_EQ(engine.ProcBegin, "function %s() {");
    EXPECT_EQ(engine.ProcEnd, "}");
    EXPECT_EQ(check().Language(), "jscript");
    engine.SetLanguage("PerlScript");
    EXPECT_EQ(engine.ProcBegin, "function %s() {");
    EXPECT_THROW(engine.SetLanguage("Klingon"), Error);
    EXPECT_EQ(engine.ProcBegin, "function %s() {");
    engine.SetLanguage("VBSCRIPT");
    EXPECT_EQ(engine.ProcBegin, "Sub %s");
}

// Setting the language already in force must not rebuild the run control, or code added after
// PrepareRunControl would be lost.
TEST_F(EngineTest, RewritingTheLanguageInForceKeepsTheCode) {
    engine.PrepareRunControl();
    run().AddCode("Sub A\r\nEnd Sub");
    engine.SetLanguage("vbscript");
    EXPECT_EQ(run().Code.size(), 1u);
}

// Three rounds of resets leave one live automation object, registered as Keymesh on both controls.
TEST_F(EngineTest, ResetsNeverDestroyTheAutomationObject) {
    for (int i = 0; i < 3; ++i) {
        engine.PrepareRunControl();
        engine.PrepareCheckControl();
    }
    EXPECT_EQ(host.LiveObjects, 1);
    ASSERT_EQ(run().Objects.count("Keymesh"), 1u);
    EXPECT_EQ(run().Objects["Keymesh"], check().Objects["Keymesh"]);
}

// The begin wrapper takes the procedure name, then the body and the end wrapper follow, joined by
// CRLF; macro number 0 is named Macro0.
TEST_F(EngineTest, MacroProcedureTexts) {
    EXPECT_EQ(engine.ProcedureText(TScriptEngine::MacroProcedureName(0), "SendKeys \"a\""),
              "Sub Macro0\r\nSendKeys \"a\"\r\nEnd Sub");
    engine.SetLanguage("JScript");
    EXPECT_EQ(engine.ProcedureText("Macro12", "x();"), "function Macro12() {\r\nx();\r\n}");
}

// Only one %s in the begin wrapper, none in the end and %% as a literal percent are accepted;
// anything else throws Error whose message names %s.
TEST(ProcedureText, WrappersAreNoFormatStrings) {
    struct Case {
        std::string Begin, End;
        std::optional<std::string> Text; // nothing: refused
    };
    const Case cases[] = {
        {"proc %s:", "end", "proc M:\r\nS\r\nend"},
        {"100%% %s", "done 50%%", "100% M\r\nS\r\ndone 50%"},
        {"proc", "end", std::nullopt},          // no place for the name
        {"%s %s", "end", std::nullopt},         // two names
        {"%d %s", "end", std::nullopt},         // another directive
        {"proc %s", "end %s", std::nullopt},    // the end takes nothing
        {"proc %s %", "end", std::nullopt},     // a lone percent sign
        {"proc %s", "end %n %n", std::nullopt}, // would write through memory as a C format
    };
    for (const auto& c : cases) {
        if (c.Text) {
            EXPECT_EQ(ProcedureText(c.Begin, c.End, "M", "S"), *c.Text) << c.Begin;
        } else {
            try {
                ProcedureText(c.Begin, c.End, "M", "S");
                ADD_FAILURE() << "accepted: " << c.Begin << " / " << c.End;
            } catch (const Error& e) {
                EXPECT_NE(std::string(e.what()).find("%s"), std::string::npos) << e.what();
            }
        }
    }
}

// Each %s takes the next argument, or nothing once they run out, %% gives one percent sign and
// other directives stay as written: one argument for three %s yields "a" and three spaces before
// "%d 5%".
TEST(ProcedureText, ShownTextsTakeTheirArgumentsInOrderAndNothingElse) {
    EXPECT_EQ(FormatLenient("Error: %s. Routines: %s.", {"a", "b"}), "Error: a. Routines: b.");
    EXPECT_EQ(FormatLenient("%s %s %s %d 5%%", {"a"}), "a   %d 5%");
    EXPECT_EQ(
        FormatLenient("Error during execution: %s.", {"The script ran longer than 2 s and was stopped."}),
        "Error during execution: The script ran longer than 2 s and was stopped.");
    EXPECT_EQ(FormatLenient("(%s) %s", {"a.", "b."}), "(a.) b.");
}

// Each scope restores the state it found, so only leaving the outermost one clears IsCompiling.
TEST(CompilingScope, ANestedCompilationKeepsTheOuterState) {
    fakes::FakeScriptHost host;
    fakes::NullKeymeshApi api;
    TScriptEngine engine(host, api);
    {
        TCompilingScope outer(engine);
        {
            TCompilingScope inner(engine);
            EXPECT_TRUE(engine.IsCompiling);
        }
        EXPECT_TRUE(engine.IsCompiling);
    }
    EXPECT_FALSE(engine.IsCompiling);
}

// A run's deadline is the earlier of the current one and start plus limit: 1000 plus 500 gives
// 1500, an inner run at 1400 with 10000 still leaves 100, and 1450 plus 20 moves it to 1470, which
// already counts as expired.
TEST(ScriptDeadline, NestedRunsNeverExtendTheOuterLimit) {
    TScriptDeadline d;
    EXPECT_FALSE(d.Expired(0));
    d.Enter(1000, 500);
    EXPECT_EQ(d.Remaining(1200), 300u);
    d.Enter(1400, 10000); // inner run: still the outer deadline
    EXPECT_EQ(d.Remaining(1400), 100u);
    d.Enter(1450, 20); // an inner run with less time brings it forward
    EXPECT_TRUE(d.Expired(1470));
    d.Leave();
    d.Leave();
    EXPECT_TRUE(d.Expired(1600));
    d.Leave();
    // With every level left no run is active and nothing expires.
    EXPECT_FALSE(d.Running());
    EXPECT_FALSE(d.Expired(99999));
    // The deadline 0xFFFFFF00 plus 0x200 wraps to 0x100; at tick 0x50 the elapsed 0x150 is taken
    // across the wrap, leaving 0xB0.
    d.Enter(0xFFFFFF00u, 0x200); // across the tick counter's wrap
    EXPECT_EQ(d.Remaining(0x50), 0x200u - 0x150u);
    d.Leave();
    // A limit of 0 means none, so Remaining gives a value that tests false however late it is
    // asked.
    d.Enter(5, 0); // no limit
    EXPECT_FALSE(d.Remaining(1000000));
}

} // namespace
} // namespace km
