#pragma once

namespace km {

// The FSUIPC link; it has no state of its own yet.
class TFSUIPCcontrol {};

} // namespace km
