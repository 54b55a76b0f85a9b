#pragma once
// A modal message dialog in the user's language: its title and button captions come from the text
// tables, so a language file relabels them.
#include <string>
#include <string_view>
#include <vector>

#include "base/Texts.h"
#include "platform/Dialogs.h"

namespace km {

// The keys of the titles and button captions that the built-in table has no text for (Error, Yes,
// Cancel, ...). They start empty, which shows the platform's own caption, until a language file gives
// one.
const std::vector<std::string>& MessageDialogExtraKeys();
// A table of those keys with empty texts.
TTexts MakeMessageDialogTexts();

// The key of a kind's title and of a button's caption.
std::string_view MessageKindKey(MessageKind kind);
std::string_view MessageButtonKey(MessageButton button);

// Shows `message` with the localized title and buttons and returns the button pressed. A key is looked
// up in `texts` and then in `extraTexts`; where neither has a text the platform's caption shows. The
// buttons appear in a fixed order whatever the order given (Yes, No, OK, Cancel, Abort, Retry, Ignore,
// Yes to all, No to all, Help); Retry is 20 pixels wider and Ignore moved 20 pixels to the right, room
// for the longer words some languages have there. `defaultButton` has the focus first.
MessageButton LocalizedMessageDlg(IDialogs& dialogs, const TTexts& texts, const TTexts& extraTexts,
                                  const std::string& message, MessageKind kind,
                                  std::vector<MessageButton> buttons, MessageButton defaultButton);

} // namespace km
