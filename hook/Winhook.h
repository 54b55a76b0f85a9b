#pragma once
// The exports of Winhook.dll.
#include <windows.h>

extern "C" {
__declspec(dllimport) BOOL WINAPI SetHook(HWND window, UINT questionMessage);
__declspec(dllimport) BOOL WINAPI FreeHook();
__declspec(dllimport) void WINAPI SetDialogHandle(HWND dialog);
// The asked window's thread shows that it answers (after a question went unanswered, the hooks ask
// again only once it has).
__declspec(dllimport) void WINAPI KeepAlive();
// The inputs the window wants to be asked about (km::hook::AskedInputs): eight words of bits by
// virtual-key code and the mouse bits; until the first call, nothing is asked.
__declspec(dllimport) void WINAPI SetAskedInputs(const DWORD* keys, DWORD mouse);
}
