#include "ui/pages/SettingsPage.h"

#include "actions/KeystrokeBuffer.h"
#include "base/Errors.h"
#include "base/StringUtils.h"
#include "base/Texts.h"
#include "sim/XPlaneLink.h"
#include "ui/toolkit/Toolkit.h"

namespace km {

TSettingsPage::TSettingsPage(ui::TForm& view, TSettingsTargets targets, const TTexts& texts)
    : view_(view), targets_(targets), texts_(texts) {}

void TSettingsPage::Bind() {
    // Each handler writes one setting, unless the page is only being filled from the settings.
    auto check = [this](const char* name, auto write) {
        auto& box = view_.Get<ui::TCheckBox>(name);
        box.OnClick = [this, &box, write] {
            if (!filling_)
                write(box.Checked());
        };
    };
    auto edit = [this](const char* name, auto write) {
        auto& field = view_.Get<ui::TEdit>(name);
        field.OnChange = [this, &field, write] {
            if (!filling_)
                write(field.Text());
        };
    };
    check("MinimizeToTrayCB", [this](bool on) {
        targets_.MinimizeToTray = on;
        if (OnMinimizeToTrayChanged)
            OnMinimizeToTrayChanged();
    });
    check("StartMinimizedCB", [this](bool on) { targets_.StartMinimized = on; });
    check("StartWithWindowsCB", [this](bool on) { StartWithWindowsClicked(on); });
    check("ShowBufferChkB", [this](bool on) { targets_.BufferNotification = on; });
    check("XPLDuringCompilationCB", [this](bool on) { targets_.XPL.DuringCompilation = on; });
    // A text that is no decimal number stands for 0 ms and 10 s; the edit keeps what was typed.
    edit("BufferResetTOEdit", [this](const std::string& text) {
        targets_.Buffer.SetResetInterval(StrToIntOpt(text).value_or(0));
    });
    auto& languages = view_.Get<ui::TComboBox>("LangComboBox");
    languages.OnChange = [this, &languages] {
        if (!filling_ && OnLanguageChosen)
            OnLanguageChosen(languages.Text());
    };
}

void TSettingsPage::ShowSettings() {
    filling_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{filling_};
    view_.Get<ui::TCheckBox>("MinimizeToTrayCB").SetChecked(targets_.MinimizeToTray);
    view_.Get<ui::TCheckBox>("StartMinimizedCB").SetChecked(targets_.StartMinimized);
    view_.Get<ui::TCheckBox>("StartWithWindowsCB").SetChecked(targets_.AutoStart.IsOn());
    view_.Get<ui::TCheckBox>("ShowBufferChkB").SetChecked(targets_.BufferNotification);
    view_.Get<ui::TEdit>("BufferResetTOEdit").SetText(std::to_string(targets_.Buffer.ResetInterval()));
    view_.Get<ui::TCheckBox>("XPLDuringCompilationCB").SetChecked(targets_.XPL.DuringCompilation);
}

// The box always shows the entry as it is: after a refused change it shows the old state again, and the
// user is told, instead of a tick that nothing stands behind.
void TSettingsPage::StartWithWindowsClicked(bool on) {
    const bool changed = targets_.AutoStart.SetOn(on);
    if (changed && targets_.AutoStart.IsOn() == on)
        return;
    filling_ = true;
    view_.Get<ui::TCheckBox>("StartWithWindowsCB").SetChecked(targets_.AutoStart.IsOn());
    filling_ = false;
    throw Error(texts_["StartWithWindowsFailed"]);
}

} // namespace km
