#include "ui/pages/SettingsPage.h"

#include "actions/KeystrokeBuffer.h"
#include "base/StringUtils.h"
#include "sim/XPlaneLink.h"
#include "ui/toolkit/Toolkit.h"

namespace km {

TSettingsPage::TSettingsPage(ui::TForm& view, TSettingsTargets targets) : view_(view), targets_(targets) {}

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
    view_.Get<ui::TCheckBox>("ShowBufferChkB").SetChecked(targets_.BufferNotification);
    view_.Get<ui::TEdit>("BufferResetTOEdit").SetText(std::to_string(targets_.Buffer.ResetInterval()));
    view_.Get<ui::TCheckBox>("XPLDuringCompilationCB").SetChecked(targets_.XPL.DuringCompilation);
}

} // namespace km
