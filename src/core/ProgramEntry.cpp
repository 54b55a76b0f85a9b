#include "core/ProgramEntry.h"

#include "core/CfgForm.h"

namespace km {

bool ActivateRunningInstance(IDesktop& desktop) {
    const WindowHandle running = desktop.FindTopLevel(TKeymeshForm::FormClassName, TKeymeshForm::FormCaption);
    if (running == 0)
        return false;
    desktop.BringToFront(running);
    return true;
}

} // namespace km
