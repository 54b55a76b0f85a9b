/*
 * Clock for the core, backed by the Windows tick count, message time and local time.
 */
#pragma once
#include "platform/Clock.h"

namespace km::win32 {

class Win32Clock : public IClock {
public:
    std::uint32_t TickCount() const override;
    std::uint32_t MessageTime() const override;
    TimeOfDay Now() const override;
};

} // namespace km::win32
