#pragma once
// The nine entry points of SimConnect.dll that the link calls, declared from the library's published
// interface: their export names and their types. The library exports them undecorated in both
// bitnesses and calls them, and the dispatch procedure it is given, with the platform's standard
// calling convention (__stdcall on i686, the one convention on x86_64). Keymesh's adapter and the
// stand-in library of the tests share these declarations, so both agree by construction.
#include <windows.h>

#include "platform/SimConnectRecords.h"

namespace km::win32::simconnect_api {

using km::simconnect::SIMCONNECT_RECV;

using DispatchProc = void(CALLBACK*)(SIMCONNECT_RECV* data, DWORD size, void* context);

using OpenFn = HRESULT(WINAPI*)(HANDLE* handle, LPCSTR name, HWND window, DWORD userMessage,
                                HANDLE eventHandle, DWORD configIndex);
using CallDispatchFn = HRESULT(WINAPI*)(HANDLE handle, DispatchProc dispatch, void* context);
using SubscribeToSystemEventFn = HRESULT(WINAPI*)(HANDLE handle, DWORD eventId, const char* systemEventName);
using MapClientEventToSimEventFn = HRESULT(WINAPI*)(HANDLE handle, DWORD eventId, const char* eventName);
using TransmitClientEventFn = HRESULT(WINAPI*)(HANDLE handle, DWORD objectId, DWORD eventId, DWORD data,
                                               DWORD groupId, DWORD flags);
using TextFn = HRESULT(WINAPI*)(HANDLE handle, DWORD textType, float seconds, DWORD eventId, DWORD size,
                                void* text);
using AddToDataDefinitionFn = HRESULT(WINAPI*)(HANDLE handle, DWORD defineId, const char* datumName,
                                               const char* unitsName, DWORD datumType, float epsilon,
                                               DWORD datumId);
using RequestDataOnSimObjectFn = HRESULT(WINAPI*)(HANDLE handle, DWORD requestId, DWORD defineId,
                                                  DWORD objectId, DWORD period, DWORD flags, DWORD origin,
                                                  DWORD interval, DWORD limit);
using SetDataOnSimObjectFn = HRESULT(WINAPI*)(HANDLE handle, DWORD defineId, DWORD objectId, DWORD flags,
                                              DWORD arrayCount, DWORD unitSize, void* data);

inline constexpr const char* LibraryName = "SimConnect.dll";

inline constexpr const char* OpenName = "SimConnect_Open";
inline constexpr const char* CallDispatchName = "SimConnect_CallDispatch";
inline constexpr const char* SubscribeToSystemEventName = "SimConnect_SubscribeToSystemEvent";
inline constexpr const char* MapClientEventToSimEventName = "SimConnect_MapClientEventToSimEvent";
inline constexpr const char* TransmitClientEventName = "SimConnect_TransmitClientEvent";
inline constexpr const char* TextName = "SimConnect_Text";
inline constexpr const char* AddToDataDefinitionName = "SimConnect_AddToDataDefinition";
inline constexpr const char* RequestDataOnSimObjectName = "SimConnect_RequestDataOnSimObject";
inline constexpr const char* SetDataOnSimObjectName = "SimConnect_SetDataOnSimObject";

static_assert(sizeof(HANDLE) == sizeof(void*), "the connection handle is pointer-sized");
static_assert(sizeof(DWORD) == 4 && sizeof(float) == 4);

} // namespace km::win32::simconnect_api
