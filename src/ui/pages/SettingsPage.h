#pragma once
// The Settings page: every control writes its setting at once; there is no apply step. The script
// settings on it belong to the script page.
#include <functional>
#include <string>

#include "platform/AutoStart.h"
#include "ui/toolkit/Form.h"

namespace km {

class TKyxBuffer;
class TTexts;
class TXPLcontrol;

// The places the settings live in: the main window's own fields and the services.
struct TSettingsTargets {
    bool& MinimizeToTray;
    bool& StartMinimized;
    bool& BufferNotification;
    TKyxBuffer& Buffer;
    TXPLcontrol& XPL;
    // "Start with Windows" is no setting of the file: it is the system's entry itself, read and written
    // through this port.
    IAutoStart& AutoStart;
};

class TSettingsPage {
public:
    TSettingsPage(ui::TForm& view, TSettingsTargets targets, const TTexts& texts);

    // After "Minimize to tray" changed (the tray icon follows).
    std::function<void()> OnMinimizeToTrayChanged;
    // The user chose a language in the list.
    std::function<void(const std::string& language)> OnLanguageChosen;

    void Bind();
    // Shows the current settings; runs no handler.
    void ShowSettings();

private:
    ui::TForm& view_;
    TSettingsTargets targets_;
    const TTexts& texts_;
    bool filling_ = false;

    void StartWithWindowsClicked(bool on);
};

} // namespace km
