#pragma once
#include <optional>
#include <string>
#include <vector>

namespace km {

// The kind of a message dialog: it picks the icon, and the title when the caller gives none.
enum class MessageKind { Warning, Error, Information, Confirmation };

// The buttons a message dialog can offer; the one pressed is the dialog's answer.
enum class MessageButton { Yes, No, Ok, Cancel, Abort, Retry, Ignore, YesToAll, NoToAll, Help };

struct MessageDialogButton {
    MessageButton Button = MessageButton::Ok;
    // Empty: the platform's own caption for this button.
    std::string Caption;
    // Logical pixels (96 per inch) added to the button's width, and by which it is moved to the right,
    // both from the place the uniform button row would give it.
    int ExtraWidth = 0;
    int Shift = 0;
};

struct MessageDialogRequest {
    std::string Text;
    // Empty: the platform's own title for the kind.
    std::string Title;
    MessageKind Kind = MessageKind::Information;
    // Left to right.
    std::vector<MessageDialogButton> Buttons;
    // Focused first and pressed by Enter; must be one of Buttons.
    MessageButton Default = MessageButton::Ok;
};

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
    // A modal dialog centred on the screen; returns the button pressed. Closing it without a button
    // (Escape, the close box) answers Cancel, whether or not the dialog offers that button.
    virtual MessageButton ShowMessageDialog(const MessageDialogRequest& request) = 0;
};

} // namespace km
