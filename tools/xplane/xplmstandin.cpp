// A stand-in of X-Plane's plug-in library (XPLM_64.dll) for the tests: the functions that the Keymesh
// plug-in calls, over a dataref table that the host program fills, plus a few Standin* functions through
// which the host runs the flight loop.
#define KEYMESH_XPLM_EXPORTS
#include <windows.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "DataRefTable.h"
#include "XplmImports.h"

namespace {

// Every lookup and value access below goes through this one table, which the host fills with
// StandinLoadTable and reads back with StandinDumpTable.
km::xpl::TDataRefTable table;
struct FlightLoopEntry {
    XPLMFlightLoop_f Callback;
    void* Refcon;
};
// Registered callbacks in registration order. The same pair may be registered twice, and then it
// runs twice per loop.
std::vector<FlightLoopEntry> flightLoops;
// Counts the loops run. The first StandinRunFlightLoop passes 1 as the callback's counter.
int loopCounter = 0;
std::string debugText; // what the plug-in wrote to X-Plane's log

template <class T>
void GetItems(XPLMDataRef ref, T* values, int offset, int max, int& count) {
    // With no buffer, the table's own answer to a null buffer is returned as the count, as X-Plane
    // does for item counts.
    if (!values) {
        count = table.GetItems(ref, nullptr, 0, 0);
        return;
    }
    // The table works in doubles, so the items are fetched into a scratch buffer first. A negative
    // max gives an empty buffer.
    std::vector<double> items(max > 0 ? max : 0);
    count = table.GetItems(ref, items.data(), offset, max);
    // Converts each of the count items the table reported from double to T. For int, 2.9 becomes
    // 2.
    for (int i = 0; i < count; ++i)
        values[i] = static_cast<T>(items[i]);
}

template <class T>
void SetItems(XPLMDataRef ref, const T* values, int offset, int count) {
    // A negative count gives an empty copy.
    std::vector<double> items(values, values + (count > 0 ? count : 0));
    table.SetItems(ref, items.data(), offset, count);
}

} // namespace

extern "C" {

XPLMDataRef XPLMFindDataRef(const char* name) {
    return table.Find(name);
}
int XPLMCanWriteDataRef(XPLMDataRef ref) {
    auto* entry = table.Entry(ref);
    // An unknown ref has no entry and reads as not writable.
    return entry && entry->Writable;
}
XPLMDataTypeID XPLMGetDataRefTypes(XPLMDataRef ref) {
    auto* entry = table.Entry(ref);
    // An unknown ref reports no type bits, which ChooseType turns into TypeUnknown.
    return entry ? entry->Types : 0;
}
int XPLMGetDatai(XPLMDataRef ref) {
    // Numbers are kept as double, so the int getter truncates toward zero.
    return static_cast<int>(table.GetNumber(ref));
}
void XPLMSetDatai(XPLMDataRef ref, int value) {
    table.SetNumber(ref, value);
}
float XPLMGetDataf(XPLMDataRef ref) {
    return static_cast<float>(table.GetNumber(ref));
}
void XPLMSetDataf(XPLMDataRef ref, float value) {
    table.SetNumber(ref, value);
}
double XPLMGetDatad(XPLMDataRef ref) {
    return table.GetNumber(ref);
}
void XPLMSetDatad(XPLMDataRef ref, double value) {
    table.SetNumber(ref, value);
}
int XPLMGetDatavi(XPLMDataRef ref, int* values, int offset, int max) {
    int count = 0;
    GetItems(ref, values, offset, max, count);
    return count;
}
void XPLMSetDatavi(XPLMDataRef ref, int* values, int offset, int count) {
    SetItems(ref, values, offset, count);
}
int XPLMGetDatavf(XPLMDataRef ref, float* values, int offset, int max) {
    int count = 0;
    GetItems(ref, values, offset, max, count);
    return count;
}
void XPLMSetDatavf(XPLMDataRef ref, float* values, int offset, int count) {
    SetItems(ref, values, offset, count);
}
int XPLMGetDatab(XPLMDataRef ref, void* bytes, int offset, int maxBytes) {
    return table.GetBytes(ref, bytes, offset, maxBytes);
}
void XPLMSetDatab(XPLMDataRef ref, void* bytes, int offset, int length) {
    table.SetBytes(ref, bytes, offset, length);
}
void XPLMDebugString(const char* text) {
    // Kept for StandinDebugText and also sent to the debugger's output.
    debugText += text;
    OutputDebugStringA(text);
}
// The interval is ignored: every registered callback runs on each StandinRunFlightLoop.
void XPLMRegisterFlightLoopCallback(XPLMFlightLoop_f callback, float, void* refcon) {
    flightLoops.push_back({callback, refcon});
}
void XPLMUnregisterFlightLoopCallback(XPLMFlightLoop_f callback, void* refcon) {
    // Removes every entry with both this callback and this refcon.
    std::erase_if(flightLoops,
                  [&](const FlightLoopEntry& e) { return e.Callback == callback && e.Refcon == refcon; });
}

// The host's side.
__declspec(dllexport) int StandinLoadTable(const char* text) {
    return table.Load(text) ? 1 : 0;
}
// Copies the table's text (NUL-terminated, cut to size); returns its full length.
__declspec(dllexport) int StandinDumpTable(char* out, int size) {
    const std::string text = table.Dump();
    // With a size of 0 or less nothing is written, so a caller can ask for the length first. For a
    // 10-character text and a size of 4, out gets 3 characters and a NUL, and 10 is returned.
    if (size > 0)
        std::snprintf(out, size, "%s", text.c_str());
    return static_cast<int>(text.size());
}
__declspec(dllexport) void StandinRunFlightLoop(float elapsed) {
    ++loopCounter;
    // Iterating a copy keeps the loop valid when a callback registers or unregisters. A callback
    // added during the loop first runs on the next call.
    const auto loops = flightLoops; // a callback may unregister itself
    for (const auto& loop : loops)
        loop.Callback(elapsed, elapsed, loopCounter, loop.Refcon);
}
// Same contract as StandinDumpTable, over everything XPLMDebugString collected.
__declspec(dllexport) int StandinDebugText(char* out, int size) {
    if (size > 0)
        std::snprintf(out, size, "%s", debugText.c_str());
    return static_cast<int>(debugText.size());
}

} // extern "C"
