#pragma once
// What the simulator links need to talk to another process: named shared memory, global atoms, top-level
// windows found by class and messages sent to them with a time-out.
#include <cstdint>
#include <string>

#include "platform/Types.h"

namespace km {

using MappingHandle = std::uintptr_t; // HANDLE of a file mapping; 0 for none

class IInterProcess {
public:
    virtual ~IInterProcess() = default;

    virtual std::uint32_t ProcessId() = 0;

    // FindWindowA(className, nullptr); 0 when there is none.
    virtual WindowHandle FindTopWindow(const std::string& className) = 0;
    virtual bool WindowExists(WindowHandle window) = 0;
    // RegisterWindowMessageA; 0 on failure.
    virtual std::uint32_t RegisterMessage(const std::string& name) = 0;
    // SendMessageTimeoutA with SMTO_BLOCK. False when the call failed or timed out; lastError is the
    // system's error code then (0 for a plain time-out).
    virtual bool SendMessageWait(WindowHandle window, std::uint32_t msg, std::uintptr_t wparam,
                                 std::intptr_t lparam, std::uint32_t timeoutMs, std::uintptr_t& result,
                                 std::uint32_t& lastError) = 0;

    // GlobalAddAtomA; 0 on failure.
    virtual std::uint16_t AddGlobalAtom(const std::string& name) = 0;
    virtual void DeleteGlobalAtom(std::uint16_t atom) = 0;

    // Creates (or opens, when another process created it first) a read-write paging-file mapping of
    // `size` bytes that only this user's programs may open. 0 on failure; `existed` tells whether the
    // name was already taken.
    virtual MappingHandle CreateMapping(const std::string& name, std::uint32_t size, bool& existed) = 0;
    // True when the mapping's owner is the user this program runs as: a mapping that existed already may
    // have been made by anyone, with any access for others.
    virtual bool OwnedByUser(MappingHandle mapping) = 0;
    // Maps a writable view of the first `size` bytes; nullptr on failure.
    virtual std::uint8_t* MapView(MappingHandle mapping, std::uint32_t size) = 0;
    virtual bool UnmapView(std::uint8_t* view) = 0;
    virtual void CloseMapping(MappingHandle mapping) = 0;

    // Blocks the calling thread.
    virtual void Pause(std::uint32_t ms) = 0;
    // Lets the application handle its pending window messages (input, timers, painting) and returns.
    virtual void ProcessMessages() = 0;
};

} // namespace km
