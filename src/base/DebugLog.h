#pragma once
// The diagnostic log: timestamped lines kept in memory while the DEBUG switch is on, mirrored to the
// debugger output, written to a file once (on overflow or at the end of the run). Every layer that logs
// is handed this object; the services object at the top owns it.
#include <cstddef>
#include <memory>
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

    TDebugLog(IDebugOutput& output, const IClock& clock, IFileSystem& files)
        : output_(output), clock_(clock), files_(files) {}
    TDebugLog(const TDebugLog&) = delete;
    TDebugLog& operator=(const TDebugLog&) = delete;

    std::string DebugCategories;
    std::unique_ptr<std::vector<std::string>> DebugLines; // absent while logging is off

    void StartDebug(const std::string& categories);
    // Cheap enough for the hook-question path: callers test it before building a line.
    bool DebugEnabled(std::string_view category) const {
        return DebugLines && DebugCategories.find(category) != std::string::npos;
    }
    void DebugLog(const std::string& message, std::string_view category);
    // The end of the run: writes "debug.log" when logging is on, and logging stops.
    void FinishDebug();

private:
    void SaveDebugLines(const std::string& fileName);

    IDebugOutput& output_;
    const IClock& clock_;
    IFileSystem& files_;
};

// "hh:nn:ss.zzz" and "h:nn:ss.zzz".
std::string FormatTimeOfDay(const TimeOfDay& t, bool twoDigitHours);

} // namespace km
