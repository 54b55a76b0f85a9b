// The main window's side of the configuration: gathering the settings from the objects that hold
// them, loading the XML (or legacy INI) file at start-up, and saving the XML file on close.
#include "actions/KeystrokeBuffer.h"
#include "app/MainWindow.h"
#include "base/StringUtils.h"
#include "model/IniConfig.h"
#include "model/XmlConfig.h"
#include "scripting/ScriptEngine.h"
#include "sim/XPlaneLink.h"
#include "ui/pages/DevicesPage.h"
#include "ui/pages/MacroEditorPage.h"
#include "ui/pages/SettingsPage.h"
#include "ui/toolkit/Toolkit.h"

namespace km {

TGeneralSettings TKeymeshForm::GatherSettings() const {
    TGeneralSettings s;
    const TScriptEngine& engine = *GlobalsObject->ScriptEngine;
    s.Language = LanguageName;
    TScriptLanguageSettings language = ScriptPage->LanguageToSave();
    s.ScriptLanguage = std::move(language.Language);
    s.ProcBegin = std::move(language.ProcBegin);
    s.ProcEnd = std::move(language.ProcEnd);
    s.ScriptRoutines = view_.Get<ui::TRichEdit>("RoutinesEdit").Text();
    s.MinimizeToTray = MinimizeToTray;
    s.StartMinimized = StartMinimized;
    s.AllowScriptGUI = engine.AllowUI();
    s.ScriptTimeout = engine.Timeout();
    s.BufferTimeout = GlobalsObject->Buffer->ResetInterval();
    s.BufferNotification = BufferNotification;
    s.GameTick = static_cast<std::int32_t>(view_.Get<ui::TTimer>("Timer1").Interval());
    s.XPLDuringCompilation = GlobalsObject->XPL->DuringCompilation;
    return s;
}

void TKeymeshForm::LoadConfiguration() {
    TGeneralSettings settings = GatherSettings();
    const std::size_t macrosBefore = Macros.Count();
    const std::string xmlPath = ProgramPath(XmlFileName);
    if (ports_.Files.FileExists(xmlPath)) {
        TXmlLoadResult result = LoadXmlConfigFile(ports_.Files, ports_.CodePage, xmlPath, settings, Devices,
                                                  Macros, &GlobalsObject->ScriptEngine->RunControl());
        keepConfigFile_ = !result.MayReplace;
        if (!result.Error.empty())
            ports_.Dialogs.ShowMessage(FormatLoadError(Texts["LoadErrorS"], result.Error), ApplicationTitle);
        // Such a macro is kept, so that the user can put its command right; the Error log says why it
        // does nothing meanwhile.
        for (const auto& inert : result.Inert)
            GlobalsObject->ReportError(FormatInertMacros(Texts["LayerCommandInertSS"], {inert}));
    } else {
        // Whatever the file holds, the engine starts without user interface and with a 10 s time-out;
        // the INI format stores neither.
        settings.AllowScriptGUI = false;
        settings.ScriptTimeout = 10;
        LoadIniConfigFile(ports_.Files, ports_.CodePage, ProgramPath(IniFileName), settings, Devices, Macros);
    }
    ApplySettings(settings, macrosBefore);
    configurationRead_ = true;
}

void TKeymeshForm::ApplySettings(const TGeneralSettings& s, std::size_t macrosBefore) {
    // A language is kept only when the language list offers it.
    auto& languages = view_.Get<ui::TComboBox>("LangComboBox");
    const int languageIndex = s.Language.empty() ? -1 : languages.Items().IndexOf(s.Language);
    LanguageName = languageIndex >= 0 ? s.Language : std::string();
    languages.SetItemIndex(languageIndex);

    view_.Get<ui::TRichEdit>("RoutinesEdit").SetText(s.ScriptRoutines);
    MinimizeToTray = s.MinimizeToTray;
    StartMinimized = s.StartMinimized;
    GlobalsObject->Buffer->SetResetInterval(s.BufferTimeout);
    BufferNotification = s.BufferNotification;
    view_.Get<ui::TTimer>("Timer1").SetInterval(static_cast<std::uint32_t>(s.GameTick > 0 ? s.GameTick : 50));
    GlobalsObject->XPL->DuringCompilation = s.XPLDuringCompilation;

    for (std::size_t i = macrosBefore; i < Macros.Count(); ++i)
        MacroEditor->AddEntry(Macros[i]);
    DevicesPage->ShowRows(); // stored device names

    SettingsPage->ShowSettings();
    if (StartMinimized && !MinimizeToTray)
        view_.SetWindowState(ui::TWindowState::Minimized);
    UpdateTrayIcon();
    ShowMacro();
    ScriptPage->ApplyStoredSettings(s.ScriptLanguage, s.ProcBegin, s.ProcEnd, s.ScriptTimeout,
                                    s.AllowScriptGUI);
    if (!LanguageName.empty())
        ApplyLanguage(LanguageName);
}

void TKeymeshForm::SaveXmlConfig(bool quietly) {
    const std::string path = ProgramPath(XmlFileName);
    if (!configurationRead_) {
        // A session end during start-up: the file is as the user left it.
        DebugLog("Configuration NOT saved, the file was not read: " + path);
        return;
    }
    if (keepConfigFile_) {
        // Replacing it would lose the user's configuration, which this run never read.
        DebugLog("Configuration NOT saved, the file was not read: " + path);
        if (!quietly)
            ports_.Dialogs.ShowMessage(FormatLenient(Texts["NotSavedUnreadS"], {path}), ApplicationTitle);
        return;
    }
    if (!SaveXmlConfigFile(ports_.Files, path, GatherSettings(), Devices, Macros)) {
        // The old file is still in place: the save replaces it only once the new one is complete.
        DebugLog("Configuration NOT saved: " + path);
        if (!quietly)
            ports_.Dialogs.ShowMessage(FormatLenient(Texts["SaveFailedS"], {path}), ApplicationTitle);
    }
}

} // namespace km
