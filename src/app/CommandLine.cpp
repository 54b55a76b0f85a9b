#include "app/CommandLine.h"

#include <algorithm>
#include <cctype>

#include "base/StringUtils.h"

namespace km {

namespace {
// Switches of the automation server; they are not configuration names.
bool IsAutomationSwitch(const std::string& param) {
    if (param.empty() || (param[0] != '/' && param[0] != '-'))
        return false;
    const std::string name = UpperCase(param.substr(1));
    return name == "REGSERVER" || name == "UNREGSERVER" || name == "AUTOMATION" || name == "EMBEDDING";
}
} // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& params) {
    TCommandLine result;
    if (params.empty())
        return result;
    const std::string& first = params[0];
    if (UpperCase(first.substr(0, 5)) == "DEBUG") {
        // The sixth character separates the switch from the categories and is skipped.
        result.Debug = true;
        if (first.size() > 6)
            result.DebugCategories = UpperCase(first.substr(6, 200));
        return result;
    }
    if (IsAutomationSwitch(first))
        return result;
    // A base name of blanks only would name the files ".ini" and ".xml": keep the default names.
    std::string base = Trim(first);
    if (!base.empty())
        result.BaseName = base;
    return result;
}

} // namespace km
