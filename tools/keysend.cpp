// keysend.exe COUNT [INTERVAL_MS] [VK]: presses and releases the key VK (default 0x41, A) COUNT times,
// INTERVAL_MS apart (default 20), with SendInput as a keyboard driver would, and prints one line per
// press, "SEND <n> <microseconds>", the time just before the press went in. The clock is the
// performance counter, which keylog.exe with its "times" switch also uses, so the two logs give each
// key's way to the window in front.
#include <windows.h>

#include "KeyTiming.h"

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fputs("usage: keysend COUNT [INTERVAL_MS] [VK]\n", stderr);
        return 2;
    }
    const int count = _wtoi(argv[1]);
    const DWORD interval = argc > 2 ? static_cast<DWORD>(_wtoi(argv[2])) : 20;
    const WORD vk = argc > 3 ? static_cast<WORD>(std::wcstol(argv[3], nullptr, 0)) : 0x41;
    for (int n = 1; n <= count; ++n) {
        INPUT down = tools::KeyInput(vk, false), up = tools::KeyInput(vk, true);
        const long long sent = tools::Microseconds();
        SendInput(1, &down, sizeof(INPUT));
        SendInput(1, &up, sizeof(INPUT));
        std::printf("SEND %d %lld\n", n, sent);
        Sleep(interval);
    }
    return 0;
}
