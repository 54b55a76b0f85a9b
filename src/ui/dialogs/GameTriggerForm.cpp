/*
 * Builds the game button trigger dialog in code: a locked device combo box, a group whose
 * scrolling panel holds one row of down and up radio buttons per device button, and OK and Cancel.
 * LoadMacro fills in the device and rebuilds the rows before the dialog is shown. FormCloseQuery
 * refuses OK without a selected device. FormClose reads the checked row into ChosenButton and
 * ChosenUp and frees the rows, and StoreMacro then copies that choice into the macro.
 */
#include "ui/dialogs/GameTriggerForm.h"

#include "model/Macro.h"
#include "platform/Dialogs.h"
#include "ui/toolkit/Toolkit.h"

namespace km {

namespace {
constexpr int RowHeight = 25;
constexpr int FirstRowTop = 5;
// Rows shown whole without scrolling; a device with more buttons scrolls.
constexpr int VisibleRows = 10;
// Ten rows with a margin above and below: 5 + 10 × 25 + 5 = 260 pixels.
constexpr int RowsHeight = FirstRowTop + VisibleRows * RowHeight + FirstRowTop;
constexpr int GroupTop = 46;
} // namespace

TGameTriggerForm::TGameTriggerForm(IDialogs& dialogs) : dialogs_(dialogs), view_(FormName, "TGameForm") {
    view_.SetCaption("Button trigger");
    view_.SetDialog(true);

    auto& label = view_.Add<ui::TLabel>("Label1");
    label.SetCaption("Game device:");
    label.SetBounds(12, 17, 90, 16);
    auto& devices = view_.Add<ui::TComboBox>("GameComboBox");
    devices.SetStyle(ui::TComboStyle::DropDownList);
    devices.SetBounds(104, 14, 230, 21);

    auto& group = view_.Add<ui::TGroupBox>("GroupBox1");
    group.SetCaption(" Device buttons ");
    // The scroll box fills the group inside its frame and caption.
    const int groupHeight = RowsHeight + group.Padding().Top + group.Padding().Bottom;
    group.SetBounds(12, GroupTop, 322, groupHeight);
    // The buttons sit 10 pixels below the group: 46 + 260 + the group's padding + 10.
    const int buttonsTop = GroupTop + groupHeight + 10;
    auto& rows = group.Add<ui::TPanel>("ScrollBox1");
    rows.SetAlign(ui::TAlign::Client);
    rows.SetAutoScroll(true);

    auto& ok = view_.Add<ui::TButton>("OKBtn");
    ok.SetCaption("OK");
    ok.SetBounds(168, buttonsTop, 80, 25);
    ok.SetDefault(true);
    ok.SetModalResult(ui::mrOk);
    auto& cancel = view_.Add<ui::TButton>("CancelBtn");
    cancel.SetCaption("Cancel");
    cancel.SetBounds(254, buttonsTop, 80, 25);
    cancel.SetCancel(true);
    cancel.SetModalResult(ui::mrCancel);
    // Room below the buttons for the window's frame and caption.
    view_.SetBounds(0, 0, 360, buttonsTop + 25 + 49);

    view_.OnCloseQuery = [this] { return FormCloseQuery(); };
    view_.OnClose = [this] { FormClose(); };
}

void TGameTriggerForm::LoadMacro(const TKeyboardMacro& macro, const std::string& deviceName,
                                 int buttonCount) {
    auto& devices = view_.Get<ui::TComboBox>("GameComboBox");
    devices.Items().Clear();
    devices.Items().Add(deviceName);
    devices.SetItemIndex(0);
    devices.SetEnabled(false);

    auto& rows = view_.Get<ui::TPanel>("ScrollBox1");
    rows.DestroyComponents();
    // Row n starts at n × 25 + 5, so row 3 is at 80. Radio names and Tags use the 0-based n, while
    // the caption counts from 1 ("Button 4").
    for (int n = 0; n < buttonCount; ++n) {
        const int top = n * RowHeight + FirstRowTop;
        const std::string number = std::to_string(n);
        auto& label = rows.Add<ui::TLabel>("LabelButton" + number);
        label.SetCaption("Button " + std::to_string(n + 1));
        label.SetBounds(10, top + 2, 75, 16);
        // The direction columns hold the longest translation of "down" and "up".
        auto& down = rows.Add<ui::TRadioButton>("Button" + number + "Down");
        down.SetCaption(DownText);
        down.SetBounds(90, top, 88, 20);
        down.Tag = n;
        auto& up = rows.Add<ui::TRadioButton>("Button" + number + "Up");
        up.SetCaption(UpText);
        up.SetBounds(182, top, 88, 20);
        up.Tag = n;
        // Only the macro's button row gets a check: Direction 1 checks up, and any other value
        // checks down.
        if (n == macro.ButtonIndex)
            (macro.Direction == 1 ? up : down).SetChecked(true);
    }
}

void TGameTriggerForm::FormClose() {
    auto& rows = view_.Get<ui::TPanel>("ScrollBox1");
    const auto& controls = rows.Controls();
    // Only radio buttons whose names start with "Button" count. The loop runs from last to first,
    // so if several are checked the topmost wins. With none checked, ChosenButton and ChosenUp
    // keep their earlier values.
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
        auto* radio = dynamic_cast<ui::TRadioButton*>(*it);
        if (radio == nullptr || radio->Name().rfind("Button", 0) != 0 || !radio->Checked())
            continue;
        ChosenButton = radio->Tag;
        // Up is read back from the name: "Button3Up" with Tag 3 gives true.
        ChosenUp = radio->Name() == "Button" + std::to_string(radio->Tag) + "Up";
    }
    // The rows are freed on every close, whether by OK or Cancel.
    rows.DestroyComponents();
}

void TGameTriggerForm::StoreMacro(TKeyboardMacro& macro, int buttonCount) const {
    // A chosen button beyond the device's count, such as 12 on an 8-button device, leaves the
    // macro unchanged.
    if (ChosenButton >= buttonCount)
        return;
    macro.ButtonIndex = ChosenButton;
    macro.Direction = ChosenUp ? 1 : 0;
}

bool TGameTriggerForm::FormCloseQuery() {
    // Any close other than OK passes; OK passes only with a device selected.
    if (view_.ModalResult() != ui::mrOk || view_.Get<ui::TComboBox>("GameComboBox").ItemIndex() >= 0)
        return true;
    dialogs_.ShowError(SelectDeviceText);
    return false;
}

} // namespace km
