#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace km {

class TKyxGlobals;

// The SimConnect link. Until the simulator link is built, the library is never available and every
// request fails quietly, as the link does whenever it is not connected.
class TFSXcontrol {
public:
    explicit TFSXcontrol(TKyxGlobals& globals) : globals_(globals) {}

    bool Init() { return false; } // loads the library; true when Available
    bool Available() const { return false; }
    bool SendEvent(const std::string& eventName, std::uint32_t value);
    bool SendText(const std::string& text);

    std::function<void()> OnQuit;

private:
    TKyxGlobals& globals_;
};

} // namespace km
