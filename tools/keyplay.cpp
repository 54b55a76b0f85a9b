// keyplay.exe FILE: plays a list of key events with SendInput, as a keyboard driver would, for long
// runs that xdotool would take hours to type. Each line of FILE is one step:
//     d VK      press the key (a press repeated before its release is the keyboard's auto-repeat)
//     u VK      release it
//     w MS      wait MS milliseconds (steps without a wait between them form a burst)
// VK is decimal or 0x-hex. For every press it prints "SEND <vk> <microseconds>", the time just before
// the press went in, on the performance counter that keylog.exe's "times" switch also uses.
#include <windows.h>

#include "KeyTiming.h"

#include <cstdio>
#include <cstdlib>

namespace {

void Send(WORD vk, bool up) {
    INPUT input = tools::KeyInput(vk, up);
    SendInput(1, &input, sizeof(INPUT));
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fputs("usage: keyplay FILE\n", stderr);
        return 2;
    }
    FILE* steps = _wfopen(argv[1], L"r");
    if (!steps) {
        std::fputs("keyplay: cannot open the file\n", stderr);
        return 2;
    }
    char line[64];
    int lineNumber = 0;
    while (std::fgets(line, sizeof line, steps)) {
        ++lineNumber;
        char* end = nullptr;
        const long value = std::strtol(line + 1, &end, 0);
        switch (line[0]) {
        case 'd': {
            const long long sent = tools::Microseconds();
            Send(static_cast<WORD>(value), false);
            std::printf("SEND %ld %lld\n", value, sent);
            break;
        }
        case 'u':
            Send(static_cast<WORD>(value), true);
            break;
        case 'w':
            Sleep(static_cast<DWORD>(value));
            break;
        case '\n':
        case '\r':
        case '#':
            break;
        default:
            std::fprintf(stderr, "keyplay: line %d: unknown step\n", lineNumber);
            std::fclose(steps);
            return 2;
        }
    }
    std::fclose(steps);
    std::fflush(stdout);
    return 0;
}
