// The macro editor's display of the selected macro.
#include "app/MainWindow.h"
#include "app/ServiceMacroActions.h"
#include "base/Errors.h"
#include "sim/SimConnectLink.h"
#include "ui/toolkit/Toolkit.h"

namespace km {

namespace {
// Builds the trigger's text: a key code wins, then a mouse event, then a game button; Direction 1
// reads as up and any other value as down. For example ButtonIndex 2 with Direction 1 gives the
// Button text, then 3, then the Up text; with none of them the text is empty.
std::string TriggerText(const TKeyboardMacro& m, const TTexts& texts) {
    const std::string& direction = m.Direction == 1 ? texts["Up"] : texts["Down"];
    if (m.KeyCode >= 0) {
        std::string chars;
        try {
            chars = KeyChar(static_cast<std::uint16_t>(m.KeyCode));
        } catch (const Error&) {
            // The text is only shown: an unreadable keyboard state leaves the character out.
        }
        // A key code of 65 gives "65  (", then the character if one was read, then ")".
        return std::to_string(m.KeyCode) + "  (" + chars + ")";
    }
    switch (m.MouseEvent) {
    case MouseWheel:
        // The wheel has its own texts per direction instead of a button text plus up or down.
        return m.Direction == 1 ? texts["WheelUp"] : texts["WheelDown"];
    case MouseLeft:
        return texts["LeftButton"] + " " + direction;
    case MouseMiddle:
        return texts["MiddleButton"] + " " + direction;
    case MouseRight:
        return texts["RightButton"] + " " + direction;
    default:
        break;
    }
    if (m.ButtonIndex >= 0)
        return texts["Button"] + " " + std::to_string(m.ButtonIndex + 1) + " " + direction;
    return {};
}
} // namespace

// The list item's attached object is the selected macro; the controls are enabled from the
// selection first, so that with nothing selected they are also cleared and stay disabled.
void TKeymeshForm::ShowMacro() {
    auto& list = view_.Get<ui::TListBox>("MacrosLB");
    TKeyboardMacro* m =
        list.ItemIndex() >= 0 ? list.Items().Object<TKeyboardMacro>(list.ItemIndex()) : nullptr;
    const bool selected = m != nullptr;
    for (const char* name : {"NameEdit", "SequenceEdit", "SCParamsEdit", "CommandEdit"})
        view_.Get<ui::TEdit>(name).SetEnabled(selected);
    for (const char* name : {"KeyboardRB", "SysCommandRB", "SendToBufferRB"})
        view_.Get<ui::TRadioButton>(name).SetEnabled(selected);
    view_.Get<ui::TButton>("SetButton").SetEnabled(selected);
    view_.Get<ui::TButton>("FileOpenButton").SetEnabled(selected);
    view_.Get<ui::TCheckBox>("SCTextChB").SetEnabled(selected);
    view_.Get<ui::TAction>("DeleteMacroAction").SetEnabled(selected);
    // The SimConnect choice is offered only when the link is available, even with a macro
    // selected.
    const bool simulator = selected && GlobalsObject->FSX->Available();
    view_.Get<ui::TRadioButton>("SimConnectRB").SetEnabled(simulator);
    view_.Get<ui::TComboBox>("SimconnectCB").SetEnabled(simulator);

    auto& name = view_.Get<ui::TEdit>("NameEdit");
    auto& events = view_.Get<ui::TComboBox>("SimconnectCB");
    if (!selected) {
        for (const char* edit :
             {"NameEdit", "SequenceEdit", "EditKeyboardName", "EditScanCode", "SCParamsEdit", "CommandEdit"})
            view_.Get<ui::TEdit>(edit).SetText("");
        // Item 0 is the empty "no event" entry once the list has been filled.
        events.SetItemIndex(events.Items().Count() > 0 ? 0 : -1);
        for (const char* radio : {"KeyboardRB", "SimConnectRB"})
            view_.Get<ui::TRadioButton>(radio).SetChecked(false);
        view_.Get<ui::TCheckBox>("SCTextChB").SetChecked(false);
        view_.Get<ui::TPageControl>("PageControl2").SetActivePageIndex(0);
        return;
    }
    name.SetText(m->Name);
    // A macro without a device shows its name in red.
    name.SetFontColor(m->Device ? ui::clDefault : ui::clRed);
    view_.Get<ui::TRadioButton>("KeyboardRB").SetChecked(m->Action == ActionSEQ);
    view_.Get<ui::TRadioButton>("SimConnectRB").SetChecked(m->Action == ActionSIMC);
    view_.Get<ui::TRadioButton>("SysCommandRB").SetChecked(m->Action == ActionCMD);
    view_.Get<ui::TRadioButton>("SendToBufferRB").SetChecked(m->Action == ActionBUF);
    // Sending to the buffer is offered only for key triggers.
    view_.Get<ui::TRadioButton>("SendToBufferRB").SetEnabled(m->KeyCode >= 0);
    view_.Get<ui::TRichEdit>("MacroScriptRichEdit").SetText(m->ScriptSource);
    // Page 1 shows the script for script actions; page 0 serves every other action.
    view_.Get<ui::TPageControl>("PageControl2").SetActivePageIndex(m->Action == ActionSCR ? 1 : 0);
    view_.Get<ui::TEdit>("SequenceEdit").SetText(m->Sequence);
    const int eventIndex = events.Items().IndexOf(m->SCEvent);
    // An event not in the list falls back to item 0.
    events.SetItemIndex(eventIndex >= 0 ? eventIndex : 0);
    view_.Get<ui::TEdit>("EditKeyboardName").SetText(m->DeviceName);
    view_.Get<ui::TEdit>("CommandEdit").SetText(m->Command);
    view_.Get<ui::TEdit>("EditScanCode").SetText(TriggerText(*m, Texts));
    view_.Get<ui::TCheckBox>("SCTextChB").SetChecked(m->SCText);
    view_.Get<ui::TEdit>("SCParamsEdit").SetText(m->SCParams);
    view_.Get<ui::TLabel>("SCParCounLabel").SetCaption(std::to_string(m->ParamCount()));
}

} // namespace km
