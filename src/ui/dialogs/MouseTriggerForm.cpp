/*
 * Builds the mouse trigger dialog in code: a locked mouse combo box, four rows of Down and Up
 * radio buttons for the wheel and the left, middle and right buttons, and OK and Cancel. Prepare
 * fills in the scanned mouse and checks the radio for the scanned event before the dialog is
 * shown. StoreMacro maps the checked radio to a mouse event and direction through the Choices
 * table. FormCloseQuery refuses OK while no mouse is selected.
 */
#include "ui/dialogs/MouseTriggerForm.h"

#include <array>

#include "input/RawInputDevices.h"
#include "model/DeviceList.h"
#include "model/Macro.h"
#include "platform/Dialogs.h"
#include "ui/toolkit/Toolkit.h"

namespace km {

namespace {

// Maps a radio button's name to the MouseEvent and Direction written into the macro; Direction is
// 0 for down and 1 for up.
struct MouseChoice {
    const char* Radio;
    std::uint8_t MouseEvent;
    std::uint8_t Direction;
};

// The trigger each radio button stands for.
constexpr std::array<MouseChoice, 8> Choices = {{
    {"RBWheelUp", MouseWheel, 1},
    {"RBWheelDown", MouseWheel, 0},
    {"RBLeftDown", MouseLeft, 0},
    {"RBLeftUp", MouseLeft, 1},
    {"RBMiddleDown", MouseMiddle, 0},
    {"RBMiddleUp", MouseMiddle, 1},
    {"RBRightDown", MouseRight, 0},
    {"RBRightUp", MouseRight, 1},
}};

// One row of the event group: its label, then the "Down" and "Up" choices side by side, each column as
// wide as the longest translation of its word.
void Row(ui::TGroupBox& group, int top, const char* label, const char* caption, const char* down,
         const char* up) {
    auto& text = group.Add<ui::TLabel>(label);
    text.SetCaption(caption);
    text.SetBounds(12, top + 2, 110, 16);
    // The label column is at x 12 and 110 wide; Down is at 126 and Up at 222, each 92 wide, so the
    // Up column ends at 314, inside the 322-wide group.
    auto& downButton = group.Add<ui::TRadioButton>(down);
    downButton.SetCaption("Down");
    downButton.SetBounds(126, top, 92, 20);
    auto& upButton = group.Add<ui::TRadioButton>(up);
    upButton.SetCaption("Up");
    upButton.SetBounds(222, top, 92, 20);
}

} // namespace

TMouseTriggerForm::TMouseTriggerForm(IDialogs& dialogs) : dialogs_(dialogs), view_(FormName, "TMouseForm") {
    view_.SetCaption("Mouse trigger");
    view_.SetDialog(true);
    view_.SetBounds(0, 0, 360, 228);

    auto& label = view_.Add<ui::TLabel>("Label1");
    label.SetCaption("Mouse:");
    label.SetBounds(12, 17, 90, 16);
    auto& mice = view_.Add<ui::TComboBox>("MouseComboBox");
    mice.SetStyle(ui::TComboStyle::DropDownList);
    mice.SetBounds(104, 14, 230, 21);

    auto& group = view_.Add<ui::TGroupBox>("GroupBox1");
    group.SetCaption(" Mouse event ");
    // The rows start at 22, 48, 74 and 100, 26 pixels apart, and fit inside the group's 134-pixel
    // height.
    group.SetBounds(12, 46, 322, 134);
    // Down before up in every row, the wheel's too: the same column means the same direction.
    Row(group, 22, "Label2", "Wheel", "RBWheelDown", "RBWheelUp");
    Row(group, 48, "Label3", "Left button", "RBLeftDown", "RBLeftUp");
    Row(group, 74, "Label4", "Middle button", "RBMiddleDown", "RBMiddleUp");
    Row(group, 100, "Label5", "Right button", "RBRightDown", "RBRightUp");
    // Wheel up is the initial choice. A Prepare whose message matches no case changes no radio.
    view_.Get<ui::TRadioButton>("RBWheelUp").SetChecked(true);

    auto& ok = view_.Add<ui::TButton>("OKBtn");
    ok.SetCaption("OK");
    ok.SetBounds(168, 190, 80, 25);
    ok.SetDefault(true);
    ok.SetModalResult(ui::mrOk);
    auto& cancel = view_.Add<ui::TButton>("CancelBtn");
    cancel.SetCaption("Cancel");
    cancel.SetBounds(254, 190, 80, 25);
    cancel.SetCancel(true);
    cancel.SetModalResult(ui::mrCancel);

    view_.OnCloseQuery = [this] { return FormCloseQuery(); };
}

void TMouseTriggerForm::Prepare(const std::string& deviceName, const TInputEvent& scanned) {
    auto& mice = view_.Get<ui::TComboBox>("MouseComboBox");
    mice.Items().Clear();
    mice.Items().Add(deviceName);
    mice.SetItemIndex(0);
    mice.SetEnabled(false);
    // Button messages preselect the Down choice for both their down and up messages. The wheel
    // picks Down when scanned.Down is 1 and Up otherwise, and any other message leaves the radios
    // as they are.
    const char* radio = nullptr;
    switch (scanned.Msg) {
    case msg::LButtonDown:
    case msg::LButtonUp:
        radio = "RBLeftDown";
        break;
    case msg::MButtonDown:
    case msg::MButtonUp:
        radio = "RBMiddleDown";
        break;
    case msg::RButtonDown:
    case msg::RButtonUp:
        radio = "RBRightDown";
        break;
    case msg::MouseWheel:
        radio = scanned.Down == 1 ? "RBWheelDown" : "RBWheelUp";
        break;
    default:
        break;
    }
    if (radio != nullptr)
        view_.Get<ui::TRadioButton>(radio).SetChecked(true);
}

void TMouseTriggerForm::StoreMacro(TKeyboardMacro& macro) const {
    // The first checked radio in Choices order wins; with none checked, the macro keeps its
    // values.
    for (const auto& choice : Choices)
        if (view_.Get<ui::TRadioButton>(choice.Radio).Checked()) {
            macro.MouseEvent = choice.MouseEvent;
            macro.Direction = choice.Direction;
            return;
        }
}

bool TMouseTriggerForm::FormCloseQuery() {
    // Any close other than OK passes; OK needs a selected mouse, which Prepare sets at index 0.
    if (view_.ModalResult() != ui::mrOk || view_.Get<ui::TComboBox>("MouseComboBox").ItemIndex() >= 0)
        return true;
    dialogs_.ShowError(SelectMouseText);
    return false;
}

} // namespace km
