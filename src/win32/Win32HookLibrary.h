#pragma once
#include "platform/HookLibrary.h"

namespace km::win32 {

class Win32InputThread;

// Winhook.dll, linked at build time: the program does not start without it. With an input thread,
// the hooks are set and freed there, and the asked inputs are published from there.
class Win32HookLibrary : public IHookLibrary {
public:
    void SetThread(Win32InputThread* thread) { thread_ = thread; }

    bool SetHook(WindowHandle window, std::uint32_t questionMessage) override;
    bool FreeHook() override;
    void SetDialogHandle(WindowHandle dialog) override;
    void SetAskedInputs(const hook::AskedInputs& inputs) override;

private:
    bool Run(bool (*work)(void*), void* context);

    Win32InputThread* thread_ = nullptr;
    // The last set asked for; a set published before the hook exists is applied when it is set.
    hook::AskedInputs asked_;
};

} // namespace km::win32
