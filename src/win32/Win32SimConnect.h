#pragma once
// SimConnect.dll, loaded by name at run time; never linked, so Keymesh starts without it.
#include <string>

#include "platform/SimConnectLibrary.h"

namespace km::win32 {

class Win32SimConnect : public ISimConnectLibrary {
public:
    // `libraryName` is looked for beside keymesh.exe and in the system folders (a full path is taken as
    // it stands), never in the current folder or on PATH.
    explicit Win32SimConnect(std::string libraryName = "SimConnect.dll");
    ~Win32SimConnect() override;
    Win32SimConnect(const Win32SimConnect&) = delete;
    Win32SimConnect& operator=(const Win32SimConnect&) = delete;

    bool Load() override;
    void Free() override;
    HResult Open(SimConnectHandle& handle, const char* name, WindowHandle window, std::uint32_t userMessage,
                 std::uintptr_t eventHandle, std::uint32_t configIndex) override;
    HResult CallDispatch(SimConnectHandle handle, const RecvHandler& onRecv) override;
    HResult SubscribeToSystemEvent(SimConnectHandle handle, std::uint32_t eventId, const char* name) override;
    HResult MapClientEventToSimEvent(SimConnectHandle handle, std::uint32_t eventId,
                                     const char* name) override;
    HResult TransmitClientEvent(SimConnectHandle handle, std::uint32_t objectId, std::uint32_t eventId,
                                std::uint32_t data, std::uint32_t groupId, std::uint32_t flags) override;
    HResult Text(SimConnectHandle handle, std::uint32_t textType, float seconds, std::uint32_t eventId,
                 std::uint32_t size, const void* text) override;
    HResult AddToDataDefinition(SimConnectHandle handle, std::uint32_t defineId, const char* datumName,
                                const char* unitsName, std::uint32_t datumType, float epsilon,
                                std::uint32_t datumId) override;
    HResult RequestDataOnSimObject(SimConnectHandle handle, std::uint32_t requestId, std::uint32_t defineId,
                                   std::uint32_t objectId, std::uint32_t period, std::uint32_t flags,
                                   std::uint32_t origin, std::uint32_t interval,
                                   std::uint32_t limit) override;
    HResult SetDataOnSimObject(SimConnectHandle handle, std::uint32_t defineId, std::uint32_t objectId,
                               std::uint32_t flags, std::uint32_t arrayCount, std::uint32_t unitSize,
                               const void* data) override;

private:
    struct Entries;
    std::string libraryName_;
    void* module_ = nullptr;     // HMODULE
    Entries* entries_ = nullptr; // all nine resolved, or null
};

} // namespace km::win32
