#pragma once
// The program's message loop and what it does with errors that escaped a handler.
#include <windows.h>

#include <functional>
#include <string>

namespace km::win32::ui {

// Runs until WM_QUIT; returns its exit code. Errors that window procedures caught (see Guarded) are shown
// here, one box each, and the loop carries on.
int RunMessageLoop();

// Shows an error's text. The standard presenter is a modal error box titled with the application title;
// tests plug in their own. Null restores the standard one.
using ErrorPresenter = std::function<void(const std::string& text)>;
void SetErrorPresenter(ErrorPresenter presenter);

// Queues an error for the loop to show (and wakes the loop).
void ReportHandlerError(const std::string& text);
// Shows the queued errors now; the loop does this itself.
void ShowPendingErrors();

// Runs `body`, catching every exception: C++ exceptions must not unwind through the system's frames that
// called a window procedure. Returns false when one was caught (and queued for the loop).
template <class Body>
bool Guarded(Body&& body) noexcept {
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        ReportHandlerError(e.what());
    } catch (...) {
        ReportHandlerError("Unknown error");
    }
    return false;
}

// Runs the program's messages, as RunMessageLoop does, until `done` holds (checked before each message).
// False when the program is quitting meanwhile: WM_QUIT is posted again for the outer loop.
bool RunModalLoop(const std::function<bool()>& done);

// The text that the task bar shows for the minimized main window, and the title of error boxes.
void SetApplicationTitle(const std::string& title);
const std::string& ApplicationTitle();

// Top-level windows whose keyboard navigation (Tab between controls) the loop handles.
void AddDialogWindow(HWND hwnd);
void RemoveDialogWindow(HWND hwnd);

} // namespace km::win32::ui
