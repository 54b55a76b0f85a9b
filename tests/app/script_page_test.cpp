// The compile and test commands of the main window, the compile status it shows and the caret labels,
// headless against the fakes (the fake script host fails code that holds "SyntaxError").
#include <gtest/gtest.h>

#include <functional>

#include "app/ServiceMacroActions.h"
#include "app/main_window_fixture.h"

namespace km {
namespace {

// Builds a configuration document: the general settings go into General as given, and each (name,
// script) pair becomes a script macro with key code 71 and action SCR. Names and scripts are
// pasted in without escaping, so Config("", {{"A", "x"}}) yields one Macro with Name A and
// ScriptSource x.
std::string Config(const std::string& general,
                   const std::vector<std::pair<std::string, std::string>>& scripts) {
    std::string xml = "<?xml version=\"1.0\"?><Config><General>" + general + "</General><Macros>";
    for (const auto& [name, script] : scripts)
        xml += "<Macro><Name>" + name + "</Name><KeyCode>71</KeyCode><Action>SCR</Action><ScriptSource>" +
               script + "</ScriptSource></Macro>";
    return xml + "</Macros></Config>";
}

struct ScriptPageTest : MainWindowTest {
    // Starts the main window with this configuration.
    void Create(const std::string& config) {
        // The file has to be in place before the harness creates the window, because start-up
        // reads keymesh.xml.
        p.Files.Files[ConfigPath] = config;
        MainWindowHarness::Create();
    }
    // check() and run() pick the fake host's controls by creation order: index 0 is the one the
    // script test runs in, and index 1 holds the compiled macro procedures. Both need Create to
    // have run first.
    fakes::FakeScriptControl& check() { return *p.Scripts.Controls[0]; }
    fakes::FakeScriptControl& run() { return *p.Scripts.Controls[1]; }
    TScriptEngine& engine() { return *form->GlobalsObject->ScriptEngine; }
    // Macros are indexed in the order the configuration lists them.
    TKeyboardMacro& macro(std::size_t i) { return form->Macros[i]; }
    void Select(int index) { Get<ui::TListBox>("MacrosLB").UserSelect(index); }
    // Panel 1 of the status bar carries the overall compile state as text, and shows it in red on
    // failure.
    std::string Panel1() { return Get<ui::TStatusBar>("StatusBar").Panel(1).Text; }
    bool Panel1Red() { return Get<ui::TStatusBar>("StatusBar").Panel(1).TextColor == ui::clRed; }
};

TEST_F(ScriptPageTest, StartUpCompilesEveryScriptMacroIntoTheRunControl) {
    Create(Config("", {{"A", "SendKeys \"a\""}, {"B", "Debug \"b\""}}));
    EXPECT_TRUE(engine().RoutinesCompiled);
    EXPECT_TRUE(macro(0).Compiled && macro(1).Compiled);
    // Two macros and no routines give exactly two code entries, one procedure for each macro.
    ASSERT_EQ(run().Code.size(), 2u); // no routines: only the two procedures
    // Each procedure is named Macro followed by the macro's id and wrapped in Sub and End Sub with
    // CRLF lines. A macro with id 5 gives "Sub Macro5\r\nSendKeys \"a\"\r\nEnd Sub".
    EXPECT_EQ(run().Code[0], "Sub Macro" + std::to_string(macro(0).Id) + "\r\nSendKeys \"a\"\r\nEnd Sub");
    EXPECT_EQ(Panel1(), "Scripts compiled");
    EXPECT_FALSE(Panel1Red());
    EXPECT_TRUE(p.Dialogs.Messages.empty());
    EXPECT_FALSE(engine().IsCompiling);
    // Firing a compiled macro calls its procedure by name with empty parentheses in the run
    // control.
    form->Macros.Fire(macro(1), *form->GlobalsObject->MacroActions);
    EXPECT_EQ(run().Runs.back(), "Macro" + std::to_string(macro(1).Id) + "()");
}

TEST_F(ScriptPageTest, AMacroThatFailsIsListedAndTheOthersStillRun) {
    // The routines compile and the good macro still compiles after the bad one fails, so a single
    // failure does not block the others.
    Create(
        Config("<ScriptRoutines>Sub R\r\nEnd Sub</ScriptRoutines>", {{"Good", "x"}, {"Bad", "SyntaxError"}}));
    EXPECT_TRUE(macro(0).Compiled);
    EXPECT_FALSE(macro(1).Compiled);
    EXPECT_EQ(Panel1(), "Not compiled");
    EXPECT_TRUE(Panel1Red());
    ASSERT_EQ(p.Dialogs.Messages.size(), 1u);
    // The log's parts are joined with \r, each log line ends in \r\n, and the error line follows
    // the step that failed.
    EXPECT_EQ(p.Dialogs.Messages[0],
              "Keymesh for FS: There were errors during compilation.\rCompilation log:\r"
              "Compiling routines...\r\nCompiling macro Good...\r\nCompiling macro Bad...\r\n"
              "Error during compilation: Syntax error.\r\n");
    form->Macros.Fire(macro(0), *form->GlobalsObject->MacroActions);
    EXPECT_EQ(run().Runs.size(), 1u);
    form->Macros.Fire(macro(1), *form->GlobalsObject->MacroActions); // not compiled: nothing runs
    EXPECT_EQ(run().Runs.size(), 1u);
}

TEST_F(ScriptPageTest, SelectingAMacroShowsItsOwnCompileState) {
    Create(Config("", {{"Good", "x"}, {"Bad", "SyntaxError"}}));
    // Going 1, 0, 1 shows that the images and label follow every selection change, not only the
    // first one.
    for (int index : {1, 0, 1}) {
        Select(index);
        const bool compiled = macro(static_cast<std::size_t>(index)).Compiled;
        EXPECT_EQ(Get<ui::TImage>("MacroOkImage").Visible(), compiled) << index;
        EXPECT_EQ(Get<ui::TImage>("MacroErrImage").Visible(), !compiled) << index;
        EXPECT_EQ(Get<ui::TLabel>("Label18").Caption(), compiled ? "Compiled" : "Not compiled") << index;
    }
}

TEST_F(ScriptPageTest, CommandsInAnotherLanguageLeaveTheRunningCodeAlone) {
    Create(Config("", {{"A", "x"}, {"B", "y"}}));
    Select(1);
    const auto running = run().Code;
    // The answer is set in advance so that any prompt to compile without routines goes ahead
    // instead of stopping the command.
    p.Dialogs.MessageDialogAnswer = MessageButton::Yes; // compile without routines
    // Each command checks or tests in the chosen language only; none of them rebuilds the running code.
    const struct {
        const char* Name;
        std::function<void()> Do;
        bool MacrosStayCompiled; // a routines error marks every macro
    } commands[] = {
        {"choosing JScript and back",
         [&] {
             Get<ui::TComboBox>("ScriptLanguageCB").UserSetText("JScript");
             Get<ui::TComboBox>("ScriptLanguageCB").UserSetText("VBScript");
         },
         true},
        {"script test", [&] { Get<ui::TButton>("ScriptTestButton").UserClick(); }, true},
        {"failing macro compile",
         [&] {
             Get<ui::TRichEdit>("MacroScriptRichEdit").UserSetText("SyntaxError");
             Get<ui::TButton>("CheckMacroScriptB").UserClick();
         },
         true},
        {"failing routines compile",
         [&] {
             Get<ui::TRichEdit>("RoutinesEdit").UserSetText("SyntaxError");
             Get<ui::TButton>("LoadRoutinesButton").UserClick();
         },
         false},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.Name);
        // Each command starts with JScript chosen, so it works in a language other than the
        // VBScript of the running code.
        Get<ui::TComboBox>("ScriptLanguageCB").UserSetText("JScript");
        command.Do();
        // Neither the language nor the code of the run control may change, whatever the command
        // checked or tested.
        EXPECT_EQ(run().Language(), "VBScript");
        EXPECT_EQ(run().Code, running);
        // Only the failing routines compile is expected to clear the macro's compiled flag.
        EXPECT_EQ(macro(0).Compiled, command.MacrosStayCompiled);
        if (command.MacrosStayCompiled) {
            EXPECT_NO_THROW(form->Macros.Fire(macro(0), *form->GlobalsObject->MacroActions));
        }
        // Switching back to VBScript gives the next command the same starting point.
        Get<ui::TComboBox>("ScriptLanguageCB").UserSetText("VBScript");
    }
    EXPECT_EQ(check().Language(), "VBScript");
}

// Klingon is not installed, so the macros run as VBScript. The save still writes the stored
// language and its wrappers back unchanged.
TEST_F(ScriptPageTest, AStoredLanguageThatIsNotInstalledRunsAsVBScriptButStaysInTheFile) {
    Create(
        Config("<ScriptLanguage>Klingon</ScriptLanguage><ProcBegin>sub %s {</ProcBegin><ProcEnd>}</ProcEnd>",
               {{"A", "x"}}));
    EXPECT_EQ(run().Language(), "VBScript");
    EXPECT_TRUE(macro(0).Compiled);
    // FormCloseQuery saves the configuration, and the lambda returns what the fake file system
    // holds afterwards.
    const auto saved = [&] {
        form->FormCloseQuery();
        return p.Files.Files[ConfigPath];
    };
    const std::string kept = saved();
    EXPECT_NE(kept.find("<ScriptLanguage>Klingon</ScriptLanguage>"), std::string::npos) << kept;
    EXPECT_NE(kept.find("<ProcBegin>sub %s {</ProcBegin>"), std::string::npos) << kept;
    EXPECT_NE(kept.find("<ProcEnd>}</ProcEnd>"), std::string::npos) << kept;
}

TEST_F(ScriptPageTest, ALanguageTheUserChoseReplacesTheStoredOneThatIsNotInstalled) {
    Create(
        Config("<ScriptLanguage>Klingon</ScriptLanguage><ProcBegin>sub %s {</ProcBegin><ProcEnd>}</ProcEnd>",
               {{"A", "x"}}));
    // Choosing a language by hand replaces the stored one. The JScript choice also brings in
    // JScript's own procedure begin.
    Get<ui::TComboBox>("ScriptLanguageCB").UserSetText("JScript");
    form->FormCloseQuery();
    const std::string saved = p.Files.Files[ConfigPath];
    EXPECT_NE(saved.find("<ScriptLanguage>JScript</ScriptLanguage>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<ProcBegin>function %s() {</ProcBegin>"), std::string::npos) << saved;
}

TEST_F(ScriptPageTest, TestingAMacroWhoseScriptLetsADeleteThroughFreesItOnlyAfterTheRun) {
    Create(Config("", {{"A", "x"}}));
    Select(0);
    const std::int32_t id = macro(0).Id;
    bool presentDuringRun = false;
    // The handler runs while the script runs, standing in for a Delete the user makes while the
    // script pumps messages.
    run().OnRun = [&](const std::string&) {
        // The script pumps messages; the user's Delete is handled meanwhile.
        Get<ui::TAction>("DeleteMacroAction").Execute();
        presentDuringRun = form->Macros.FindById(id) != nullptr;
    };
    Get<ui::TButton>("TestMacroScriptB").UserClick();
    // The macro has to survive until its own run returns; only then is it freed and the editor's
    // selection cleared.
    EXPECT_TRUE(presentDuringRun) << "freed under its own action";
    EXPECT_EQ(form->Macros.FindById(id), nullptr);
    EXPECT_EQ(form->MacroEditor->SelectedMacro(), nullptr);
}

TEST_F(ScriptPageTest, BrokenRoutinesPutTheCaretOnTheErrorAndMarkEveryMacro) {
    Create(Config("", {{"A", "x"}}));
    // Caret positions count from zero: the error token sits on the third line (index 2), after two
    // spaces (column 2).
    Get<ui::TRichEdit>("RoutinesEdit").UserSetText("Sub R\r\nx = 1\r\n  SyntaxError\r\nEnd Sub");
    // Editing the routines clears RoutinesCompiled before any compile is asked for.
    EXPECT_FALSE(engine().RoutinesCompiled);
    Get<ui::TButton>("LoadRoutinesButton").UserClick();
    EXPECT_EQ(p.Dialogs.Messages.back(), "Keymesh for FS: Error during compilation: Syntax error.");
    EXPECT_EQ(Get<ui::TRichEdit>("RoutinesEdit").CaretLine(), 2);
    EXPECT_EQ(Get<ui::TRichEdit>("RoutinesEdit").CaretColumn(), 2);
    EXPECT_FALSE(macro(0).Compiled);
    EXPECT_EQ(Get<ui::TLabel>("Label17").Caption(), "Not compiled");
    // At start-up the single macro gave one procedure, and the failed routines compile leaves that
    // code in place.
    EXPECT_EQ(run().Code.size(), 1u); // RunControl keeps what it had
    EXPECT_FALSE(engine().IsCompiling);
}

TEST_F(ScriptPageTest, CompileMacroPutsTheCaretOnTheScriptLine) {
    Create(Config("", {{"A", "x"}}));
    Select(0);
    // "SyntaxError" starts at column 2 of the second line (index 1), which is where the caret is
    // expected to land.
    Get<ui::TRichEdit>("MacroScriptRichEdit").UserSetText("a\r\nb SyntaxError");
    // Editing the script alone marks the macro as not compiled.
    EXPECT_FALSE(macro(0).Compiled);
    EXPECT_EQ(macro(0).ScriptSource, "a\r\nb SyntaxError");
    Get<ui::TButton>("CheckMacroScriptB").UserClick();
    EXPECT_EQ(Get<ui::TRichEdit>("MacroScriptRichEdit").CaretLine(), 1);
    EXPECT_EQ(Get<ui::TRichEdit>("MacroScriptRichEdit").CaretColumn(), 2);
    EXPECT_EQ(Get<ui::TLabel>("Label18").Caption(), "Not compiled");
    Get<ui::TRichEdit>("MacroScriptRichEdit").UserSetText("a\r\nb");
    Get<ui::TButton>("CheckMacroScriptB").UserClick();
    EXPECT_TRUE(macro(0).Compiled);
    EXPECT_EQ(Get<ui::TLabel>("Label18").Caption(), "Compiled");
}

// The routines were edited and not compiled, so compiling the macro asks first. Cancel leaves the
// flag, the run code and the message list as they were.
TEST_F(ScriptPageTest, CompileMacroWithoutRoutinesAsksAndCancelChangesNothing) {
    Create(Config("", {{"A", "x"}}));
    Select(0);
    Get<ui::TRichEdit>("RoutinesEdit").UserSetText("Sub R\r\nEnd Sub");
    Get<ui::TRichEdit>("MacroScriptRichEdit").UserSetText("y");
    const auto runCode = run().Code;
    p.Dialogs.MessageDialogAnswer = MessageButton::Cancel;
    Get<ui::TButton>("CheckMacroScriptB").UserClick();
    ASSERT_EQ(p.Dialogs.MessageDialogs.size(), 1u);
    EXPECT_EQ(p.Dialogs.MessageDialogs[0].Text, "Routines not compiled, compile macro without routines?");
    EXPECT_EQ(p.Dialogs.MessageDialogs[0].Kind, MessageKind::Warning);
    EXPECT_FALSE(macro(0).Compiled);
    EXPECT_EQ(run().Code, runCode);
    EXPECT_TRUE(p.Dialogs.Messages.empty());
}

TEST_F(ScriptPageTest, ScriptTestReportsTheRoutinesErrorWithTheExecutionError) {
    Create(Config("", {}));
    Get<ui::TRichEdit>("RoutinesEdit").UserSetText("SyntaxError");
    Get<ui::TRichEdit>("TestRichEdit").UserSetText("RunError");
    Get<ui::TButton>("ScriptTestButton").UserClick();
    // When both fail, one message carries the execution error first and the routines error after
    // it.
    EXPECT_EQ(
        p.Dialogs.Messages.back(),
        "Keymesh for FS: Error during execution: Run error. Routines compiled with error: Syntax error.");
    Get<ui::TRichEdit>("RoutinesEdit").UserSetText("Sub R\r\nEnd Sub");
    Get<ui::TRichEdit>("TestRichEdit").UserSetText("fine");
    const std::size_t shown = p.Dialogs.Messages.size();
    Get<ui::TButton>("ScriptTestButton").UserClick();
    EXPECT_EQ(p.Dialogs.Messages.size(), shown);
    // A passing test shows no message, runs the test code as tmpCode() in the check control, and
    // leaves the routines compiled.
    EXPECT_EQ(check().Runs.back(), "tmpCode()");
    EXPECT_TRUE(engine().RoutinesCompiled);
}

TEST_F(ScriptPageTest, EditingOneScriptMarksOnlyThatMacro) {
    Create(Config("", {{"A", "x"}, {"B", "y"}}));
    Select(1);
    Get<ui::TRichEdit>("MacroScriptRichEdit").UserSetText("z");
    EXPECT_TRUE(macro(0).Compiled);
    EXPECT_FALSE(macro(1).Compiled);
    EXPECT_EQ(Panel1(), "Scripts compiled"); // the status bar keeps its last text
}

// JScript brings fixed wrappers and locks their edits, and any change of language clears
// RoutinesCompiled.
TEST_F(ScriptPageTest, LanguageChoiceFillsAndLocksTheWrappers) {
    Create(Config("", {}));
    auto& language = Get<ui::TComboBox>("ScriptLanguageCB");
    language.UserSetText("JScript");
    EXPECT_EQ(Get<ui::TEdit>("ProcBeginEdit").Text(), "function %s() {");
    EXPECT_EQ(Get<ui::TEdit>("ProcEndEdit").Text(), "}");
    EXPECT_FALSE(Get<ui::TEdit>("ProcBeginEdit").Enabled());
    EXPECT_FALSE(engine().RoutinesCompiled);
    // PerlScript has no fixed wrappers: the edits are enabled again and keep the text they already
    // had.
    language.UserSetText("PerlScript");
    EXPECT_TRUE(Get<ui::TEdit>("ProcBeginEdit").Enabled());
    EXPECT_EQ(Get<ui::TEdit>("ProcBeginEdit").Text(), "function %s() {");
}

// The procedure begin must hold %s exactly once. "sub %d" holds none, so the macro fails and
// exactly one message explains why.
TEST_F(ScriptPageTest, AWrapperWithoutItsPlaceFailsTheMacroWithAClearText) {
    Create(
        Config("<ScriptLanguage>PerlScript</ScriptLanguage><ProcBegin>sub %d</ProcBegin><ProcEnd>}</ProcEnd>",
               {{"A", "x"}}));
    EXPECT_FALSE(macro(0).Compiled);
    ASSERT_EQ(p.Dialogs.Messages.size(), 1u);
    EXPECT_NE(p.Dialogs.Messages[0].find("The procedure begin \"sub %d\" must hold %s exactly once"),
              std::string::npos);
}

// A language that is not installed and a negative time-out both fall back, to VBScript and to 10
// seconds. The hook is still installed once, the macro still compiles, and both refused values
// appear in the error log.
TEST_F(ScriptPageTest, RefusedStoredSettingsFallBackAndStartUpGoesOn) {
    Create(Config("<ScriptLanguage>Klingon</ScriptLanguage><ScriptTimeout>-5</ScriptTimeout>", {{"A", "x"}}));
    EXPECT_EQ(p.Hook.SetHookCalls, 1);
    EXPECT_EQ(engine().Timeout(), 10);
    EXPECT_EQ(Get<ui::TComboBox>("ScriptLanguageCB").Text(), "VBScript");
    EXPECT_EQ(run().Language(), "VBScript");
    EXPECT_TRUE(macro(0).Compiled);
    const std::string log = Get<ui::TMemo>("ErrorLogMemo").Text();
    EXPECT_NE(log.find("Klingon"), std::string::npos) << log;
    EXPECT_NE(log.find("-5"), std::string::npos) << log;
}

TEST_F(ScriptPageTest, TimeoutAndUserInterfaceSettings) {
    Create(Config("", {}));
    auto& timeout = Get<ui::TEdit>("ScriptTimeOutEdit");
    // What the edit shows afterwards is the time-out in force, or nothing while the user clears it.
    const struct {
        const char* Typed;
        int Seconds;
        const char* Shown;
    } cases[] = {{"3", 3, "3"}, {"x", 10, "10"}, {"7", 7, "7"},         {"-4", 10, "10"},
                 {"", 10, ""},  {"0", 0, "0"},   {"99999999", 10, "10"}};
    for (const auto& c : cases) {
        timeout.UserSetText(c.Typed);
        EXPECT_EQ(engine().Timeout(), c.Seconds) << c.Typed;
        EXPECT_EQ(timeout.Text(), c.Shown) << c.Typed;
    }
    // One checkbox sets AllowUI on both controls.
    Get<ui::TCheckBox>("AllowScriptGUICheckBox").UserClick();
    EXPECT_TRUE(run().AllowUI() && check().AllowUI());
}

TEST_F(ScriptPageTest, CaretLabels) {
    Create(Config("", {}));
    auto& routines = Get<ui::TRichEdit>("RoutinesEdit");
    // Moving the caret to (0,1) and then to (0,0) shows the label follows each move. Labels are
    // one-based, so (4,7) reads "5:8".
    routines.UserMovedCaret(0, 1);
    routines.UserMovedCaret(0, 0);
    EXPECT_EQ(Get<ui::TLabel>("Label25").Caption(), "1:1");
    routines.UserMovedCaret(4, 7);
    EXPECT_EQ(Get<ui::TLabel>("Label25").Caption(), "5:8");
}

} // namespace
} // namespace km
