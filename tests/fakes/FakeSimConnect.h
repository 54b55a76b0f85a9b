#pragma once
// A SimConnect library in memory: records every call as a line, answers with results a test sets, and
// delivers the records a test queues when the link dispatches.
#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "platform/SimConnectLibrary.h"

namespace km::fakes {

class FakeSimConnect : public ISimConnectLibrary {
public:
    constexpr static HResult Fail = static_cast<HResult>(0x80004005u); // E_FAIL

    bool Loadable = false; // as on a machine without the simulator
    bool Loaded = false;
    int Opens = 0;                  // each successful Open gives the handle 0x100 + Opens
    std::set<std::string> Failing;  // call names that fail ("Open", "MapClientEventToSimEvent", ...)
    std::vector<std::string> Calls; // "Name arg arg ...", numbers in decimal, texts as given
    std::deque<std::vector<std::uint8_t>> Pending; // records for the next CallDispatch
    std::vector<double> SetValues;                 // the float passed with each SetDataOnSimObject
    std::vector<std::uint32_t> TextSizes;

    // Calls whose line starts with `prefix`.
    std::vector<std::string> CallsOf(const std::string& prefix) const;

    bool Load() override;
    void Free() override { Loaded = false; }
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

    // Record builders for Pending.
    static std::vector<std::uint8_t> OpenRecord(const std::string& application = "Flight Simulator");
    static std::vector<std::uint8_t> QuitRecord();
    static std::vector<std::uint8_t> EventRecord(std::uint32_t eventId, std::uint32_t data);
    static std::vector<std::uint8_t> ExceptionRecord(std::uint32_t exception, std::uint32_t sendId,
                                                     std::uint32_t index);
    static std::vector<std::uint8_t> FloatRecord(std::uint32_t requestId, std::uint32_t defineId,
                                                 double value);
    // The datum is `text` padded with NULs to `datumSize` bytes (or cut to it).
    static std::vector<std::uint8_t> StringRecord(std::uint32_t requestId, std::uint32_t defineId,
                                                  const std::string& text, std::size_t datumSize = 256);

private:
    HResult Result(const char* call, std::string line);
};

} // namespace km::fakes
