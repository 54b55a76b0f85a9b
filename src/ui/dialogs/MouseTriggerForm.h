#pragma once
// The mouse trigger dialog: the user confirms or corrects a scanned mouse trigger (wheel up or down,
// a button pressed or released). The device is the scanned one and cannot be changed.
#include <string>

#include "ui/toolkit/Form.h"

namespace km {

class IDialogs;
class TKeyboardMacro;
struct TInputEvent;

class TMouseTriggerForm {
public:
    static constexpr const char* FormName = "MouseForm";
    static constexpr const char* SelectMouseText = "Select mouse or cancel dialog.";

    explicit TMouseTriggerForm(IDialogs& dialogs);
    TMouseTriggerForm(const TMouseTriggerForm&) = delete;
    TMouseTriggerForm& operator=(const TMouseTriggerForm&) = delete;

    ui::TForm& View() { return view_; }

    // The scanned device as the only, selected and disabled choice, and the radio button of the
    // scanned event checked: "Down" of the button for any message of that button, the wheel's own
    // direction.
    void Prepare(const std::string& deviceName, const TInputEvent& scanned);
    // After OK: MouseEvent and Direction of the checked radio button; unchanged when none is checked.
    void StoreMacro(TKeyboardMacro& macro) const;
    // OK needs a chosen device; Cancel is always allowed.
    bool FormCloseQuery();

private:
    IDialogs& dialogs_;
    ui::TForm view_;
};

} // namespace km
