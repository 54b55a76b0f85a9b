#include "win32/Win32Platform.h"

namespace km::win32 {

Platform Win32Ports::MakePlatform(IKeyboard& keyboard, ITimers& timers) {
    return Platform{Clock,    Debug,        Files,        Queue,      timers,   Desktop,
                    RawInput, Hook,         keyboard,     Shell,      Dialogs,  CodePage,
                    Scripts,  ScriptSystem, InterProcess, SimConnect, GameInput};
}

void Win32Ports::SetMainWindow(WindowHandle window) {
    Queue.SetWindow(window);
    Dialogs.SetOwner(window);
}

} // namespace km::win32
