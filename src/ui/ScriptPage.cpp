/*
 * Connects the main window's Script page, macro script editor and script settings to a
 * TScriptEngine that holds two controls: RunControl, which receives the routines and compiled
 * macros, and CheckControl, which each check or test prepares again. BindHandlers wires the named
 * controls to the handler methods, and ApplyStoredSettings feeds the engine at start-up. Compile
 * results live in engine_.RoutinesCompiled, in each macro's Compiled flag and in
 * AllMacrosCompiled. Every command that changes them ends in UpdateScriptStatus or
 * UpdateMacroStatus, so the images, labels and status bar agree. Controls are looked up by name on
 * each use, so the names must match the ones the form builder gives.
 */
#include "ui/ScriptPage.h"

#include "base/Errors.h"
#include "base/StringUtils.h"
#include "scripting/ProcedureText.h"
#include "ui/toolkit/Toolkit.h"

namespace km {

namespace {
constexpr const char* TmpCodeName = "tmpCode";

// Restores a caption and the enabled state when a command ends, also through an error.
class TActionBusy {
public:
    TActionBusy(ui::TAction& action, const std::string& busy, std::string done)
        : action_(action), done_(std::move(done)) {
        action_.SetCaption(busy);
        action_.SetEnabled(false);
    }
    ~TActionBusy() {
        action_.SetCaption(done_);
        action_.SetEnabled(true);
    }
    // Copying is deleted: a second object would restore the caption and enabled state a second
    // time.
    TActionBusy(const TActionBusy&) = delete;
    TActionBusy& operator=(const TActionBusy&) = delete;

private:
    ui::TAction& action_;
    std::string done_;
};
} // namespace

// Keeps references to the form, engine, texts and dialogs, so all of them must outlive the page.
TScriptPage::TScriptPage(ui::TForm& view, TScriptEngine& engine, const TTexts& texts, IDialogs& dialogs,
                         Hooks hooks)
    : view_(view), engine_(engine), texts_(texts), dialogs_(dialogs), hooks_(std::move(hooks)) {}

// Each handler captures this, so the page must stay alive for as long as the form can raise these
// events.
void TScriptPage::BindHandlers() {
    view_.Get<ui::TAction>("CompileAllAction").OnExecute = [this] { CompileAllActionExecute(); };
    view_.Get<ui::TButton>("LoadRoutinesButton").OnClick = [this] { LoadRoutinesButtonClick(); };
    view_.Get<ui::TButton>("CheckMacroScriptB").OnClick = [this] { CheckMacroScriptBClick(); };
    view_.Get<ui::TButton>("TestMacroScriptB").OnClick = [this] { TestMacroScriptBClick(); };
    view_.Get<ui::TButton>("ScriptTestButton").OnClick = [this] { ScriptTestButtonClick(); };
    view_.Get<ui::TRichEdit>("MacroScriptRichEdit").OnChange = [this] { MacroScriptRichEditChange(); };
    view_.Get<ui::TRichEdit>("RoutinesEdit").OnChange = [this] { RoutinesEditChange(); };
    view_.Get<ui::TComboBox>("ScriptLanguageCB").OnChange = [this] { ScriptLanguageCBChange(); };
    // A wrapper the user edits replaces a stored one that this session could not use.
    for (const char* wrapper : {"ProcBeginEdit", "ProcEndEdit"})
        view_.Get<ui::TEdit>(wrapper).OnChange = [this] { keptLanguage_.reset(); };
    view_.Get<ui::TEdit>("ScriptTimeOutEdit").OnChange = [this] { ScriptTimeOutEditChange(); };
    view_.Get<ui::TCheckBox>("AllowScriptGUICheckBox").OnClick = [this] { AllowScriptGUICheckBoxClick(); };
    // Key release and mouse press in the editors move the caret: the label follows every caret move.
    for (auto [editor, label] :
         {std::pair{"MacroScriptRichEdit", "Label24"}, std::pair{"RoutinesEdit", "Label25"}}) {
        auto& edit = view_.Get<ui::TRichEdit>(editor);
        auto& caret = view_.Get<ui::TLabel>(label);
        // The editor and label are looked up once here and captured by reference, so they must
        // live as long as the handler does.
        edit.OnSelChange = [this, &edit, &caret] { ShowCaretPosition(edit, caret); };
    }
}

void TScriptPage::ApplyStoredSettings(const std::string& language, const std::string& procBegin,
                                      const std::string& procEnd, int timeout, bool allowUI) {
    engine_.SetAllowUI(allowUI);
    try {
        engine_.SetTimeout(timeout);
    } catch (const Error& e) {
        hooks_.ReportProblem(std::string(e.what()) + " The time-out is 10 s.");
        engine_.SetTimeout(TScriptEngine::DefaultTimeout);
    }
    auto& languageBox = view_.Get<ui::TComboBox>("ScriptLanguageCB");
    // The combo box and wrapper edits get the stored values first, so a refused language only
    // needs the combo box switched to the fallback.
    languageBox.SetText(language);
    view_.Get<ui::TEdit>("ProcBeginEdit").SetText(procBegin);
    view_.Get<ui::TEdit>("ProcEndEdit").SetText(procEnd);
    // Holds the stored language and wrappers only when the engine refuses the language.
    std::optional<TScriptLanguageSettings> refused;
    try {
        engine_.SetLanguage(language);
    } catch (const Error& e) {
        hooks_.ReportProblem(std::string(e.what()) + " Scripts use VBScript.");
        refused = TScriptLanguageSettings{language, procBegin, procEnd};
        languageBox.SetText(TScriptEngine::DefaultLanguage);
        engine_.SetLanguage(TScriptEngine::DefaultLanguage);
    }
    // The stored wrappers go to the engine even when the language fell back.
    engine_.ProcBegin = procBegin;
    engine_.ProcEnd = procEnd;
    // The check box and edit show what the engine holds after any fallback, such as the default
    // time-out instead of a refused stored one.
    view_.Get<ui::TCheckBox>("AllowScriptGUICheckBox").SetChecked(engine_.AllowUI());
    view_.Get<ui::TEdit>("ScriptTimeOutEdit").SetText(std::to_string(engine_.Timeout()));
    // Runs the language change logic for the box's text. It clears keptLanguage_ and
    // RoutinesCompiled, and for VBScript or JScript it fills and locks the wrapper edits from the
    // engine.
    ScriptLanguageCBChange();
    // After the fallback has filled the page: the file keeps what the user wrote, for a machine that
    // has the language.
    keptLanguage_ = std::move(refused);
}

TScriptLanguageSettings TScriptPage::LanguageToSave() const {
    if (keptLanguage_)
        return *keptLanguage_;
    return {view_.Get<ui::TComboBox>("ScriptLanguageCB").Text(), view_.Get<ui::TEdit>("ProcBeginEdit").Text(),
            view_.Get<ui::TEdit>("ProcEndEdit").Text()};
}

void TScriptPage::ApplySettings() {
    engine_.SetLanguage(view_.Get<ui::TComboBox>("ScriptLanguageCB").Text());
    engine_.ProcBegin = view_.Get<ui::TEdit>("ProcBeginEdit").Text();
    engine_.ProcEnd = view_.Get<ui::TEdit>("ProcEndEdit").Text();
}

void TScriptPage::ApplyCheckSettings() {
    engine_.SetCheckLanguage(view_.Get<ui::TComboBox>("ScriptLanguageCB").Text());
    engine_.ProcBegin = view_.Get<ui::TEdit>("ProcBeginEdit").Text();
    engine_.ProcEnd = view_.Get<ui::TEdit>("ProcEndEdit").Text();
}

std::string TScriptPage::RoutinesText() const {
    return view_.Get<ui::TRichEdit>("RoutinesEdit").Text();
}

// Script macros in list order: entries with no object, or whose Action is not ActionSCR, are left
// out. The pointers are the list's own objects.
std::vector<TKeyboardMacro*> TScriptPage::ScriptMacros() const {
    std::vector<TKeyboardMacro*> macros;
    const auto& items = view_.Get<ui::TListBox>("MacrosLB").Items();
    for (int i = 0; i < items.Count(); ++i)
        if (auto* macro = items.Object<TKeyboardMacro>(i); macro && macro->Action == ActionSCR)
            macros.push_back(macro);
    return macros;
}

// Rebuilds RunControl from the routines and every script macro, checking each macro in
// CheckControl first. It returns false if the routines or any macro failed. Example: routines
// accepted, three macros, the second refused. The log then holds the routines line, three macro
// lines and one error line after the second, AllMacrosCompiled is false and the result is false.
bool TScriptPage::CompileAllScripts(std::vector<std::string>& log) {
    bool result = true;
    TCompilingScope compiling(engine_);
    ApplySettings();
    engine_.PrepareRunControl();
    const std::string routines = RoutinesText();
    if (!routines.empty()) {
        engine_.Routines = routines;
        log.push_back(texts_["CompilingRoutines"]);
        try {
            engine_.RunControl().AddCode(routines);
            engine_.RoutinesCompiled = true;
        } catch (const Error& e) {
            log.push_back(FormatLenient(texts_["CompileErrorS"], {e.what()}));
            engine_.RoutinesCompiled = false;
            result = false;
            // After a routines error RunControl is prepared again, so the macros go into a control
            // without part of the routines.
            ApplySettings();
            engine_.PrepareRunControl();
        }
    } else {
        engine_.Routines.clear();
        engine_.RoutinesCompiled = true;
    }
    AllMacrosCompiled = true;
    for (TKeyboardMacro* macro : ScriptMacros()) {
        log.push_back(FormatLenient(texts_["CompilingMacroS"], {macro->Name}));
        try {
            ApplySettings();
            // CheckControl is prepared again for each macro, and it gets the routines only when
            // they compiled.
            engine_.PrepareCheckControl();
            if (engine_.RoutinesCompiled)
                engine_.CheckControl().AddCode(routines);
            const std::string text =
                engine_.ProcedureText(TScriptEngine::MacroProcedureName(macro->Id), macro->ScriptSource);
            // The macro reaches RunControl only after CheckControl has accepted it.
            engine_.CheckControl().AddCode(text);
            engine_.RunControl().AddCode(text);
            macro->Compiled = true;
        } catch (const Error& e) {
            macro->Compiled = false;
            AllMacrosCompiled = false;
            log.push_back(FormatLenient(texts_["CompileErrorS"], {e.what()}));
            result = false;
        }
    }
    return result;
}

void TScriptPage::ShowLog(const char* headline, const std::vector<std::string>& log) {
    // The headline and the log title each end in a carriage return, while each log line ends in CR
    // LF.
    std::string text = texts_[headline] + "\r" + texts_["CompilationLog"] + "\r";
    for (const auto& line : log)
        text += line + "\r\n";
    dialogs_.ShowMessage(text, hooks_.Caption);
}

// The inner scope ends TActionBusy before UpdateScriptStatus, so the caption and enabled state are
// back when the status is drawn. An Error that leaves CompileAllScripts skips the status update.
void TScriptPage::CompileAllActionExecute() {
    std::vector<std::string> log;
    {
        TActionBusy busy(view_.Get<ui::TAction>("CompileAllAction"), texts_["Compiling"],
                         texts_["CompileAll"]);
        if (!CompileAllScripts(log))
            ShowLog("CompilationErrors", log);
    }
    UpdateScriptStatus();
}

void TScriptPage::ShowErrorPlace(const char* editorName, int headerLines) {
    const TScriptError& error = engine_.CheckControl().Error();
    auto& editor = view_.Get<ui::TRichEdit>(editorName);
    editor.SetFocus();
    editor.SetCaret(error.Line - 1 - headerLines, error.Column);
}

// Checks the edited routines alone in CheckControl; only when they are accepted are the routines
// and all macros compiled again into RunControl.
void TScriptPage::LoadRoutinesButtonClick() {
    {
        TCompilingScope compiling(engine_);
        ApplyCheckSettings();
        engine_.PrepareCheckControl();
        engine_.Routines = RoutinesText();
        bool added = false;
        try {
            engine_.CheckControl().AddCode(engine_.Routines);
            added = true;
        } catch (const Error& e) {
            // Refused routines mark every script macro as not compiled too.
            engine_.RoutinesCompiled = false;
            for (TKeyboardMacro* macro : ScriptMacros())
                macro->Compiled = false;
            dialogs_.ShowMessage(FormatLenient(texts_["CompileErrorS"], {e.what()}), hooks_.Caption);
            ShowErrorPlace("RoutinesEdit", 0);
        }
        // The full compile stays outside the try, so an Error from it is not reported or placed as
        // an error in the routines.
        if (added) {
            engine_.RoutinesCompiled = true;
            std::vector<std::string> log;
            if (!CompileAllScripts(log))
                ShowLog("SomeMacrosNotCompiledWithRoutines", log);
        }
    }
    UpdateScriptStatus();
}

// Checks the editor's text as the macro's procedure in CheckControl, after the routines. On
// success it rebuilds RunControl through CompileAllScripts and marks the macro compiled. It
// returns false only when the check throws, after showing the message, and the caller then places
// the caret.
bool TScriptPage::CompileMacroScript(TKeyboardMacro& macro) {
    const std::string name = TScriptEngine::MacroProcedureName(macro.Id);
    const std::string script = view_.Get<ui::TRichEdit>("MacroScriptRichEdit").Text();
    try {
        // The wrappers the engine holds now, before the settings are applied again.
        const std::string text = engine_.ProcedureText(name, script);
        ApplyCheckSettings();
        engine_.PrepareCheckControl();
        if (engine_.RoutinesCompiled) {
            engine_.CheckControl().AddCode(engine_.Routines);
        } else if (!hooks_.ConfirmWarning(texts_["CompileNoRoutines"])) {
            return true;
        }
        engine_.CheckControl().AddCode(text);
    } catch (const Error& e) {
        dialogs_.ShowMessage(FormatLenient(texts_["CompileErrorS"], {e.what()}), hooks_.Caption);
        return false;
    }
    // The rebuild's log is not shown, and its result does not change what this method returns.
    std::vector<std::string> discarded;
    CompileAllScripts(discarded);
    macro.Compiled = true;
    return true;
}

void TScriptPage::CheckMacroScriptBClick() {
    TKeyboardMacro* macro = hooks_.SelectedMacro();
    if (!macro)
        return;
    {
        TCompilingScope compiling(engine_);
        if (!CompileMacroScript(*macro))
            ShowErrorPlace("MacroScriptRichEdit", 1);
    }
    // The macro's images and label are refreshed after the compile scope ends, whether the check
    // passed or not.
    UpdateMacroStatus(*macro);
}

void TScriptPage::TestMacroScriptBClick() {
    TKeyboardMacro* macro = hooks_.SelectedMacro();
    if (!macro)
        return;
    // A macro that is not yet compiled is compiled first, and it is fired only when that returns
    // true.
    if (macro->Compiled || CompileMacroScript(*macro)) {
        hooks_.Fire(*macro);
        // The script may have let a Delete through, done when the run ended: look the macro up again.
        macro = hooks_.SelectedMacro();
    }
    if (macro)
        UpdateMacroStatus(*macro);
}

// Checks the routines and the test editor's text in CheckControl, then runs the test code as
// procedure tmpCode with no arguments. RunControl is not touched.
void TScriptPage::ScriptTestButtonClick() {
    ApplyCheckSettings();
    engine_.PrepareCheckControl();
    engine_.Routines = RoutinesText();
    std::string routinesError;
    try {
        engine_.CheckControl().AddCode(engine_.Routines);
        engine_.RoutinesCompiled = true;
    } catch (const Error& e) {
        engine_.RoutinesCompiled = false;
        routinesError = e.what();
        // After a routines error CheckControl is prepared again, so the test code is checked
        // without the refused routines.
        ApplyCheckSettings();
        engine_.PrepareCheckControl();
    }
    try {
        engine_.CheckControl().AddCode(
            engine_.ProcedureText(TmpCodeName, view_.Get<ui::TRichEdit>("TestRichEdit").Text()));
        engine_.CheckControl().Run(TmpCodeName, {});
    } catch (const Error& e) {
        // With compiled routines only the test code's error is shown; otherwise the message holds
        // both the test error and the routines error.
        if (engine_.RoutinesCompiled)
            dialogs_.ShowMessage(FormatLenient(texts_["CodeErrorS"], {e.what()}), hooks_.Caption);
        else
            dialogs_.ShowMessage(FormatLenient(texts_["TestCodeErrorRoutinesSS"], {e.what(), routinesError}),
                                 hooks_.Caption);
    }
    UpdateScriptStatus();
}

// Keeps the selected macro's ScriptSource in step with the editor.
void TScriptPage::MacroScriptRichEditChange() {
    TKeyboardMacro* macro = hooks_.SelectedMacro();
    if (!macro)
        return;
    const std::string& text = view_.Get<ui::TRichEdit>("MacroScriptRichEdit").Text();
    // Equal text, as when the editor is loaded with the macro's own script, leaves Compiled as it
    // is.
    if (text == macro->ScriptSource)
        return;
    macro->ScriptSource = text;
    if (macro->Compiled) {
        macro->Compiled = false;
        UpdateMacroStatus(*macro);
    }
}

// Any edit of the routines marks them not compiled, and the status is redrawn only on the change
// from compiled.
void TScriptPage::RoutinesEditChange() {
    if (!engine_.RoutinesCompiled)
        return;
    engine_.RoutinesCompiled = false;
    UpdateScriptStatus();
}

void TScriptPage::ScriptLanguageCBChange() {
    keptLanguage_.reset();
    if (engine_.RoutinesCompiled) {
        engine_.RoutinesCompiled = false;
        UpdateScriptStatus();
    }
    const std::string text = view_.Get<ui::TComboBox>("ScriptLanguageCB").Text();
    // The comparison ignores case, so "jscript" and "JScript" both count as built in.
    const std::string upper = UpperCase(text);
    auto& begin = view_.Get<ui::TEdit>("ProcBeginEdit");
    auto& end = view_.Get<ui::TEdit>("ProcEndEdit");
    const bool builtIn = upper == "VBSCRIPT" || upper == "JSCRIPT";
    if (builtIn) {
        // The macros that are still compiled keep running in the language they were compiled in.
        engine_.SetCheckLanguage(text);
        // For VBScript and JScript the wrapper edits show the engine's wrappers and are locked.
        // Other languages leave them editable for the user's own wrappers.
        begin.SetText(engine_.ProcBegin);
        end.SetText(engine_.ProcEnd);
    }
    begin.SetEnabled(!builtIn);
    end.SetEnabled(!builtIn);
}

// Examples: "15" sets 15 and returns true. "" or "x" sets the default and returns false. A number
// the engine refuses also sets the default and returns false.
bool TScriptPage::SetTimeoutOrDefault(const std::string& text) {
    const auto seconds = StrToIntOpt(text);
    try {
        engine_.SetTimeout(seconds.value_or(TScriptEngine::DefaultTimeout));
        return seconds.has_value();
    } catch (const Error&) {
        engine_.SetTimeout(TScriptEngine::DefaultTimeout);
        return false;
    }
}

void TScriptPage::ScriptTimeOutEditChange() {
    auto& edit = view_.Get<ui::TEdit>("ScriptTimeOutEdit");
    // The text is copied because the reset below replaces the edit's text. If that raises this
    // handler again, the new text is the time-out in force and the call changes nothing.
    const std::string text = edit.Text();
    // A text that is not in force ("-4", "x") would tell the user a time-out that scripts do not get:
    // the edit shows the one in force instead. An empty edit stays, so that a new number can be typed.
    if (!SetTimeoutOrDefault(text) && !text.empty())
        edit.SetText(std::to_string(engine_.Timeout()));
}

void TScriptPage::AllowScriptGUICheckBoxClick() {
    engine_.SetAllowUI(view_.Get<ui::TCheckBox>("AllowScriptGUICheckBox").Checked());
}

// The routines images and Label17 follow RoutinesCompiled. Status panel 1 says all compiled only
// when the routines and every macro are, and it turns red otherwise. The method ends by refreshing
// the selected macro's status.
void TScriptPage::UpdateScriptStatus() {
    const bool routines = engine_.RoutinesCompiled;
    view_.Get<ui::TImage>("RoutinesOKImage").SetVisible(routines);
    view_.Get<ui::TImage>("RoutinesErrImage").SetVisible(!routines);
    view_.Get<ui::TLabel>("Label17").SetCaption(texts_[routines ? "Compiled" : "NotCompiled"]);
    const bool all = AllMacrosCompiled && routines;
    auto& status = view_.Get<ui::TStatusBar>("StatusBar");
    status.SetPanelText(1, texts_[all ? "AllCompiled" : "AllNotCompiled"]);
    status.SetPanelTextColor(1, all ? ui::clDefault : ui::clRed);
    if (TKeyboardMacro* macro = hooks_.SelectedMacro())
        UpdateMacroStatus(*macro);
}

void TScriptPage::UpdateMacroStatus(TKeyboardMacro& macro) {
    view_.Get<ui::TImage>("MacroOkImage").SetVisible(macro.Compiled);
    view_.Get<ui::TImage>("MacroErrImage").SetVisible(!macro.Compiled);
    view_.Get<ui::TLabel>("Label18").SetCaption(texts_[macro.Compiled ? "Compiled" : "NotCompiled"]);
}

// Unlike UpdateScriptStatus, this leaves Label17 and the status bar as they are.
void TScriptPage::ShowCompileState(TKeyboardMacro* selected) {
    if (selected)
        UpdateMacroStatus(*selected);
    view_.Get<ui::TImage>("RoutinesOKImage").SetVisible(engine_.RoutinesCompiled);
    view_.Get<ui::TImage>("RoutinesErrImage").SetVisible(!engine_.RoutinesCompiled);
}

void TScriptPage::ShowCaretPosition(ui::TRichEdit& editor, ui::TLabel& label) {
    label.SetCaption(std::to_string(editor.CaretLine() + 1) + ":" + std::to_string(editor.CaretColumn() + 1));
}

} // namespace km
