#pragma once
// A named paging-file mapping with a 32-bit size prefix, created or opened (another process of the same
// user may have created it first) and mapped for the whole lifetime of the object.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/InterProcess.h"

namespace km {

class EMemMapException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TMemMap {
public:
    // Maps `size` + 4 bytes, writes `size` at the start; Memory is the byte after the prefix.
    // Raises EMemMapException "Error creating memory mapping" when either step fails, and refuses a
    // mapping that another user made.
    TMemMap(IInterProcess& ports, const std::string& name, std::uint32_t size);
    // Unmaps and closes; a failure there cannot be raised from a destructor and is ignored (the system
    // releases the view with the process anyway).
    ~TMemMap();
    TMemMap(const TMemMap&) = delete;
    TMemMap& operator=(const TMemMap&) = delete;

    std::uint8_t* Memory = nullptr;

private:
    IInterProcess& ports_;
    MappingHandle mapping_ = 0;
    std::uint8_t* view_ = nullptr;
};

} // namespace km
