#pragma once
// Keymesh as an automation server for other programs: the per-user registration of the type library
// and the class "Keymesh.KeymeshIntf" (no administrator rights needed), and the class object that the
// running program offers while its services exist.
#include <windows.h>

#include <memory>
#include <string>

#include "win32/script/KeymeshIntf.h"

namespace km::win32 {

constexpr const wchar_t* KeymeshProgId = L"Keymesh.KeymeshIntf";

// Registers the type library and the class for the current user, with `exePath` as the server (under
// Wine also the copy in the machine's view that its COM needs). The error text is empty on success.
std::wstring RegisterAutomationServer(const std::wstring& exePath);
// Removes what RegisterAutomationServer wrote for this program; what is missing already counts as
// removed. A machine-wide registration is never touched, except the copy made under Wine for this very
// program.
std::wstring UnregisterAutomationServer();
// This program's own path.
std::wstring ProgramPath();

class AutomationServer {
public:
    explicit AutomationServer(std::shared_ptr<ApiLink> link) : link_(std::move(link)) {}
    ~AutomationServer() { Stop(); }
    AutomationServer(const AutomationServer&) = delete;
    AutomationServer& operator=(const AutomationServer&) = delete;

    // Offers the class to other programs; several clients share this running program.
    bool Start();
    // Withdraws the class; objects that clients still hold fail every call from then on.
    void Stop();

private:
    std::shared_ptr<ApiLink> link_;
    DWORD cookie_ = 0;
};

} // namespace km::win32
