#pragma once
// The diagnostic log: timestamped lines kept in memory while the DEBUG switch is on, mirrored to the
// debugger output, written to a file once (on overflow or at the end of the run). Every layer that logs
// is handed this object; the services object at the top owns it.
//
// Safe to write from the main thread and the input thread at once: a line is added under a lock, and
// whether logging is on is an atomic flag, so a call while logging is off costs only that test.
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"

namespace km {

class IDebugOutput;
class IFileSystem;

class TDebugLog {
public:
    static constexpr const char* DefaultCategories = "GEN:HOOK:FSX:FSUIPC:BUF:XPL";
    static constexpr std::size_t MaxDebugLines = 5000;
    // The first line of every log file, before the logged lines: the log records every key typed in
    // any program while it runs, so it must not end up where others can read it.
    static constexpr const char* PrivacyWarning =
        "WARNING: this diagnostic log holds what was typed in every program while Keymesh ran, passwords "
        "too. Keep it out of shared folders and delete it when it is no longer needed.";

    TDebugLog(IDebugOutput& output, const IClock& clock, IFileSystem& files)
        : output_(output), clock_(clock), files_(files) {}
    TDebugLog(const TDebugLog&) = delete;
    TDebugLog& operator=(const TDebugLog&) = delete;

    // Set by StartDebug before the input thread starts; read-only afterwards.
    std::string DebugCategories;
    // Absent while logging is off. Read it only where no other thread logs (tests, the end of the run).
    std::unique_ptr<std::vector<std::string>> DebugLines;

    void StartDebug(const std::string& categories);
    // Cheap enough for the hook-question path: callers test it before building a line.
    bool DebugEnabled(std::string_view category) const {
        return logging_.load(std::memory_order_acquire) &&
               DebugCategories.find(category) != std::string::npos;
    }
    void DebugLog(const std::string& message, std::string_view category);
    // The end of the run: writes "debug.log" when logging is on, and logging stops.
    void FinishDebug();

private:
    void SaveDebugLines(const std::string& fileName);
    void Stop(const char* fileName);

    std::atomic<bool> logging_{false}; // DebugLines exists
    std::mutex lines_;                 // guards DebugLines and the order of the output

    IDebugOutput& output_;
    const IClock& clock_;
    IFileSystem& files_;
};

// "hh:nn:ss.zzz" and "h:nn:ss.zzz".
std::string FormatTimeOfDay(const TimeOfDay& t, bool twoDigitHours);

} // namespace km
