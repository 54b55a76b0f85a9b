#pragma once
// Modal forms over the main window: each form gets its native window on first use and keeps it.
#include <windows.h>

#include <map>
#include <memory>

#include "ui/toolkit/ModalHost.h"
#include "win32/ui/FormHost.h"

namespace km::win32::ui {

class Win32ModalHost : public km::ui::IModalHost {
public:
    explicit Win32ModalHost(HWND owner) : owner_(owner) {}

    WindowHandle WindowOf(km::ui::TForm& form) override;
    km::ui::TModalResult ShowModal(km::ui::TForm& form) override;
    void Release(km::ui::TForm& form) override { hosts_.erase(&form); }

private:
    FormHost& HostOf(km::ui::TForm& form);

    HWND owner_;
    std::map<km::ui::TForm*, std::unique_ptr<FormHost>> hosts_;
};

} // namespace km::win32::ui
