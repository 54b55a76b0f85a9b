#pragma once
#include <string>

namespace km {

// Modal message boxes.
class IDialogs {
public:
    virtual ~IDialogs() = default;
    // A box with an OK button and no owner window.
    virtual void ShowMessage(const std::string& text, const std::string& caption) = 0;
    // The standard error box that the message loop shows for an error no handler caught.
    virtual void ShowError(const std::string& text) = 0;
    // A warning with the buttons Yes and Cancel; true for Yes.
    virtual bool AskWarning(const std::string& text, const std::string& caption) = 0;
};

} // namespace km
