#pragma once
#include "platform/InterProcess.h"

namespace km::win32 {

class Win32InterProcess : public IInterProcess {
public:
    std::uint32_t ProcessId() override;
    WindowHandle FindTopWindow(const std::string& className) override;
    bool WindowExists(WindowHandle window) override;
    std::uint32_t RegisterMessage(const std::string& name) override;
    bool SendMessageWait(WindowHandle window, std::uint32_t msg, std::uintptr_t wparam, std::intptr_t lparam,
                         std::uint32_t timeoutMs, std::uintptr_t& result, std::uint32_t& lastError) override;
    std::uint16_t AddGlobalAtom(const std::string& name) override;
    void DeleteGlobalAtom(std::uint16_t atom) override;
    MappingHandle CreateMapping(const std::string& name, std::uint32_t size, bool& existed) override;
    bool OwnedByUser(MappingHandle mapping) override;
    std::uint8_t* MapView(MappingHandle mapping, std::uint32_t size) override;
    bool UnmapView(std::uint8_t* view) override;
    void CloseMapping(MappingHandle mapping) override;
    void Pause(std::uint32_t ms) override;
    // Handles what waits, then waits at most a millisecond for more, so that a caller polling shared
    // memory in a loop does not spin a whole core.
    void ProcessMessages() override;
};

} // namespace km::win32
