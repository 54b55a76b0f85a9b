#pragma once
// The main window's side of scripting: the commands that put the routines and the macro scripts into
// the engine's controls, the script tests, the compile status the window shows, the caret labels of
// the code editors, and the script settings that feed the engine.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Texts.h"
#include "model/Macro.h"
#include "platform/Dialogs.h"
#include "scripting/ScriptEngine.h"
#include "ui/pages/MacroEditorPage.h"

namespace km {

namespace ui {
class TForm;
class TRichEdit;
class TLabel;
} // namespace ui

// The script language and procedure wrappers as the configuration stores them.
struct TScriptLanguageSettings {
    std::string Language;
    std::string ProcBegin;
    std::string ProcEnd;
};

class TScriptPage : public ICompileStateView {
public:
    struct Hooks {
        std::function<TKeyboardMacro*()> SelectedMacro;         // the macro in the editor, or nullptr
        std::function<void(TKeyboardMacro&)> Fire;              // TMacroList::Fire (errors raised)
        std::function<void(const std::string&)> ReportProblem;  // a line for the Error log page
        std::string Caption;                                    // of the message boxes
        std::function<bool(const std::string&)> ConfirmWarning; // Yes and Cancel; true for Yes
    };

    TScriptPage(ui::TForm& view, TScriptEngine& engine, const TTexts& texts, IDialogs& dialogs, Hooks hooks);

    // Binds the handlers of the Script page, the Scripted tab, the settings and Compile all.
    void BindHandlers();
    // Start-up: hands the stored script settings to the engine. A value the engine refuses is replaced
    // by its default (VBScript, 10 s) with a line on the Error log page; start-up goes on. A language
    // that is not installed here runs this session as VBScript, but stays in the configuration.
    void ApplyStoredSettings(const std::string& language, const std::string& procBegin,
                             const std::string& procEnd, int timeout, bool allowUI);
    // What the configuration is to store: the stored language and wrappers while this session runs a
    // fallback for them and the user has changed neither; otherwise what the Settings page shows.
    TScriptLanguageSettings LanguageToSave() const;

    bool AllMacrosCompiled = false;

    bool CompileAllScripts(std::vector<std::string>& log);
    bool CompileMacroScript(TKeyboardMacro& macro);
    void UpdateScriptStatus();
    void UpdateMacroStatus(TKeyboardMacro& macro);
    // The selected macro's state (when there is one) and the routines' state.
    void ShowCompileState(TKeyboardMacro* selected) override;
    void ShowCaretPosition(ui::TRichEdit& editor, ui::TLabel& label);

    void CompileAllActionExecute();
    void LoadRoutinesButtonClick();
    void CheckMacroScriptBClick();
    void TestMacroScriptBClick();
    void ScriptTestButtonClick();
    void MacroScriptRichEditChange();
    void RoutinesEditChange();
    void ScriptLanguageCBChange();
    void ScriptTimeOutEditChange();
    void AllowScriptGUICheckBoxClick();

private:
    // The settings for a command that rebuilds RunControl: both controls take the chosen language.
    void ApplySettings();
    // The settings for a command that only checks or tests code: CheckControl takes the chosen
    // language, RunControl keeps what it runs.
    void ApplyCheckSettings();
    // Puts the caret of `editor` on the error of CheckControl, `headerLines` lines above the text.
    void ShowErrorPlace(const char* editor, int headerLines);
    void ShowLog(const char* headline, const std::vector<std::string>& log);
    // False when the text is not the time-out now in force (not a number, or one the engine refuses).
    bool SetTimeoutOrDefault(const std::string& text);
    std::string RoutinesText() const;
    std::vector<TKeyboardMacro*> ScriptMacros() const;

    ui::TForm& view_;
    TScriptEngine& engine_;
    const TTexts& texts_;
    IDialogs& dialogs_;
    Hooks hooks_;
    // The stored language and wrappers that this session could not use; dropped when the user changes
    // the language or a wrapper.
    std::optional<TScriptLanguageSettings> keptLanguage_;
};

} // namespace km
