#pragma once
// The Settings page: every control writes its setting at once; there is no apply step. The script
// settings on it belong to the script page.
#include <functional>
#include <string>

#include "ui/toolkit/Form.h"

namespace km {

class TKyxBuffer;
class TXPLcontrol;

// The places the settings live in: the main window's own fields and the services.
struct TSettingsTargets {
    bool& MinimizeToTray;
    bool& StartMinimized;
    bool& BufferNotification;
    TKyxBuffer& Buffer;
    TXPLcontrol& XPL;
};

class TSettingsPage {
public:
    TSettingsPage(ui::TForm& view, TSettingsTargets targets);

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
    bool filling_ = false;
};

} // namespace km
