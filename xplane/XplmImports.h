#pragma once
// The few functions of X-Plane's plug-in library (XPLM_64.dll) that the Keymesh plug-in calls, declared
// from the published interface. The import library is made from XPLM_64.def beside this file.
#ifdef __cplusplus
extern "C" {
#endif

typedef void* XPLMDataRef;
typedef int XPLMDataTypeID; // bits: 1 int, 2 float, 4 double, 8 float array, 16 int array, 32 data
typedef float (*XPLMFlightLoop_f)(float elapsedSinceLastCall, float elapsedSinceLastFlightLoop, int counter,
                                  void* refcon);

#ifdef KEYMESH_XPLM_EXPORTS
#define KEYMESH_XPLM_API __declspec(dllexport)
#else
#define KEYMESH_XPLM_API __declspec(dllimport)
#endif

KEYMESH_XPLM_API XPLMDataRef XPLMFindDataRef(const char* name);
KEYMESH_XPLM_API int XPLMCanWriteDataRef(XPLMDataRef ref);
KEYMESH_XPLM_API XPLMDataTypeID XPLMGetDataRefTypes(XPLMDataRef ref);
KEYMESH_XPLM_API int XPLMGetDatai(XPLMDataRef ref);
KEYMESH_XPLM_API void XPLMSetDatai(XPLMDataRef ref, int value);
KEYMESH_XPLM_API float XPLMGetDataf(XPLMDataRef ref);
KEYMESH_XPLM_API void XPLMSetDataf(XPLMDataRef ref, float value);
KEYMESH_XPLM_API double XPLMGetDatad(XPLMDataRef ref);
KEYMESH_XPLM_API void XPLMSetDatad(XPLMDataRef ref, double value);
KEYMESH_XPLM_API int XPLMGetDatavi(XPLMDataRef ref, int* values, int offset, int max);
KEYMESH_XPLM_API void XPLMSetDatavi(XPLMDataRef ref, int* values, int offset, int count);
KEYMESH_XPLM_API int XPLMGetDatavf(XPLMDataRef ref, float* values, int offset, int max);
KEYMESH_XPLM_API void XPLMSetDatavf(XPLMDataRef ref, float* values, int offset, int count);
KEYMESH_XPLM_API int XPLMGetDatab(XPLMDataRef ref, void* bytes, int offset, int maxBytes);
KEYMESH_XPLM_API void XPLMSetDatab(XPLMDataRef ref, void* bytes, int offset, int length);
KEYMESH_XPLM_API void XPLMDebugString(const char* text);
KEYMESH_XPLM_API void XPLMRegisterFlightLoopCallback(XPLMFlightLoop_f callback, float interval, void* refcon);
KEYMESH_XPLM_API void XPLMUnregisterFlightLoopCallback(XPLMFlightLoop_f callback, void* refcon);

#ifdef __cplusplus
}
#endif
