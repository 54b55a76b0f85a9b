// filelock.exe PATH: holds PATH open without sharing it with anyone, as an editor or a backup program
// may, until the process is ended. Creates "PATH.locked" once the file is held, for a test to wait on.
#include <windows.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    if (__argc < 2)
        return 2;
    const std::wstring path = __wargv[1];
    HANDLE held = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE)
        return 3;
    HANDLE marker = CreateFileW((path + L".locked").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    CloseHandle(marker);
    Sleep(INFINITE);
    return 0;
}
