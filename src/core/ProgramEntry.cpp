#include "core/ProgramEntry.h"

#include "core/CfgForm.h"

namespace km {

bool ActivateRunningInstance(IDesktop& desktop) {
    WindowHandle running = desktop.FindTopLevel(TKeymeshForm::FormClassName, TKeymeshForm::FormCaption);
    // While minimized, the window shows the application title (which may carry the keystroke
    // buffer's content) instead of its caption; it is still the running copy.
    if (running == 0)
        running = desktop.FindTopLevelOfClass(TKeymeshForm::FormClassName);
    if (running == 0)
        return false;
    desktop.BringToFront(running);
    return true;
}

} // namespace km
