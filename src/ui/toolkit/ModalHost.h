#pragma once
// Shows forms modally over the main window. The program's adapter gives each form a native window;
// tests run the form's modal life without one.
#include "platform/Types.h"
#include "ui/toolkit/Form.h"

namespace km::ui {

class IModalHost {
public:
    virtual ~IModalHost() = default;
    // The native window of the form, made on first use and kept until the host goes (the hook library
    // is told it before the form shows).
    virtual WindowHandle WindowOf(TForm& form) = 0;
    // Shows the form, runs the program's messages until the form's modal run ends, hides the form and
    // returns the result (mrCancel when the program is quitting meanwhile).
    virtual TModalResult ShowModal(TForm& form) = 0;
    // The form is about to be freed: its window goes first.
    virtual void Release(TForm& form) = 0;
};

} // namespace km::ui
