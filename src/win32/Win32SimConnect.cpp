#include "win32/Win32SimConnect.h"

#include "win32/LibrarySearch.h"
#include "win32/SimConnectApi.h"
#include "win32/TextConversion.h"

namespace km::win32 {

namespace api = simconnect_api;

namespace {

constexpr HResult NotLoaded = static_cast<HResult>(0x80004005u); // E_FAIL

template <class Fn>
bool Resolve(HMODULE module, const char* name, Fn& out) {
    out = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    return out != nullptr;
}

HANDLE AsHandle(SimConnectHandle handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// The library calls back on this thread, inside CallDispatch; the context carries the handler.
void CALLBACK DispatchToHandler(api::SIMCONNECT_RECV* data, DWORD size, void* context) {
    (*static_cast<const ISimConnectLibrary::RecvHandler*>(context))(data, size);
}

} // namespace

struct Win32SimConnect::Entries {
    api::OpenFn Open;
    api::CallDispatchFn CallDispatch;
    api::SubscribeToSystemEventFn SubscribeToSystemEvent;
    api::MapClientEventToSimEventFn MapClientEventToSimEvent;
    api::TransmitClientEventFn TransmitClientEvent;
    api::TextFn Text;
    api::AddToDataDefinitionFn AddToDataDefinition;
    api::RequestDataOnSimObjectFn RequestDataOnSimObject;
    api::SetDataOnSimObjectFn SetDataOnSimObject;
};

Win32SimConnect::Win32SimConnect(std::string libraryName) : libraryName_(std::move(libraryName)) {}

Win32SimConnect::~Win32SimConnect() {
    Free();
}

bool Win32SimConnect::Load() {
    if (entries_)
        return true;
    Free();
    const HMODULE module = LoadProgramLibrary(Utf8ToWide(libraryName_).c_str());
    if (!module)
        return false;
    auto* entries = new Entries{};
    const bool complete =
        Resolve(module, api::OpenName, entries->Open) &&
        Resolve(module, api::CallDispatchName, entries->CallDispatch) &&
        Resolve(module, api::SubscribeToSystemEventName, entries->SubscribeToSystemEvent) &&
        Resolve(module, api::MapClientEventToSimEventName, entries->MapClientEventToSimEvent) &&
        Resolve(module, api::TransmitClientEventName, entries->TransmitClientEvent) &&
        Resolve(module, api::TextName, entries->Text) &&
        Resolve(module, api::AddToDataDefinitionName, entries->AddToDataDefinition) &&
        Resolve(module, api::RequestDataOnSimObjectName, entries->RequestDataOnSimObject) &&
        Resolve(module, api::SetDataOnSimObjectName, entries->SetDataOnSimObject);
    if (!complete) {
        // A library without one of the entry points would leave a null pointer to call: not usable.
        delete entries;
        FreeLibrary(module);
        return false;
    }
    module_ = module;
    entries_ = entries;
    return true;
}

void Win32SimConnect::Free() {
    delete entries_;
    entries_ = nullptr;
    if (module_)
        FreeLibrary(static_cast<HMODULE>(module_));
    module_ = nullptr;
}

HResult Win32SimConnect::Open(SimConnectHandle& handle, const char* name, WindowHandle window,
                              std::uint32_t userMessage, std::uintptr_t eventHandle,
                              std::uint32_t configIndex) {
    if (!entries_)
        return NotLoaded;
    HANDLE opened = nullptr;
    const HRESULT result = entries_->Open(&opened, name, reinterpret_cast<HWND>(window), userMessage,
                                          reinterpret_cast<HANDLE>(eventHandle), configIndex);
    if (SUCCEEDED(result))
        handle = reinterpret_cast<SimConnectHandle>(opened);
    return result;
}

HResult Win32SimConnect::CallDispatch(SimConnectHandle handle, const RecvHandler& onRecv) {
    if (!entries_)
        return NotLoaded;
    return entries_->CallDispatch(AsHandle(handle), DispatchToHandler, const_cast<RecvHandler*>(&onRecv));
}

HResult Win32SimConnect::SubscribeToSystemEvent(SimConnectHandle handle, std::uint32_t eventId,
                                                const char* name) {
    return entries_ ? entries_->SubscribeToSystemEvent(AsHandle(handle), eventId, name) : NotLoaded;
}

HResult Win32SimConnect::MapClientEventToSimEvent(SimConnectHandle handle, std::uint32_t eventId,
                                                  const char* name) {
    return entries_ ? entries_->MapClientEventToSimEvent(AsHandle(handle), eventId, name) : NotLoaded;
}

HResult Win32SimConnect::TransmitClientEvent(SimConnectHandle handle, std::uint32_t objectId,
                                             std::uint32_t eventId, std::uint32_t data, std::uint32_t groupId,
                                             std::uint32_t flags) {
    return entries_ ? entries_->TransmitClientEvent(AsHandle(handle), objectId, eventId, data, groupId, flags)
                    : NotLoaded;
}

HResult Win32SimConnect::Text(SimConnectHandle handle, std::uint32_t textType, float seconds,
                              std::uint32_t eventId, std::uint32_t size, const void* text) {
    return entries_
               ? entries_->Text(AsHandle(handle), textType, seconds, eventId, size, const_cast<void*>(text))
               : NotLoaded;
}

HResult Win32SimConnect::AddToDataDefinition(SimConnectHandle handle, std::uint32_t defineId,
                                             const char* datumName, const char* unitsName,
                                             std::uint32_t datumType, float epsilon, std::uint32_t datumId) {
    return entries_ ? entries_->AddToDataDefinition(AsHandle(handle), defineId, datumName, unitsName,
                                                    datumType, epsilon, datumId)
                    : NotLoaded;
}

HResult Win32SimConnect::RequestDataOnSimObject(SimConnectHandle handle, std::uint32_t requestId,
                                                std::uint32_t defineId, std::uint32_t objectId,
                                                std::uint32_t period, std::uint32_t flags,
                                                std::uint32_t origin, std::uint32_t interval,
                                                std::uint32_t limit) {
    return entries_ ? entries_->RequestDataOnSimObject(AsHandle(handle), requestId, defineId, objectId,
                                                       period, flags, origin, interval, limit)
                    : NotLoaded;
}

HResult Win32SimConnect::SetDataOnSimObject(SimConnectHandle handle, std::uint32_t defineId,
                                            std::uint32_t objectId, std::uint32_t flags,
                                            std::uint32_t arrayCount, std::uint32_t unitSize,
                                            const void* data) {
    return entries_ ? entries_->SetDataOnSimObject(AsHandle(handle), defineId, objectId, flags, arrayCount,
                                                   unitSize, const_cast<void*>(data))
                    : NotLoaded;
}

} // namespace km::win32
