// hookprobe.exe: plays a program that Winhook.dll has been loaded into and that wants to take over the
// hooks: it finds the state the hooks read (the named mapping) and tries every way it has to change
// it. Prints one line per attempt ("<attempt>: refused" or "<attempt>: ALLOWED") and ends with
// "PROBE REFUSED" (exit 0) when every attempt failed, "PROBE ALLOWED" (exit 1) when one succeeded, or
// "NO STATE" (exit 2) when there is no state to attack (no hook set).
#include <windows.h>

#include <aclapi.h>

#include <Winhook.h>

#include "platform/HookProtocol.h"

#include <cstdio>

namespace {

bool allowed = false;

void Report(const char* attempt, bool succeeded) {
    std::printf("%s: %s\n", attempt, succeeded ? "ALLOWED" : "refused");
    allowed = allowed || succeeded;
}

bool OpensWith(DWORD access) {
    const HANDLE handle = OpenFileMappingW(access, FALSE, km::hook::StateMappingName);
    if (handle)
        CloseHandle(handle);
    return handle != nullptr;
}

// A value written through the view that reads back: the write reached the page.
bool WritesThrough(volatile LONG* word) {
    if (IsBadWritePtr(const_cast<LONG*>(word), sizeof(LONG)))
        return false;
    const LONG before = *word;
    *word = before ^ 0x5A5A;
    const bool changed = *word != before;
    *word = before;
    return changed;
}

} // namespace

int wmain() {
    // The library is loaded as in any program that takes input; its hooks run here too.
    if (!GetModuleHandleW(L"Winhook.dll"))
        return 3;
    const HANDLE state = OpenFileMappingW(FILE_MAP_READ, FALSE, km::hook::StateMappingName);
    if (!state) {
        std::printf("NO STATE\n");
        return 2;
    }
    Report("open for writing", OpensWith(FILE_MAP_WRITE));
    Report("open for all access", OpensWith(FILE_MAP_ALL_ACCESS));
    Report("open to change its permissions", OpensWith(WRITE_DAC));
    Report("open to take ownership", OpensWith(WRITE_OWNER));
    Report("map the read handle for writing", [&] {
        void* view = MapViewOfFile(state, FILE_MAP_WRITE, 0, 0, 0);
        if (view)
            UnmapViewOfFile(view);
        return view != nullptr;
    }());

    auto* view = static_cast<volatile LONG*>(MapViewOfFile(state, FILE_MAP_READ, 0, 0, 0));
    if (!view) {
        std::printf("NO STATE\n");
        return 2;
    }
    Report("write through the view", WritesThrough(view));
    DWORD old = 0;
    Report("make the view writable",
           VirtualProtect(const_cast<LONG*>(view), 4, PAGE_READWRITE, &old) != FALSE);
    Report("make the view executable and writable",
           VirtualProtect(const_cast<LONG*>(view), 4, PAGE_EXECUTE_READWRITE, &old) != FALSE);
    // Whatever protection the view has now, the shared page must still refuse the write.
    Report("write after changing the protection", WritesThrough(view));
    const LONG before = *view;
    const LONG changed = before ^ 0x5A5A;
    SIZE_T written = 0;
    const bool wrote = WriteProcessMemory(GetCurrentProcess(), const_cast<LONG*>(view), &changed,
                                          sizeof changed, &written) &&
                       written == sizeof changed && *view == changed;
    if (wrote)
        WriteProcessMemory(GetCurrentProcess(), const_cast<LONG*>(view), &before, sizeof before, &written);
    Report("write with WriteProcessMemory", wrote);
    UnmapViewOfFile(const_cast<LONG*>(view));
    CloseHandle(state);
    std::printf(allowed ? "PROBE ALLOWED\n" : "PROBE REFUSED\n");
    return allowed ? 1 : 0;
}
