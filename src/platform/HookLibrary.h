#pragma once
#include <cstdint>
#include "platform/Types.h"

namespace km {

// The exports of Winhook.dll.
class IHookLibrary {
public:
    virtual ~IHookLibrary() = default;
    virtual bool SetHook(WindowHandle window, std::uint32_t questionMessage) = 0;
    virtual bool FreeHook() = 0;
    virtual void SetDialogHandle(WindowHandle dialog) = 0;
};

} // namespace km
