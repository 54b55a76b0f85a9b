#include "sim/SimConnectLink.h"

#include "base/DebugLog.h"

namespace km {

bool TFSXcontrol::SendEvent(const std::string& eventName, std::uint32_t value) {
    if (log_.DebugEnabled("FSX"))
        log_.DebugLog("SendEvent " + eventName + " " + std::to_string(value) + ": not connected", "FSX");
    return false;
}

bool TFSXcontrol::SendText(const std::string& text) {
    if (log_.DebugEnabled("FSX"))
        log_.DebugLog("SendText " + text + ": not connected", "FSX");
    return false;
}

} // namespace km
