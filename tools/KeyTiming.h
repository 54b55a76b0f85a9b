// What the key tools share: the clock their logs are stamped with, and a key as a keyboard driver
// sends it. keysend/keyplay stamp each press, keylog each arrival, on the same clock, so the two logs
// give each key's way to the window in front.
#pragma once

#include <windows.h>

namespace tools {

// The performance counter in microseconds.
inline long long Microseconds() {
    static const LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart / frequency.QuadPart * 1000000 +
           now.QuadPart % frequency.QuadPart * 1000000 / frequency.QuadPart;
}

// A press or release of `vk` with its scan code, for SendInput.
inline INPUT KeyInput(WORD vk, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

} // namespace tools
