#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace km {

class TDebugLog;

// The SimConnect link. Until the simulator link is built, the library is never available and every
// request fails quietly, as the link does whenever it is not connected.
class TFSXcontrol {
public:
    explicit TFSXcontrol(TDebugLog& log) : log_(log) {}

    bool Init() { return false; } // loads the library; true when Available
    bool Available() const { return false; }
    bool SendEvent(const std::string& eventName, std::uint32_t value);
    bool SendText(const std::string& text);

    std::function<void()> OnQuit;

private:
    TDebugLog& log_;
};

} // namespace km
