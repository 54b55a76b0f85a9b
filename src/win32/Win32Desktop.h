/*
 * Windows implementation of the core's desktop interface. The class holds no fields, so every call
 * works on the live system state.
 */
#pragma once
#include "platform/Desktop.h"

namespace km::win32 {

class Win32Desktop : public IDesktop {
public:
    WindowHandle FindTopLevel(const std::string& className, const std::string& title) override;
    WindowHandle FindTopLevelOfClass(const std::string& className) override;
    void BringToFront(WindowHandle window) override;
    bool IsOwnWindowActive() override;
    ScreenPoint CursorPosition() override;
    std::vector<std::string> VisibleWindowTitles() override;
    std::vector<std::string> RunningPrograms() override;
};

} // namespace km::win32
