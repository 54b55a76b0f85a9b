#pragma once
// The diagnostic log's lines as tests compare them: each without the time stamp that starts it
// ("12:00:00.000 (1234): ").
#include <string>
#include <vector>

#include "base/DebugLog.h"

namespace km::fakes {

inline std::string WithoutTimeStamp(const std::string& line) {
    const auto end = line.find("): ");
    return end == std::string::npos ? line : line.substr(end + 3);
}

// Every line logged so far (none while logging is off).
inline std::vector<std::string> LogLines(const TDebugLog& log) {
    std::vector<std::string> lines;
    if (log.DebugLines)
        for (const auto& line : *log.DebugLines)
            lines.push_back(WithoutTimeStamp(line));
    return lines;
}

// The lines logged since the last call, which forgets them.
inline std::vector<std::string> TakeLogLines(TDebugLog& log) {
    std::vector<std::string> lines = LogLines(log);
    if (log.DebugLines)
        log.DebugLines->clear();
    return lines;
}

} // namespace km::fakes
