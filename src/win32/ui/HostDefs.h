#pragma once
// Internals shared by the parts of FormHost.
#include <windows.h>

namespace km::win32::ui::detail {

// Private messages of the form window are far from the program's own numbers (WM_USER range).
// Destroying the window is posted, so that a handler that closed the form returns first.
constexpr UINT kDestroyMessage = WM_APP + 0x102;
// Alt+letter that no control took: the form looks for a tool button whose caption has that mnemonic
// (wParam the character); the answer is TRUE when one was clicked.
constexpr UINT kMnemonicMessage = WM_APP + 0x103;
// A key press that may move the focus or switch a page (wParam the virtual key, lParam the window that
// has the focus); the answer is TRUE when the form took it.
constexpr UINT kNavigateMessage = WM_APP + 0x104;
// The application title changed: a minimized window that shows it shows the new one.
constexpr UINT kApplicationTitleMessage = WM_APP + 0x105;

constexpr wchar_t kContainerClass[] = L"KeymeshContainer";

// Marks the host's own changes to native controls, whose notifications are no user action.
class Applying {
public:
    explicit Applying(int& depth) : depth_(depth) { ++depth_; }
    ~Applying() { --depth_; }
    Applying(const Applying&) = delete;
    Applying& operator=(const Applying&) = delete;

private:
    int& depth_;
};

// The program's icon (resource 1) at `size` pixels, the system's generic one in programs without it.
HICON ApplicationIcon(int size);

} // namespace km::win32::ui::detail
