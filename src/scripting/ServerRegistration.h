#pragma once
// Where the automation server's class is registered. Keymesh registers it for the current user only,
// which needs no administrator rights. Wine's COM reads classes from the machine's view alone, so there
// the same keys are copied into that view when the per-user class stays unseen. On Windows the copy
// would be a machine-wide server pointing into one user's folder (an elevated run could write it), so
// it is made and removed only under Wine.
#include <string_view>

namespace km {

// After the per-user registration: whether to copy it into the machine's view.
bool CopyRegistrationMachineWide(bool userClassSeen, bool underWine);

// On unregistering: whether the machine's view holds the copy that this program made, and may go.
// `machineServer` is the class's server command in the machine's view (empty when there is none),
// `ownServer` the command this program registers.
bool RemoveMachineWideCopy(bool underWine, std::string_view machineServer, std::string_view ownServer);

} // namespace km
