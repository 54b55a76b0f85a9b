/*
 * Reads the system's millisecond tick count, the time stamp of the message last taken from the
 * queue, and the local wall-clock time.
 */
#include "win32/Win32Clock.h"

#include <windows.h>

namespace km::win32 {

std::uint32_t Win32Clock::TickCount() const {
    return GetTickCount();
}

std::uint32_t Win32Clock::MessageTime() const {
    return static_cast<std::uint32_t>(GetMessageTime());
}

TimeOfDay Win32Clock::Now() const {
    SYSTEMTIME st;
    GetLocalTime(&st);
    return {st.wHour, st.wMinute, st.wSecond, st.wMilliseconds};
}

} // namespace km::win32
