#include "app/ProgramEntry.h"

#include "app/MainWindow.h"

namespace km {

bool ActivateRunningInstance(IDesktop& desktop) {
    WindowHandle running = desktop.FindTopLevel(TKeymeshForm::FormClassName, TKeymeshForm::FormCaption);
    // While minimized the window carries the application title for the task bar ("Keymesh for FS", or
    // the keystroke buffer's content): the class alone finds it then.
    if (running == 0)
        running = desktop.FindTopLevelOfClass(TKeymeshForm::FormClassName);
    if (running == 0)
        return false;
    desktop.BringToFront(running);
    return true;
}

} // namespace km
