#pragma once
// The real ports, one of each, owned in one place by the program. The keyboard and the timers live with
// the code that owns their window and are passed in when the core's view is built.
#include "platform/Platform.h"
#include "win32/Win32Clock.h"
#include "win32/Win32CodePage.h"
#include "win32/Win32DebugOutput.h"
#include "win32/Win32Desktop.h"
#include "win32/Win32Dialogs.h"
#include "win32/Win32FileSystem.h"
#include "win32/Win32GameInput.h"
#include "win32/Win32HookLibrary.h"
#include "win32/Win32InterProcess.h"
#include "win32/Win32MessageQueue.h"
#include "win32/Win32RawInput.h"
#include "win32/Win32Shell.h"
#include "win32/script/Win32ScriptHost.h"
#include "win32/Win32SimConnect.h"

namespace km::win32 {

struct Win32Ports {
    Win32Clock Clock;
    Win32DebugOutput Debug;
    Win32FileSystem Files;
    Win32MessageQueue Queue; // bind to the main window with SetWindow once it exists
    Win32Desktop Desktop;
    Win32RawInput RawInput;
    Win32HookLibrary Hook;
    Win32Shell Shell;
    Win32Dialogs Dialogs; // SetOwner with the main window once it exists
    Win32CodePage CodePage;
    Win32ScriptHost Scripts; // needs COM started on this thread before it is used
    Win32ScriptSystem ScriptSystem;
    Win32InterProcess InterProcess;
    Win32SimConnect SimConnect;
    Win32GameInput GameInput;

    // The ports refer to this object: it must outlive the returned Platform.
    Platform MakePlatform(IKeyboard& keyboard, ITimers& timers);
    // Binds the queue and the error boxes to the main window, once it is created.
    void SetMainWindow(WindowHandle window);
};

} // namespace km::win32
