#pragma once
// Every port the core uses, handed to it in one piece by the program (real adapters) or a test (fakes).
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/DebugOutput.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "platform/GameInput.h"
#include "platform/HookLibrary.h"
#include "platform/InterProcess.h"
#include "platform/Keyboard.h"
#include "platform/MessageQueue.h"
#include "platform/RawInput.h"
#include "platform/ScriptHost.h"
#include "platform/Shell.h"
#include "platform/SimConnectLibrary.h"

namespace km {

struct Platform {
    IClock& Clock;
    IDebugOutput& Debug;
    IFileSystem& Files;
    IMessageQueue& Queue;
    ITimers& Timers;
    IDesktop& Desktop;
    IRawInput& RawInput;
    IHookLibrary& Hook;
    IKeyboard& Keyboard;
    IShell& Shell;
    IDialogs& Dialogs;
    ICodePage& CodePage;
    IScriptHost& Scripts;
    IScriptSystem& ScriptSystem;
    IInterProcess& InterProcess;
    ISimConnectLibrary& SimConnect;
    // Game controllers; none unless the program or a test wires them in.
    IGameInput& GameInput = NoGameInput::Instance();
};

} // namespace km
