#pragma once
// Modal runs without windows: the test plays the user inside the run.
#include <functional>
#include <string>
#include <vector>

#include "ui/toolkit/ModalHost.h"
#include "ui/toolkit/Toolkit.h"

namespace km::fakes {

class FakeModalHost : public ui::IModalHost {
public:
    // Acts on the open form, for example by clicking its OK button. A form still open afterwards is
    // closed as with the window's close box.
    std::function<void(ui::TForm&)> User;
    std::vector<std::string> Shown; // names of the forms shown, in order
    std::vector<std::string> Released;

    WindowHandle WindowOf(ui::TForm& form) override { return 0x7000 + form.Name().size(); }
    ui::TModalResult ShowModal(ui::TForm& form) override {
        Shown.push_back(form.Name());
        form.BeginModal();
        if (User)
            User(form);
        if (form.Modal())
            form.Close();
        return form.ModalResult();
    }
    void Release(ui::TForm& form) override { Released.push_back(form.Name()); }
};

} // namespace km::fakes
