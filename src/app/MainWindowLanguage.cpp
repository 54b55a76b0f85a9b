// The main window's languages: applying a language file to every window and text, and the message
// dialog in the current language.
#include "app/MainWindow.h"
#include "sim/SimConnectLink.h"
#include "ui/dialogs/GameTriggerForm.h"
#include "ui/dialogs/MouseTriggerForm.h"
#include "ui/toolkit/Toolkit.h"

namespace km {

namespace {

const char* DeviceTypeKey(const THIDKeyboard& device) {
    switch (KindOf(device)) {
    case DeviceKind::Mouse:
        return "MouseDT";
    case DeviceKind::Game:
        return "GameDT";
    case DeviceKind::Keyboard:
        break;
    }
    return "KeyboardDT";
}

} // namespace

void TKeymeshForm::ApplyLanguage(const std::string& name) {
    Localizer.SetLanguage(name);
    if (auto rtf = ports_.Files.ReadFile(Localizer.HelpFilePath()))
        view_.Get<ui::TRichEdit>("RichEdit1").SetRtf(*rtf);
    Localizer.ApplyToForm(view_, ui::MainWindowMap());
    Localizer.ApplyToForm(MouseTriggerForm->View(), ui::MouseDialogMap());
    Localizer.ApplyToForm(GameTriggerForm->View(), ui::GameDialogMap());
    Localizer.ApplyTexts(Texts);
    GameTriggerForm->DownText = Texts["Down"];
    GameTriggerForm->UpText = Texts["Up"];
    Localizer.ApplyTexts(DialogTexts);
    // Everything shown from the tables is shown again in the new language.
    ShowDeviceTexts();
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

void TKeymeshForm::ShowDeviceTexts() {
    auto& list = view_.Get<ui::TListView>("ListView1");
    list.SetColumnCaption(0, Texts["NameCol"]);
    list.SetColumnCaption(1, Texts["TypeCol"]);
    list.SetColumnCaption(2, Texts["SysCol"]);
    for (int row = 0; row < list.ItemCount(); ++row)
        if (const auto* device = list.ItemData<THIDKeyboard>(row))
            list.SetSubItem(row, 0, Texts[DeviceTypeKey(*device)]);
}

void TKeymeshForm::ShowStatusTexts() {
    auto& status = view_.Get<ui::TStatusBar>("StatusBar");
    if (GlobalsObject->FSX->Available()) {
        status.SetPanelText(0, Texts["SCNotConnected"]);
        status.SetPanelText(2, Texts["SCLoaded"]);
    } else {
        status.SetPanelText(2, Texts["SCNotFound"]);
        status.SetPanelText(0, Texts["SCNA"]);
    }
}

} // namespace km
