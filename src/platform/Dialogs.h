#pragma once
#include <optional>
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
    // The standard dialog for opening a file: `filter` is pairs of a description and its patterns
    // separated by "|" ("Applications|*.exe|All files|*.*"). The full name of the chosen file, or
    // nothing when the user cancels.
    virtual std::optional<std::string> OpenFileName(const std::string& filter,
                                                    const std::string& defaultExt) = 0;
};

} // namespace km
