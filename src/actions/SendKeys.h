#pragma once
// The key sequence sender: text in the key sequence syntax becomes injected key strokes.
#include <string>

#include "platform/CodePage.h"
#include "platform/Dialogs.h"
#include "platform/Keyboard.h"

namespace km {

// Walks `text` (8-bit, system ANSI code page) and injects its keys for the focused window. True when
// the whole text was walked; false for an empty text or an unclosed brace. A repeat count that is not
// an integer raises km::Error. However the call ends, the modifiers that the text pressed are up again.
// With `wait`, the thread's keyboard messages are drained after each injected event.
bool SendKeys(IKeyboard& keyboard, IDialogs& dialogs, const std::string& text, bool wait);

// SendKeys of a UTF-8 text (a macro's sequence): walked in the system ANSI code page, and the message
// of a bad repeat count turned back into UTF-8, so that it shows the characters the user typed.
bool SendKeysUtf8(IKeyboard& keyboard, IDialogs& dialogs, ICodePage& codePage, const std::string& text,
                  bool wait);

} // namespace km
