#pragma once
// The game button trigger dialog: one row per button of the scanned game device, each with a "down"
// and an "up" choice; the scanned button's row shows the scanned direction.
#include <cstdint>
#include <string>

#include "ui/toolkit/Form.h"

namespace km {

class IDialogs;
class TKeyboardMacro;

class TGameTriggerForm {
public:
    static constexpr const char* FormName = "GameForm";
    static constexpr const char* SelectDeviceText = "Select game device or cancel dialog.";

    explicit TGameTriggerForm(IDialogs& dialogs);
    TGameTriggerForm(const TGameTriggerForm&) = delete;
    TGameTriggerForm& operator=(const TGameTriggerForm&) = delete;

    ui::TForm& View() { return view_; }

    // 0-based button and direction chosen when the dialog last closed with a row checked.
    std::int32_t ChosenButton = 0;
    bool ChosenUp = false;
    // Captions of rows built from now on: the language's word for a button (before its number) and its
    // words for down and up.
    std::string ButtonText = "Button";
    std::string DownText = "down";
    std::string UpText = "up";

    // Builds the rows for `buttonCount` buttons of the macro's device (named `deviceName`), the macro's
    // ButtonIndex and Direction preselected.
    void LoadMacro(const TKeyboardMacro& macro, const std::string& deviceName, int buttonCount);
    // After OK: the chosen button and direction when the button exists on a device of `buttonCount`
    // buttons; otherwise the macro keeps the scanned values.
    void StoreMacro(TKeyboardMacro& macro, int buttonCount) const;
    bool FormCloseQuery();
    // Runs whenever the dialog closes: notes the checked row and frees the rows.
    void FormClose();

private:
    IDialogs& dialogs_;
    ui::TForm view_;
};

} // namespace km
