#pragma once
#include "platform/Dialogs.h"
#include "platform/Types.h"

namespace km::win32 {

class Win32Dialogs : public IDialogs {
public:
    // Error boxes belong to the main window once it exists (set after creation), so they stay in front of it.
    void SetOwner(WindowHandle owner) { owner_ = owner; }

    void ShowMessage(const std::string& text, const std::string& caption) override;
    void ShowError(const std::string& text) override;
    std::optional<std::string> OpenFileName(const std::string& filter,
                                            const std::string& defaultExt) override;
    MessageButton ShowMessageDialog(const MessageDialogRequest& request) override;

private:
    WindowHandle owner_ = 0;
};

} // namespace km::win32
