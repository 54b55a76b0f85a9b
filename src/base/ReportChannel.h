#pragma once
// The user-visible report channel: short lines for the Error log page (script errors, script debug
// output, device errors). Layers that report are handed this object; the main window is the receiver.
#include <functional>
#include <string>

namespace km {

class TReportChannel {
public:
    std::function<void(const std::string&)> OnReport; // empty until the main window sets it

    void Report(const std::string& message, const std::string& category) {
        if (OnReport)
            OnReport(category + ":" + message);
    }
    void ReportError(const std::string& message) { Report(message, "ERR"); }
};

} // namespace km
