/*
 * Wraps the Win32 calls used to talk with other processes: finding and messaging windows, global
 * atoms, named shared memory and message pumping. Every mapping is created with the attributes of
 * the single UserOnlySecurity object returned by Security(), and OwnedByUser checks a handle
 * against that same object. A mapping handle is viewed with MapView, released with UnmapView and
 * closed with CloseMapping.
 */
#include "win32/Win32InterProcess.h"

#include <windows.h>

#include "win32/UserOnlySecurity.h"

namespace km::win32 {

namespace {
UserOnlySecurity& Security() {
    // A function-local static, built once on the first call with thread-safe initialisation and
    // kept until the program exits.
    static UserOnlySecurity security;
    return security;
}
} // namespace

std::uint32_t Win32InterProcess::ProcessId() {
    return GetCurrentProcessId();
}

WindowHandle Win32InterProcess::FindTopWindow(const std::string& className) {
    return reinterpret_cast<WindowHandle>(FindWindowA(className.c_str(), nullptr));
}

bool Win32InterProcess::WindowExists(WindowHandle window) {
    return IsWindow(reinterpret_cast<HWND>(window)) != FALSE;
}

std::uint32_t Win32InterProcess::RegisterMessage(const std::string& name) {
    return RegisterWindowMessageA(name.c_str());
}

bool Win32InterProcess::SendMessageWait(WindowHandle window, std::uint32_t msg, std::uintptr_t wparam,
                                        std::intptr_t lparam, std::uint32_t timeoutMs, std::uintptr_t& result,
                                        std::uint32_t& lastError) {
    DWORD_PTR reply = 0;
    // Cleared first, so that a failure which sets no error code reads as 0 instead of a stale code
    // from an earlier call.
    SetLastError(0);
    // SMTO_BLOCK keeps this thread from handling other messages while it waits. The wait lasts at
    // most timeoutMs.
    const LRESULT sent = SendMessageTimeoutA(reinterpret_cast<HWND>(window), msg, wparam, lparam, SMTO_BLOCK,
                                             timeoutMs, &reply);
    lastError = sent ? 0 : GetLastError();
    result = reply;
    return sent != 0;
}

std::uint16_t Win32InterProcess::AddGlobalAtom(const std::string& name) {
    return GlobalAddAtomA(name.c_str());
}

void Win32InterProcess::DeleteGlobalAtom(std::uint16_t atom) {
    GlobalDeleteAtom(atom);
}

MappingHandle Win32InterProcess::CreateMapping(const std::string& name, std::uint32_t size, bool& existed) {
    // The security applies only when the mapping is new; an existing one keeps whatever its maker gave it.
    HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, Security().Attributes(), PAGE_READWRITE, 0,
                                        size, name.c_str());
    // GetLastError is read straight after the create call. ERROR_ALREADY_EXISTS there means the
    // handle opens a mapping that was made before. When creation fails, existed is false.
    existed = mapping != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;
    return reinterpret_cast<MappingHandle>(mapping);
}

bool Win32InterProcess::OwnedByUser(MappingHandle mapping) {
    return Security().OwnedByUser(reinterpret_cast<HANDLE>(mapping));
}

std::uint8_t* Win32InterProcess::MapView(MappingHandle mapping, std::uint32_t size) {
    return static_cast<std::uint8_t*>(
        MapViewOfFile(reinterpret_cast<HANDLE>(mapping), FILE_MAP_WRITE, 0, 0, size));
}

bool Win32InterProcess::UnmapView(std::uint8_t* view) {
    return view && UnmapViewOfFile(view) != FALSE;
}

void Win32InterProcess::CloseMapping(MappingHandle mapping) {
    if (mapping)
        CloseHandle(reinterpret_cast<HANDLE>(mapping));
}

void Win32InterProcess::Pause(std::uint32_t ms) {
    Sleep(ms);
}

void Win32InterProcess::ProcessMessages() {
    MSG message;
    bool handled = false;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        handled = true;
        if (message.message == WM_QUIT) {
            // The program's own loop must still see it and end.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (!handled)
        MsgWaitForMultipleObjectsEx(0, nullptr, 1, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

} // namespace km::win32
