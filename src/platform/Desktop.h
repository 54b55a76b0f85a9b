#pragma once
#include <string>
#include <vector>
#include "platform/Types.h"

namespace km {

struct ScreenPoint {
    int X = 0;
    int Y = 0;
};

// Top-level windows of the desktop.
class IDesktop {
public:
    virtual ~IDesktop() = default;
    // A top-level window with this class and title, or 0.
    virtual WindowHandle FindTopLevel(const std::string& className, const std::string& title) = 0;
    // A top-level window with this class, whatever its title, or 0; 0 for an empty class too.
    virtual WindowHandle FindTopLevelOfClass(const std::string& className) = 0;
    // Shows, restores and brings the window to the foreground.
    virtual void BringToFront(WindowHandle window) = 0;
    // True when the foreground window belongs to this process (Keymesh's own window is active).
    virtual bool IsOwnWindowActive() = 0;
    // The mouse cursor's screen position.
    virtual ScreenPoint CursorPosition() = 0;
    // The titles (at most 120 characters each) of the visible top-level windows that have one, in the
    // system's enumeration order.
    virtual std::vector<std::string> VisibleWindowTitles() = 0;
    // The executable file names of the running processes, each once, sorted without regard to case.
    virtual std::vector<std::string> RunningPrograms() = 0;
};

} // namespace km
