/*
 * Builds the program's subsystems, owns them and publishes itself through Globals until its
 * destructor tears them down. Once StartDebug has run, the debug log is kept in memory as
 * formatted lines. Those lines are written to a file at shutdown, or as soon as the log grows past
 * MaxDebugLines.
 */
#include "core/uGlobals.h"

#include <cstdio>

#include "actions/uBuffer.h"
#include "gamedev/GameDeviceManager.h"
#include "scripting/uScriptEngine.h"
#include "sim/FSUIPCcontrol.h"
#include "sim/FSXcontrol.h"
#include "sim/uXplControl.h"

namespace km {

// Set by the constructor; the destructor clears it only while it still points to the instance
// being destroyed.
TKyxGlobals* Globals = nullptr;

TKyxGlobals::TKyxGlobals(Platform& ports, TKeymeshForm* form) : Ports(ports), Form(form) {
    Globals = this;
    FSX = std::make_unique<TFSXcontrol>(*this);
    XPL = std::make_unique<TXPLcontrol>();
    FSUIPC = std::make_unique<TFSUIPCcontrol>();
    Buffer = std::make_unique<TKyxBuffer>(*this, ports.Timers);
    GameControl = std::make_unique<TGameControl>(ports.GameInput, ports.Queue, *this);
    ScriptEngine = std::make_unique<TScriptEngine>();
}

TKyxGlobals::~TKyxGlobals() {
    // A log still being collected is written at shutdown. One already written as debug_full.log
    // has been reset and is not written again.
    if (DebugLines) {
        SaveDebugLines("debug.log");
        DebugLines.reset();
    }
    GameControl.reset();
    Buffer.reset();
    FSUIPC.reset();
    XPL.reset();
    FSX.reset();
    ScriptEngine.reset();
    if (Globals == this)
        Globals = nullptr;
}

void TKyxGlobals::StartDebug(const std::string& categories) {
    // An empty argument selects DefaultCategories; a second call keeps the lines collected so far.
    DebugCategories = categories.empty() ? DefaultCategories : categories;
    if (!DebugLines)
        DebugLines = std::make_unique<std::vector<std::string>>();
}

void TKyxGlobals::DebugLog(const std::string& message, std::string_view category) {
    if (!DebugEnabled(category))
        return;
    // Each line also goes to the debug output with its category: category GAME and message "x"
    // give "KEYMESH:GAME:x".
    Ports.Debug.Write("KEYMESH:" + std::string(category) + ":" + message);
    // "%s (%d): %s": time of day, signed tick count, message; the category is not stored.
    const std::int32_t tick = static_cast<std::int32_t>(Ports.Clock.TickCount());
    DebugLines->push_back(FormatTimeOfDay(Ports.Clock.Now(), true) + " (" + std::to_string(tick) +
                          "): " + message);
    // The check is strictly greater, so the saved file holds MaxDebugLines + 1 lines.
    if (DebugLines->size() > MaxDebugLines) {
        // The log is bounded: it goes to its own file and logging stops for the rest of the run.
        SaveDebugLines("debug_full.log");
        DebugLines.reset();
    }
}

void TKyxGlobals::Report(const std::string& message, const std::string& category) {
    if (OnReport)
        OnReport(category + ":" + message);
}

void TKyxGlobals::SaveDebugLines(const std::string& fileName) {
    std::string text;
    for (const auto& line : *DebugLines)
        text += line + "\r\n";
    // A log that cannot be written is lost; shutdown goes on regardless.
    Ports.Files.WriteFile(fileName, text);
}

// With twoDigitHours, 9:05:03.007 gives "09:05:03.007"; without it, "9:05:03.007".
std::string FormatTimeOfDay(const TimeOfDay& t, bool twoDigitHours) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, twoDigitHours ? "%02d:%02d:%02d.%03d" : "%d:%02d:%02d.%03d", t.Hour,
                  t.Minute, t.Second, t.Millisecond);
    return buffer;
}

} // namespace km
