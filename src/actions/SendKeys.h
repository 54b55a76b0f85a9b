#pragma once
// The key sequence sender: text in the key sequence syntax becomes injected key strokes.
#include <string>

#include "platform/Dialogs.h"
#include "platform/Keyboard.h"

namespace km {

// Walks `text` (8-bit, system ANSI code page) and injects its keys for the focused window. True when
// the whole text was walked; false for an empty text or an unclosed brace. A repeat count that is not
// an integer raises km::Error. However the call ends, the modifiers that the text pressed are up again.
// With `wait`, the thread's keyboard messages are drained after each injected event.
bool SendKeys(IKeyboard& keyboard, IDialogs& dialogs, const std::string& text, bool wait);

} // namespace km
