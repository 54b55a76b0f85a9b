#include "sim/MemMap.h"

#include <cstring>

namespace km {

TMemMap::TMemMap(IInterProcess& ports, const std::string& name, std::uint32_t size) : ports_(ports) {
    bool existed = false;
    mapping_ = ports.CreateMapping(name, size + 4, existed);
    // Another user's program that made the block first could read and change every request in between.
    if (mapping_ && existed && !ports.OwnedByUser(mapping_)) {
        ports.CloseMapping(mapping_);
        throw EMemMapException("Shared memory " + name + " was made by another user's program: not used");
    }
    if (mapping_)
        view_ = ports.MapView(mapping_, size + 4);
    if (!view_) {
        if (mapping_)
            ports.CloseMapping(mapping_);
        throw EMemMapException("Error creating memory mapping");
    }
    std::memcpy(view_, &size, 4);
    Memory = view_ + 4;
}

TMemMap::~TMemMap() {
    ports_.UnmapView(view_);
    ports_.CloseMapping(mapping_);
}

} // namespace km
