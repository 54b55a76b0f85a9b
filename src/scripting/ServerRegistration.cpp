#include "scripting/ServerRegistration.h"

#include "base/StringUtils.h"

namespace km {

bool CopyRegistrationMachineWide(bool userClassSeen, bool underWine) {
    return underWine && !userClassSeen;
}

bool RemoveMachineWideCopy(bool underWine, std::string_view machineServer, std::string_view ownServer) {
    // Paths name the same file in any letter case; a registration of another program stays.
    return underWine && !machineServer.empty() && SameText(machineServer, ownServer);
}

} // namespace km
