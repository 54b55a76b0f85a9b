#pragma once
#include <cstdint>
#include "platform/HookProtocol.h"
#include "platform/Types.h"

namespace km {

// The exports of Winhook.dll. SetHook and FreeHook run on the thread that answers the questions (the
// adapter takes them there).
class IHookLibrary {
public:
    virtual ~IHookLibrary() = default;
    virtual bool SetHook(WindowHandle window, std::uint32_t questionMessage) = 0;
    virtual bool FreeHook() = 0;
    virtual void SetDialogHandle(WindowHandle dialog) = 0;
    // The inputs the hooks ask about from now on; everything else passes without a question.
    virtual void SetAskedInputs(const hook::AskedInputs& inputs) = 0;
};

} // namespace km
