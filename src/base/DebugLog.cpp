#include "base/DebugLog.h"

#include <cstdint>
#include <cstdio>

#include "platform/DebugOutput.h"
#include "platform/FileSystem.h"

namespace km {

void TDebugLog::StartDebug(const std::string& categories) {
    std::lock_guard lock(lines_);
    DebugCategories = categories.empty() ? DefaultCategories : categories;
    if (!DebugLines)
        DebugLines = std::make_unique<std::vector<std::string>>();
    logging_.store(true, std::memory_order_release);
}

void TDebugLog::DebugLog(const std::string& message, std::string_view category) {
    if (!DebugEnabled(category))
        return;
    // "%s (%d): %s": time of day, signed tick count, message; the category is not stored.
    const std::int32_t tick = static_cast<std::int32_t>(clock_.TickCount());
    std::string line = FormatTimeOfDay(clock_.Now(), true) + " (" + std::to_string(tick) + "): " + message;
    std::lock_guard lock(lines_);
    if (!DebugLines) // the other thread's line filled the log meanwhile
        return;
    output_.Write("KEYMESH:" + std::string(category) + ":" + message);
    DebugLines->push_back(std::move(line));
    // The log is bounded: it goes to its own file and logging stops for the rest of the run.
    if (DebugLines->size() > MaxDebugLines)
        Stop("debug_full.log");
}

void TDebugLog::FinishDebug() {
    std::lock_guard lock(lines_);
    if (DebugLines)
        Stop("debug.log");
}

void TDebugLog::Stop(const char* fileName) {
    logging_.store(false, std::memory_order_release);
    SaveDebugLines(fileName);
    DebugLines.reset();
}

void TDebugLog::SaveDebugLines(const std::string& fileName) {
    std::string text = std::string(PrivacyWarning) + "\r\n";
    for (const auto& line : *DebugLines)
        text += line + "\r\n";
    // A log that cannot be written is lost; shutdown goes on regardless.
    files_.WriteFile(fileName, text);
}

std::string FormatTimeOfDay(const TimeOfDay& t, bool twoDigitHours) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, twoDigitHours ? "%02d:%02d:%02d.%03d" : "%d:%02d:%02d.%03d", t.Hour,
                  t.Minute, t.Second, t.Millisecond);
    return buffer;
}

} // namespace km
