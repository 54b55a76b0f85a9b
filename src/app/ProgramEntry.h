#pragma once
#include "platform/Desktop.h"

namespace km {

// Keymesh runs once per session: when its main window already exists, that window is brought to the
// front and true is returned, and the new process ends without creating anything.
bool ActivateRunningInstance(IDesktop& desktop);

} // namespace km
