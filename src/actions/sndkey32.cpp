#include "actions/sndkey32.h"

namespace km {

// Placeholder so that the macro code links on its own; the key sequence sender replaces this file.
bool SendKeys(IKeyboard&, IDialogs&, const std::string&, bool) {
    return false;
}

} // namespace km
