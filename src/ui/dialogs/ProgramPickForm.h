#pragma once
// The list of running programs from which the user picks one for a macro's program list.
#include <optional>
#include <string>
#include <vector>

#include "ui/toolkit/Form.h"

namespace km {

class TProgramPickForm {
public:
    static constexpr const char* FormName = "ProgramPickForm";

    TProgramPickForm();
    TProgramPickForm(const TProgramPickForm&) = delete;
    TProgramPickForm& operator=(const TProgramPickForm&) = delete;

    ui::TForm& View() { return view_; }

    // Fills the list; nothing is selected.
    void Prepare(const std::vector<std::string>& programs);
    // After OK: the selected program; nothing when none is selected.
    std::optional<std::string> Picked() const;

private:
    ui::TForm view_;
};

} // namespace km
