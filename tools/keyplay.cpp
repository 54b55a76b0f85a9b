// keyplay.exe FILE [LOG BASE]: plays a list of key events with SendInput, as a keyboard driver would, for
// long runs that xdotool would take hours to type. Each line of FILE is one step:
//     d VK      press the key (a press repeated before its release is the keyboard's auto-repeat)
//     u VK      release it
//     w MS      wait MS milliseconds (steps without a wait between them form a burst)
//     s COUNT   wait until the key log LOG (keylog.exe's file) holds BASE + COUNT "CHAR" lines: the
//               program in front has taken every key so far and the macros have typed their texts.
//               The player then never runs ahead of the system by more than the keys between two
//               such steps. Gives up after 60 s without a new line: prints "STALL <lines>", exit 3.
// VK is decimal or 0x-hex. For every press it prints "SEND <vk> <microseconds>", the time just before
// the press went in, on the performance counter that keylog.exe's "times" switch also uses.
#include <windows.h>

#include "KeyTiming.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void Send(WORD vk, bool up) {
    INPUT input = tools::KeyInput(vk, up);
    SendInput(1, &input, sizeof(INPUT));
}

// Counts the "CHAR" lines of a growing file, reading only what was added since the last look.
class LogLines {
public:
    explicit LogLines(const wchar_t* path) : path_(path) {}

    long long Count() {
        const HANDLE file =
            CreateFileW(path_, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return count_;
        LARGE_INTEGER at;
        at.QuadPart = offset_;
        SetFilePointerEx(file, at, nullptr, FILE_BEGIN);
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) {
            offset_ += got;
            for (DWORD i = 0; i < got; ++i) {
                // Only the first five characters of a line matter.
                if (column_ < 5)
                    start_[column_] = buffer[i];
                ++column_;
                if (buffer[i] == '\n') {
                    if (column_ > 5 && std::memcmp(start_, "CHAR ", 5) == 0)
                        ++count_;
                    column_ = 0;
                }
            }
        }
        CloseHandle(file);
        return count_;
    }

private:
    const wchar_t* path_;
    long long offset_ = 0;
    long long count_ = 0;
    unsigned column_ = 0;
    char start_[5] = {};
};

// Waits until `log` counts `lines`; false after 60 s without a new line.
bool WaitForLines(LogLines& log, long long lines) {
    long long last = -1;
    ULONGLONG since = GetTickCount64();
    for (;;) {
        const long long now = log.Count();
        if (now >= lines)
            return true;
        if (now != last) {
            last = now;
            since = GetTickCount64();
        } else if (GetTickCount64() - since > 60000) {
            std::printf("STALL %lld\n", now);
            return false;
        }
        Sleep(2);
    }
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2 && argc != 4) {
        std::fputs("usage: keyplay FILE [LOG BASE]\n", stderr);
        return 2;
    }
    FILE* steps = _wfopen(argv[1], L"r");
    if (!steps) {
        std::fputs("keyplay: cannot open the file\n", stderr);
        return 2;
    }
    LogLines log(argc == 4 ? argv[2] : L"");
    const long long base = argc == 4 ? _wtoi64(argv[3]) : 0;
    char line[64];
    int lineNumber = 0;
    int result = 0;
    while (result == 0 && std::fgets(line, sizeof line, steps)) {
        ++lineNumber;
        char* end = nullptr;
        const long long value = std::strtoll(line + 1, &end, 0);
        switch (line[0]) {
        case 'd': {
            const long long sent = tools::Microseconds();
            Send(static_cast<WORD>(value), false);
            std::printf("SEND %lld %lld\n", value, sent);
            break;
        }
        case 'u':
            Send(static_cast<WORD>(value), true);
            break;
        case 'w':
            Sleep(static_cast<DWORD>(value));
            break;
        case 's':
            if (argc != 4) {
                std::fprintf(stderr, "keyplay: line %d: a wait for the log needs LOG and BASE\n", lineNumber);
                result = 2;
            } else if (!WaitForLines(log, base + value)) {
                result = 3;
            }
            break;
        case '\n':
        case '\r':
        case '#':
            break;
        default:
            std::fprintf(stderr, "keyplay: line %d: unknown step\n", lineNumber);
            result = 2;
            break;
        }
    }
    std::fclose(steps);
    std::fflush(stdout);
    return result;
}
