/*
 * Builds a modal dialog with one list box of program names and OK and Cancel buttons. Prepare
 * refills the list with no row selected, and Picked reads the selection back after the dialog
 * closes. Picked gives nothing when no row is selected.
 */
#include "ui/dialogs/ProgramPickForm.h"

#include "ui/toolkit/Toolkit.h"

namespace km {

TProgramPickForm::TProgramPickForm() : view_(FormName, "TProgramPickForm") {
    view_.SetCaption("Running programs");
    view_.SetDialog(true);
    view_.SetBounds(0, 0, 300, 360);

    auto& list = view_.Add<ui::TListBox>("ProgramsLB");
    list.SetBounds(12, 12, 262, 262);

    auto& ok = view_.Add<ui::TButton>("OKBtn");
    ok.SetCaption("OK");
    ok.SetBounds(108, 284, 80, 25);
    ok.SetDefault(true);
    ok.SetModalResult(ui::mrOk);
    auto& cancel = view_.Add<ui::TButton>("CancelBtn");
    cancel.SetCaption("Cancel");
    cancel.SetBounds(194, 284, 80, 25);
    cancel.SetCancel(true);
    cancel.SetModalResult(ui::mrCancel);
}

void TProgramPickForm::Prepare(const std::vector<std::string>& programs) {
    auto& list = view_.Get<ui::TListBox>("ProgramsLB");
    list.Items().Clear();
    for (const auto& program : programs)
        list.Items().Add(program);
    // Index -1 drops any selection left from an earlier showing, so OK pressed without a click
    // yields nothing from Picked.
    list.SetItemIndex(-1);
}

std::optional<std::string> TProgramPickForm::Picked() const {
    const auto& list = view_.Get<ui::TListBox>("ProgramsLB");
    const int index = list.ItemIndex();
    if (index < 0)
        return std::nullopt;
    return list.Items()[index];
}

} // namespace km
