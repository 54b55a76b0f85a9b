#pragma once
// The SimConnect library (SimConnect.dll, loaded at run time) as the link needs it: the nine calls it
// makes, with the library's own argument order. Texts cross this port in the system ANSI code page.
#include <cstdint>
#include <functional>

#include "platform/Types.h"

namespace km {

using SimConnectHandle = std::uintptr_t; // the library's HANDLE: pointer-sized
using HResult = std::int32_t;            // negative on failure

inline bool Succeeded(HResult result) {
    return result >= 0;
}

class ISimConnectLibrary {
public:
    // Receives one record: its bytes and its size as the library states it (cbData).
    using RecvHandler = std::function<void(const void* data, std::uint32_t size)>;

    virtual ~ISimConnectLibrary() = default;

    // Loads the library by name and resolves the nine entry points; true when already loaded. A library
    // that lacks any of them counts as not loaded: nothing would be left to call in its place.
    virtual bool Load() = 0;
    // Unloads the library; every call then fails.
    virtual void Free() = 0;

    virtual HResult Open(SimConnectHandle& handle, const char* name, WindowHandle window,
                         std::uint32_t userMessage, std::uintptr_t eventHandle,
                         std::uint32_t configIndex) = 0;
    // Hands every waiting record to `onRecv`, synchronously, before it returns.
    virtual HResult CallDispatch(SimConnectHandle handle, const RecvHandler& onRecv) = 0;
    virtual HResult SubscribeToSystemEvent(SimConnectHandle handle, std::uint32_t eventId,
                                           const char* systemEventName) = 0;
    virtual HResult MapClientEventToSimEvent(SimConnectHandle handle, std::uint32_t eventId,
                                             const char* eventName) = 0;
    virtual HResult TransmitClientEvent(SimConnectHandle handle, std::uint32_t objectId,
                                        std::uint32_t eventId, std::uint32_t data, std::uint32_t groupId,
                                        std::uint32_t flags) = 0;
    virtual HResult Text(SimConnectHandle handle, std::uint32_t textType, float seconds,
                         std::uint32_t eventId, std::uint32_t size, const void* text) = 0;
    // `unitsName` may be null (string data has no units).
    virtual HResult AddToDataDefinition(SimConnectHandle handle, std::uint32_t defineId,
                                        const char* datumName, const char* unitsName, std::uint32_t datumType,
                                        float epsilon, std::uint32_t datumId) = 0;
    virtual HResult RequestDataOnSimObject(SimConnectHandle handle, std::uint32_t requestId,
                                           std::uint32_t defineId, std::uint32_t objectId,
                                           std::uint32_t period, std::uint32_t flags, std::uint32_t origin,
                                           std::uint32_t interval, std::uint32_t limit) = 0;
    virtual HResult SetDataOnSimObject(SimConnectHandle handle, std::uint32_t defineId,
                                       std::uint32_t objectId, std::uint32_t flags, std::uint32_t arrayCount,
                                       std::uint32_t unitSize, const void* data) = 0;
};

} // namespace km
