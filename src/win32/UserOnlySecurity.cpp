/*
 * The constructor builds, once, a security descriptor owned by the process user whose access list
 * grants that user alone full access, and Attributes() hands it out. OwnedByUser compares a kernel
 * object's owner against the same user. If any step fails, valid_ stays false: Attributes() then
 * gives nullptr and OwnedByUser gives false.
 */
#include "win32/UserOnlySecurity.h"

#include <aclapi.h>

namespace km::win32 {

UserOnlySecurity::UserOnlySecurity() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return;
    DWORD size = 0;
    // This first call only reports the buffer size the TOKEN_USER record needs. user_ then holds
    // the record together with the SID it points into, so User() stays valid for as long as this
    // object lives.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    user_.resize(size);
    const bool known = size != 0 && GetTokenInformation(token, TokenUser, user_.data(), size, &size);
    CloseHandle(token);
    if (!known || !IsValidSid(User()))
        return;
    // Room for the ACL header, one access-allowed entry and the user's SID, which the entry stores
    // in place.
    acl_.resize(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(User()));
    auto* acl = reinterpret_cast<ACL*>(acl_.data());
    valid_ = InitializeAcl(acl, static_cast<DWORD>(acl_.size()), ACL_REVISION) &&
             AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_ALL, User()) &&
             InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) &&
             SetSecurityDescriptorOwner(&descriptor_, User(), FALSE) &&
             SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE);
    attributes_.nLength = sizeof attributes_;
    attributes_.lpSecurityDescriptor = &descriptor_;
    attributes_.bInheritHandle = FALSE;
}

PSID UserOnlySecurity::User() const {
    return reinterpret_cast<const TOKEN_USER*>(user_.data())->User.Sid;
}

bool UserOnlySecurity::OwnedByUser(HANDLE object) const {
    if (!valid_)
        return false;
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(object, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                        nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    const bool same = owner && IsValidSid(owner) && EqualSid(owner, User());
    LocalFree(descriptor);
    return same;
}

} // namespace km::win32
