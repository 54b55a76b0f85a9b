#pragma once
#include <cstdint>

namespace km {

struct TimeOfDay {
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
};

// Time as the core sees it. Tests advance a fake; nothing in the core reads a clock directly.
class IClock {
public:
    virtual ~IClock() = default;
    // Milliseconds since system start, wrapping at 2^32 (GetTickCount).
    virtual std::uint32_t TickCount() const = 0;
    // Time stamp of the window message being handled, on the tick-count clock (GetMessageTime).
    virtual std::uint32_t MessageTime() const = 0;
    virtual TimeOfDay Now() const = 0;
};

} // namespace km
