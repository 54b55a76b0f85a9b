#include "app/CommandLine.h"

#include <algorithm>
#include <cctype>

#include "base/StringUtils.h"

namespace km {

namespace {
// Switches of the automation server; they are not configuration names.
TServerSwitch ServerSwitch(const std::string& param) {
    if (param.empty() || (param[0] != '/' && param[0] != '-'))
        return TServerSwitch::None;
    const std::string name = UpperCase(Trim(param.substr(1)));
    if (name == "REGSERVER")
        return TServerSwitch::RegServer;
    if (name == "UNREGSERVER")
        return TServerSwitch::UnregServer;
    if (name == "AUTOMATION" || name == "EMBEDDING")
        return TServerSwitch::StartedByCom;
    return TServerSwitch::None;
}
} // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& params) {
    TCommandLine result;
    std::vector<std::string> rest;
    for (const auto& param : params) {
        const TServerSwitch found = ServerSwitch(param);
        if (found == TServerSwitch::None)
            rest.push_back(param);
        else if (result.Server == TServerSwitch::None || found != TServerSwitch::StartedByCom)
            result.Server = found; // registering wins over a start by COM
    }
    if (rest.empty())
        return result;
    const std::string& first = rest[0];
    if (UpperCase(first.substr(0, 5)) == "DEBUG") {
        // The sixth character separates the switch from the categories and is skipped.
        result.Debug = true;
        if (first.size() > 6)
            result.DebugCategories = UpperCase(first.substr(6, 200));
        return result;
    }
    // A base name of blanks only would name the files ".ini" and ".xml": keep the default names.
    std::string base = Trim(first);
    if (!base.empty())
        result.BaseName = base;
    return result;
}

} // namespace km
