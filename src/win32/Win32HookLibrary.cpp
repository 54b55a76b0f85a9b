/*
 * Calls the Winhook library. Setting and freeing the hooks go through Run, which executes the work
 * on the input thread when one is set and on the caller's thread otherwise. The asked inputs are
 * kept in asked_ and applied again right after each successful SetHook.
 */
#include "win32/Win32HookLibrary.h"

#include "Winhook.h"
#include "win32/Win32InputThread.h"

namespace km::win32 {

namespace {
struct SetHookCall {
    HWND Window;
    UINT Message;
    const hook::AskedInputs* Asked;
};

void Apply(const hook::AskedInputs& inputs) {
    ::SetAskedInputs(reinterpret_cast<const DWORD*>(inputs.Keys), inputs.Mouse);
}
} // namespace

bool Win32HookLibrary::Run(bool (*work)(void*), void* context) {
    return thread_ ? thread_->RunOnThread(work, context) : work(context);
}

bool Win32HookLibrary::SetHook(WindowHandle window, std::uint32_t questionMessage) {
    // call lives on this stack frame. RunOnThread sends the message and waits, so the lambda
    // finishes reading it before SetHook returns.
    SetHookCall call{reinterpret_cast<HWND>(window), questionMessage, &asked_};
    return Run(
        [](void* context) {
            const auto& c = *static_cast<SetHookCall*>(context);
            // When setting the hook fails, the asked inputs are not applied and false is returned.
            if (!::SetHook(c.Window, c.Message))
                return false;
            Apply(*c.Asked);
            return true;
        },
        &call);
}

bool Win32HookLibrary::FreeHook() {
    return Run([](void*) { return ::FreeHook() != FALSE; }, nullptr);
}

void Win32HookLibrary::SetDialogHandle(WindowHandle dialog) {
    ::SetDialogHandle(reinterpret_cast<HWND>(dialog));
}

void Win32HookLibrary::SetAskedInputs(const hook::AskedInputs& inputs) {
    // On the question path's thread, which is also where SetHook runs (with an input thread).
    asked_ = inputs;
    Apply(inputs);
}

} // namespace km::win32
