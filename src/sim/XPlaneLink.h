#pragma once

namespace km {

// The X-Plane link; for now it holds its setting only.
class TXPLcontrol {
public:
    bool DuringCompilation = false; // X-Plane access while scripts compile
};

} // namespace km
