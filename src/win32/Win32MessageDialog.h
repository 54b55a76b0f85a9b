#pragma once
// The modal message dialog behind IDialogs::ShowMessageDialog: an icon by kind, the text, and a row
// of buttons with the caller's captions (the platform's own where the caller gives none).
#include <windows.h>

#include <string>

#include "platform/Dialogs.h"

namespace km::win32 {

// Shows the dialog modally (owned by `owner`, which may be null), centred on the screen.
MessageButton RunMessageDialog(HWND owner, const MessageDialogRequest& request);

// What the platform calls a button or titles a kind of dialog, in the system's language where it
// says so (the Windows message box's own button texts), else in English.
std::wstring PlatformButtonCaption(MessageButton button);
std::wstring PlatformDialogTitle(MessageKind kind);

// The command identifier of a button in the dialog (IDOK, IDRETRY, ...), for tests that press one.
int MessageButtonId(MessageButton button);

} // namespace km::win32
