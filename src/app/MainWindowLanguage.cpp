// The main window's languages: applying a language file to every window and text, and the message
// dialog in the current language.
#include "app/MainWindow.h"
#include "sim/SimConnectLink.h"
#include "ui/dialogs/GameTriggerForm.h"
#include "ui/pages/DevicesPage.h"
#include "ui/dialogs/MouseTriggerForm.h"
#include "ui/dialogs/ProgramPickForm.h"
#include "ui/toolkit/Toolkit.h"

namespace km {

void TKeymeshForm::ApplyLanguage(const std::string& name) {
    Localizer.SetLanguage(name);
    if (auto rtf = ports_.Files.ReadFile(Localizer.HelpFilePath()))
        view_.Get<ui::TRichEdit>("RichEdit1").SetRtf(*rtf);
    Localizer.ApplyToForm(view_, ui::MainWindowMap());
    Localizer.ApplyToForm(MouseTriggerForm->View(), ui::MouseDialogMap());
    Localizer.ApplyToForm(GameTriggerForm->View(), ui::GameDialogMap());
    Localizer.ApplyToForm(ProgramPickForm->View(), ui::ProgramPickDialogMap());
    Localizer.ApplyTexts(Texts);
    GameTriggerForm->ButtonText = Texts["Button"];
    GameTriggerForm->DownText = Texts["Down"];
    GameTriggerForm->UpText = Texts["Up"];
    Localizer.ApplyTexts(DialogTexts);
    // Everything shown from the tables is shown again in the new language.
    DevicesPage->ShowTexts();
    ShowStatusTexts();
    ShowMacro();
}

void TKeymeshForm::LangComboBoxChange() {
    LanguageName = view_.Get<ui::TComboBox>("LangComboBox").Text();
    ApplyLanguage(LanguageName);
}

MessageButton TKeymeshForm::LocalizedMessageDlg(const std::string& message, MessageKind kind,
                                                std::vector<MessageButton> buttons,
                                                MessageButton defaultButton) {
    return km::LocalizedMessageDlg(ports_.Dialogs, Texts, DialogTexts, message, kind, std::move(buttons),
                                   defaultButton);
}

void TKeymeshForm::ShowStatusTexts() {
    ShowSimConnectStatus(); // panel 0 follows the connection, not only the library
    ScriptPage->UpdateScriptStatus();
    ShowStatusFileName(); // in the new language when it shows the hook's failure
}

} // namespace km
