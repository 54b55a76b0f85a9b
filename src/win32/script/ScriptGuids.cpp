// The interface ids of Active Scripting and of Keymesh's automation interface, defined once here:
// mingw's uuid library lacks some of the 64-bit scripting ids.
#include <windows.h>

#include <initguid.h>

#include <activscp.h>

#include "Keymesh_h.h"
