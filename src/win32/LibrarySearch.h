#pragma once
// Where Keymesh takes the libraries it loads at run time. The current folder and PATH are never
// searched: a library dropped there (Downloads, a shared "Start in" folder, a simulator's folder) would
// run as the user, or as administrator when Keymesh runs elevated.
#include <windows.h>

namespace km::win32 {

// Limits every later load by name to the program's folder and the system folders. Called first thing
// in the program, before anything can load a library.
void RestrictLibrarySearch();

// A library of the system, by name, from the system folder only.
HMODULE LoadSystemLibrary(const wchar_t* name);

// A library that the user supplies (SimConnect.dll): from the program's folder or the system folders.
// A full path is loaded as it stands.
HMODULE LoadProgramLibrary(const wchar_t* name);

} // namespace km::win32
