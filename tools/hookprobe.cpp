// hookprobe.exe [hold SECONDS]: plays a program that the hook library has been loaded into and that
// wants to take over the hooks: it finds the state the hooks read (the named mapping, through the name
// Keymesh publishes) and tries every way it has to change it. With "hold" it only keeps the state open
// for SECONDS (printing "HOLDING" once it does), as a program that wants to keep the next Keymesh from
// setting its hook. Prints one line per attempt ("<attempt>: refused" or "<attempt>: ALLOWED") and ends with
// "PROBE REFUSED" (exit 0) when every attempt failed, "PROBE ALLOWED" (exit 1) when one succeeded, or
// "NO STATE" (exit 2) when there is no state to attack (no hook set).
#include <windows.h>

#include <aclapi.h>

#include "hook/HookLibraryName.h"
#include "platform/HookProtocol.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <iterator>

namespace {

bool allowed = false;

void Report(const char* attempt, bool succeeded) {
    std::printf("%s: %s\n", attempt, succeeded ? "ALLOWED" : "refused");
    allowed = allowed || succeeded;
}

// The name of the current state, as the hooks find it.
wchar_t stateName[sizeof km::hook::StateMappingName::Text / sizeof(wchar_t)];

bool FindStateName() {
    DWORD logon = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &logon);
    std::uint64_t session = 0;
    DWORD size = sizeof session;
    if (RegGetValueW(HKEY_CURRENT_USER, km::hook::StateDirectoryKey, km::hook::DirectoryValueName(logon).Text,
                     RRF_RT_REG_QWORD, nullptr, &session, &size) != ERROR_SUCCESS)
        return false;
    const km::hook::StateMappingName name(session);
    std::copy(std::begin(name.Text), std::end(name.Text), stateName);
    return true;
}

bool OpensWith(DWORD access) {
    const HANDLE handle = OpenFileMappingW(access, FALSE, stateName);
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

int wmain(int argc, wchar_t** argv) {
    // The library is loaded as in any program that takes input; its hooks run here too.
    if (!LoadLibraryW(KEYMESH_HOOK_FILE_W)) {
        std::printf("NO LIBRARY\n");
        return 3;
    }
    const HANDLE state = FindStateName() ? OpenFileMappingW(FILE_MAP_READ, FALSE, stateName) : nullptr;
    if (!state) {
        std::printf("NO STATE\n");
        return 2;
    }
    if (argc > 2 && std::wcscmp(argv[1], L"hold") == 0) {
        const void* view = MapViewOfFile(state, FILE_MAP_READ, 0, 0, 0);
        std::printf("HOLDING\n");
        std::fflush(stdout);
        Sleep(static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10) * 1000));
        UnmapViewOfFile(view);
        CloseHandle(state);
        return 0;
    }
    Report("open for writing", OpensWith(FILE_MAP_WRITE));
    Report("open for all access", OpensWith(FILE_MAP_ALL_ACCESS));
    // The owner-rights entry takes from the owner (Keymesh's own user) the right to change the
    // permissions; Wine 8 does not honour that entry, so there this attempt succeeds for programs of
    // Keymesh's user and integrity level, which can reach into Keymesh's own memory anyway. Reported,
    // not counted: programs of lower integrity fail it on Windows through the integrity label.
    const bool ownerRewrites = [] {
        const HANDLE handle = OpenFileMappingW(WRITE_DAC, FALSE, stateName);
        if (!handle)
            return false;
        EXPLICIT_ACCESSW everyone{};
        BuildExplicitAccessWithNameW(&everyone, const_cast<wchar_t*>(L"Everyone"), FILE_MAP_ALL_ACCESS,
                                     SET_ACCESS, NO_INHERITANCE);
        ACL* acl = nullptr;
        const bool changed = SetEntriesInAclW(1, &everyone, nullptr, &acl) == ERROR_SUCCESS &&
                             SetSecurityInfo(handle, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                             nullptr, acl, nullptr) == ERROR_SUCCESS;
        if (acl)
            LocalFree(acl);
        CloseHandle(handle);
        return changed && OpensWith(FILE_MAP_WRITE);
    }();
    std::printf("grant itself writing, then open for writing (not counted): %s\n",
                ownerRewrites ? "ALLOWED" : "refused");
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
