#include "sim/SimConnectLink.h"

#include "app/Services.h"

namespace km {

bool TFSXcontrol::SendEvent(const std::string& eventName, std::uint32_t value) {
    if (globals_.DebugEnabled("FSX"))
        globals_.DebugLog("SendEvent " + eventName + " " + std::to_string(value) + ": not connected", "FSX");
    return false;
}

bool TFSXcontrol::SendText(const std::string& text) {
    if (globals_.DebugEnabled("FSX"))
        globals_.DebugLog("SendText " + text + ": not connected", "FSX");
    return false;
}

} // namespace km
