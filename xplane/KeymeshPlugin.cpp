// The Keymesh X-Plane plug-in: X-Plane loads it and calls the five XPlugin functions; it serves Keymesh's
// exchange block from X-Plane's flight loop, where datarefs may be touched.
#include <windows.h>

#include <cstring>
#include <memory>

#include "XplServer.h"
#include "XplmImports.h"
#include "win32/UserOnlySecurity.h"

namespace {

using namespace km::xpl;

// X-Plane's data access behind the server's interface.
class XplmDataAccess : public IDataAccess {
public:
    Ref Find(const char* name) override { return XPLMFindDataRef(name); }
    int Types(Ref ref) override { return XPLMGetDataRefTypes(ref); }
    bool CanWrite(Ref ref) override { return XPLMCanWriteDataRef(ref) != 0; }
    int GetInt(Ref ref) override { return XPLMGetDatai(ref); }
    void SetInt(Ref ref, int value) override { XPLMSetDatai(ref, value); }
    float GetFloat(Ref ref) override { return XPLMGetDataf(ref); }
    void SetFloat(Ref ref, float value) override { XPLMSetDataf(ref, value); }
    double GetDouble(Ref ref) override { return XPLMGetDatad(ref); }
    void SetDouble(Ref ref, double value) override { XPLMSetDatad(ref, value); }
    int GetInts(Ref ref, int* values, int offset, int max) override {
        return XPLMGetDatavi(ref, values, offset, max);
    }
    void SetInts(Ref ref, const int* values, int offset, int count) override {
        XPLMSetDatavi(ref, const_cast<int*>(values), offset, count);
    }
    int GetFloats(Ref ref, float* values, int offset, int max) override {
        return XPLMGetDatavf(ref, values, offset, max);
    }
    void SetFloats(Ref ref, const float* values, int offset, int count) override {
        XPLMSetDatavf(ref, const_cast<float*>(values), offset, count);
    }
    int GetBytes(Ref ref, void* bytes, int offset, int max) override {
        return XPLMGetDatab(ref, bytes, offset, max);
    }
    void SetBytes(Ref ref, const void* bytes, int offset, int count) override {
        XPLMSetDatab(ref, const_cast<void*>(bytes), offset, count);
    }
    void Debug(const std::string& line) override { XPLMDebugString(line.c_str()); }
};

XplmDataAccess xplane;
std::unique_ptr<TXplServer> server;
HANDLE mapping = nullptr;
TXplExchange* block = nullptr;
bool enabled = false;

float FlightLoop(float, float, int, void*) {
    if (enabled && block)
        server->Serve(*block);
    return -1.0f; // again on the next frame
}

enum class BlockResult { Open, Failed, Foreign };

// The block is created by whichever side starts first; the other opens it. Both make it this user's
// alone, and neither uses one that another user's program made: that program could read and change
// every request in between.
BlockResult OpenBlock() {
    const DWORD size = 4 + ExchangeSize;
    km::win32::UserOnlySecurity security;
    mapping =
        CreateFileMappingA(INVALID_HANDLE_VALUE, security.Attributes(), PAGE_READWRITE, 0, size, MappingName);
    if (!mapping)
        return BlockResult::Failed;
    if (GetLastError() == ERROR_ALREADY_EXISTS && !security.OwnedByUser(mapping)) {
        CloseHandle(mapping);
        mapping = nullptr;
        return BlockResult::Foreign;
    }
    auto* view = static_cast<std::uint8_t*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, size));
    if (!view) {
        CloseHandle(mapping);
        mapping = nullptr;
        return BlockResult::Failed;
    }
    const std::uint32_t prefix = ExchangeSize;
    std::memcpy(view, &prefix, 4);
    block = reinterpret_cast<TXplExchange*>(view + 4);
    return BlockResult::Open;
}

void CloseBlock() {
    if (block)
        UnmapViewOfFile(reinterpret_cast<std::uint8_t*>(block) - 4);
    if (mapping)
        CloseHandle(mapping);
    block = nullptr;
    mapping = nullptr;
}

} // namespace

extern "C" __declspec(dllexport) int XPluginStart(char* outName, char* outSig, char* outDesc) {
    // X-Plane gives 256-byte buffers.
    std::strcpy(outName, "Keymesh");
    std::strcpy(outSig, "keymesh.link");
    std::strcpy(outDesc, "Lets Keymesh scripts read and write datarefs.");
    switch (OpenBlock()) {
    case BlockResult::Open:
        break;
    case BlockResult::Failed:
        XPLMDebugString("Keymesh: cannot create the shared block XPL_KEYMESH_MEMORY_FILE\n");
        return 0;
    case BlockResult::Foreign:
        XPLMDebugString("Keymesh: the shared block XPL_KEYMESH_MEMORY_FILE was made by another user's "
                        "program: not used\n");
        return 0;
    }
    // Handles of an earlier start may still sit in Keymesh (and the last one in the block): this start
    // numbers its handles differently, so that such a handle is refused rather than misread.
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    const std::uint64_t seed = static_cast<std::uint64_t>(counter.QuadPart) ^ GetTickCount64() << 20 ^
                               static_cast<std::uint64_t>(GetCurrentProcessId()) << 40;
    server = std::make_unique<TXplServer>(xplane, ChooseStartNumber(seed, block->DataRef));
    XPLMRegisterFlightLoopCallback(FlightLoop, -1.0f, nullptr);
    return 1;
}

extern "C" __declspec(dllexport) void XPluginStop() {
    XPLMUnregisterFlightLoopCallback(FlightLoop, nullptr);
    server.reset();
    CloseBlock();
}

extern "C" __declspec(dllexport) int XPluginEnable() {
    enabled = true;
    return 1;
}

extern "C" __declspec(dllexport) void XPluginDisable() {
    enabled = false;
}

extern "C" __declspec(dllexport) void XPluginReceiveMessage(int, int, void*) {}
