// An FSUIPC-protocol server for the tests and for users without a simulator: a hidden top-level window
// of class "UIPCMAIN" that answers the registered "FsasmLib:IPC" message by opening the client's named
// block (its name in the global atom of wParam), carrying out the records over a 64 KiB offset space and
// returning 1.
//
//   fsuipcpeer [/legacy] [/zero] [/lowversion] [/badsim] [/vanish N] [/hang N] [/set OFFSET=HEXBYTES]...
//     /legacy      window class "FS98MAIN" instead
//     /zero        reply 0 instead of 1
//     /lowversion  report FSUIPC version 0x19980004; /badsim a simulator word without 0xFADE
//     /vanish N    close the window and end after N answered messages
//     /hang N      after N answered messages, stop answering (the window hangs)
//     /set OFFSET=HEXBYTES  preset offset space bytes (OFFSET in hex)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FsuipcServer.h"

namespace {

km::fsuipc::TFsuipcServer server;
UINT ipcMessage = 0;
bool replyZero = false;
long vanishAfter = -1, hangAfter = -1, answered = 0;

LRESULT Answer(HWND window, WPARAM atom) {
    if (hangAfter >= 0 && answered >= hangAfter)
        Sleep(INFINITE);
    char name[256] = {};
    if (!GlobalGetAtomNameA(static_cast<ATOM>(atom), name, sizeof name))
        return 0;
    HANDLE mapping = OpenFileMappingA(FILE_MAP_WRITE, FALSE, name);
    auto* view =
        mapping ? static_cast<std::uint8_t*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0)) : nullptr;
    bool ok = false;
    if (view) {
        // The view's size bounds every record walk: it is all of the client's block that exists.
        MEMORY_BASIC_INFORMATION info{};
        VirtualQuery(view, &info, sizeof info);
        ok = server.Process(view, info.RegionSize);
        if (!ok)
            std::fprintf(stderr, "fsuipcpeer: malformed block: %s\n", server.LastError.c_str());
        UnmapViewOfFile(view);
    }
    if (mapping)
        CloseHandle(mapping);
    ++answered;
    if (vanishAfter >= 0 && answered >= vanishAfter)
        PostMessageW(window, WM_CLOSE, 0, 0);
    return ok && !replyZero ? 1 : 0;
}

LRESULT CALLBACK WindowProc(HWND window, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg == ipcMessage && ipcMessage != 0)
        return Answer(window, wparam);
    if (msg == WM_DESTROY)
        PostQuitMessage(0);
    return DefWindowProcW(window, msg, wparam, lparam);
}

bool Preset(const char* text) {
    char* rest = nullptr;
    unsigned long offset = std::strtoul(text, &rest, 16);
    if (*rest != '=')
        return false;
    for (++rest; rest[0] && rest[1] && offset < server.Memory.size(); rest += 2, ++offset) {
        const char byte[3] = {rest[0], rest[1], 0};
        server.Memory[offset] = static_cast<std::uint8_t>(std::strtoul(byte, nullptr, 16));
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const wchar_t* className = L"UIPCMAIN";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "/legacy")
            className = L"FS98MAIN";
        else if (arg == "/zero")
            replyZero = true;
        else if (arg == "/lowversion")
            server.SetVersions(0x19980004u, 0xFADE000Au);
        else if (arg == "/badsim")
            server.SetVersions(0x19980105u, 0x1234000Au);
        else if (arg == "/vanish" && i + 1 < argc)
            vanishAfter = std::atol(argv[++i]);
        else if (arg == "/hang" && i + 1 < argc)
            hangAfter = std::atol(argv[++i]);
        else if (arg == "/set" && i + 1 < argc && Preset(argv[i + 1]))
            ++i;
        else {
            std::fprintf(stderr, "fsuipcpeer: unknown switch %s\n", argv[i]);
            return 2;
        }
    }
    ipcMessage = RegisterWindowMessageA("FsasmLib:IPC");
    WNDCLASSW wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = className;
    if (!ipcMessage || !RegisterClassW(&wc))
        return 1;
    HWND window = CreateWindowW(className, L"FSUIPC peer", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                nullptr, wc.hInstance, nullptr);
    if (!window)
        return 1;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    return 0;
}
