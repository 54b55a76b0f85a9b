#pragma once
// Security for named objects that only this user's programs may reach (the X-Plane exchange block):
// owned by the user this program runs as, with that user alone in its access list. Shared by keymesh.exe
// and the X-Plane plug-in, so that both sides create the block alike and accept only each other's.
#include <windows.h>

#include <vector>

namespace km::win32 {

class UserOnlySecurity {
public:
    UserOnlySecurity();
    UserOnlySecurity(const UserOnlySecurity&) = delete;
    UserOnlySecurity& operator=(const UserOnlySecurity&) = delete;

    // For CreateFileMapping and the like; nullptr when the user could not be told (the system's
    // default security applies then).
    SECURITY_ATTRIBUTES* Attributes() { return valid_ ? &attributes_ : nullptr; }
    // True when the object's owner is this user; false when it is anyone else or cannot be read.
    bool OwnedByUser(HANDLE object) const;

private:
    PSID User() const;

    std::vector<BYTE> user_; // TOKEN_USER and the SID it points into
    std::vector<BYTE> acl_;
    SECURITY_DESCRIPTOR descriptor_{};
    SECURITY_ATTRIBUTES attributes_{};
    bool valid_ = false;
};

} // namespace km::win32
