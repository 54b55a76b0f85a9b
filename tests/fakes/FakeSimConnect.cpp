/*
 * Implements a recording SimConnect fake. Each call appends one text line describing its arguments
 * to Calls, and returns Fail when its bare name is in Failing, otherwise 0. Open hands out
 * numbered handles, and CallDispatch feeds every queued record in Pending to the caller's handler.
 * The record builders produce byte images of receive records with size, version and id in the
 * header, so tests can queue them in Pending and drive the code under test as if the simulator had
 * sent them.
 */
#include "fakes/FakeSimConnect.h"

#include <algorithm>
#include <cstring>

#include "platform/SimConnectRecords.h"

namespace km::fakes {

using namespace simconnect;

namespace {

// A null pointer prints as the bare word null, so it stays distinct from an empty name, which
// prints as "".
std::string Quoted(const char* text) {
    if (!text)
        return "null";
    std::string quoted = "\"";
    quoted.append(text).push_back('"');
    return quoted;
}

// The record is taken by value so the header can be filled in on the copy; dwSize is the struct's
// own size, which DataRecord later overwrites.
template <class Record>
std::vector<std::uint8_t> Bytes(Record record, std::uint32_t id) {
    record.Header.dwSize = sizeof record;
    record.Header.dwVersion = 4;
    record.Header.dwID = id;
    std::vector<std::uint8_t> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

// Builds a SIMOBJECT_DATA record whose single datum starts at SimObjectDataOffset.
std::vector<std::uint8_t> DataRecord(std::uint32_t requestId, std::uint32_t defineId, const void* datum,
                                     std::size_t datumSize) {
    SIMCONNECT_RECV_SIMOBJECT_DATA record{};
    record.dwRequestID = requestId;
    record.dwDefineID = defineId;
    record.dwDefineCount = 1;
    std::vector<std::uint8_t> bytes = Bytes(record, SIMCONNECT_RECV_ID_SIMOBJECT_DATA);
    bytes.resize(SimObjectDataOffset + datumSize);
    std::memcpy(bytes.data() + SimObjectDataOffset, datum, datumSize);
    const auto size = static_cast<std::uint32_t>(bytes.size());
    // The size is written over the first four bytes, where Bytes put dwSize, so it covers the
    // appended datum: for a double it is SimObjectDataOffset + 8.
    std::memcpy(bytes.data(), &size, sizeof size);
    return bytes;
}

} // namespace

// rfind at position 0 is a starts-with test; an empty prefix returns every call.
std::vector<std::string> FakeSimConnect::CallsOf(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const auto& call : Calls)
        if (call.rfind(prefix, 0) == 0)
            found.push_back(call);
    return found;
}

// The line is logged even when the call fails; failure is chosen by the call name alone, so one
// argument set cannot be failed on its own.
HResult FakeSimConnect::Result(const char* call, std::string line) {
    Calls.push_back(std::move(line));
    return Failing.count(call) ? Fail : 0;
}

bool FakeSimConnect::Load() {
    Calls.push_back("Load");
    // Loaded stays true once set: with Loadable false the first Load returns false, after Loadable
    // turns true it returns true, and clearing Loadable afterwards changes nothing.
    Loaded = Loaded || Loadable;
    return Loaded;
}

HResult FakeSimConnect::Open(SimConnectHandle& handle, const char* name, WindowHandle window,
                             std::uint32_t userMessage, std::uintptr_t eventHandle,
                             std::uint32_t configIndex) {
    const HResult result = Result(
        "Open", "Open " + Quoted(name) + " " + std::to_string(window) + " " + std::to_string(userMessage) +
                    " " + std::to_string(eventHandle) + " " + std::to_string(configIndex));
    // Only a successful open changes the handle and counts in Opens, so the first two successes
    // give 0x101 and 0x102, and a failure leaves the caller's handle untouched.
    if (result >= 0)
        handle = 0x100 + static_cast<SimConnectHandle>(++Opens);
    return result;
}

HResult FakeSimConnect::CallDispatch(SimConnectHandle handle, const RecvHandler& onRecv) {
    // Records are delivered even when CallDispatch is set to fail. Each one is taken out of
    // Pending before the handler runs, so records the handler queues are delivered in the same
    // call.
    const HResult result = Result("CallDispatch", "CallDispatch " + std::to_string(handle));
    while (!Pending.empty()) {
        const std::vector<std::uint8_t> record = std::move(Pending.front());
        Pending.pop_front();
        onRecv(record.data(), static_cast<std::uint32_t>(record.size()));
    }
    return result;
}

HResult FakeSimConnect::SubscribeToSystemEvent(SimConnectHandle handle, std::uint32_t eventId,
                                               const char* name) {
    return Result("SubscribeToSystemEvent", "SubscribeToSystemEvent " + std::to_string(handle) + " " +
                                                std::to_string(eventId) + " " + Quoted(name));
}

HResult FakeSimConnect::MapClientEventToSimEvent(SimConnectHandle handle, std::uint32_t eventId,
                                                 const char* name) {
    return Result("MapClientEventToSimEvent", "MapClientEventToSimEvent " + std::to_string(handle) + " " +
                                                  std::to_string(eventId) + " " + Quoted(name));
}

HResult FakeSimConnect::TransmitClientEvent(SimConnectHandle handle, std::uint32_t objectId,
                                            std::uint32_t eventId, std::uint32_t data, std::uint32_t groupId,
                                            std::uint32_t flags) {
    return Result("TransmitClientEvent", "TransmitClientEvent " + std::to_string(handle) + " " +
                                             std::to_string(objectId) + " " + std::to_string(eventId) + " " +
                                             std::to_string(data) + " " + std::to_string(groupId) + " " +
                                             std::to_string(flags));
}

HResult FakeSimConnect::Text(SimConnectHandle handle, std::uint32_t textType, float seconds,
                             std::uint32_t eventId, std::uint32_t size, const void* text) {
    // The size is kept before any check, including for texts that lack the NUL.
    TextSizes.push_back(size);
    // The text is read as the library would: exactly `size` bytes, the last one a NUL.
    const auto* bytes = static_cast<const char*>(text);
    // Size 3 with "Hi\0" shows "Hi"; size 0 or a last byte other than NUL shows "<no NUL>".
    const std::string shown = size > 0 && bytes[size - 1] == '\0' ? std::string(bytes, size - 1) : "<no NUL>";
    // to_string gives six decimals and three characters are kept: 2.5 becomes "2.5", 12 becomes
    // "12.".
    return Result("Text", "Text " + std::to_string(handle) + " " + std::to_string(textType) + " " +
                              std::to_string(seconds).substr(0, 3) + " " + std::to_string(eventId) + " " +
                              std::to_string(size) + " \"" + shown + "\"");
}

HResult FakeSimConnect::AddToDataDefinition(SimConnectHandle handle, std::uint32_t defineId,
                                            const char* datumName, const char* unitsName,
                                            std::uint32_t datumType, float epsilon, std::uint32_t datumId) {
    // Epsilon is cut to an int in the line, so 0.5 shows as 0.
    return Result("AddToDataDefinition",
                  "AddToDataDefinition " + std::to_string(handle) + " " + std::to_string(defineId) + " " +
                      Quoted(datumName) + " " + Quoted(unitsName) + " " + std::to_string(datumType) + " " +
                      std::to_string(static_cast<int>(epsilon)) + " " + std::to_string(datumId));
}

HResult FakeSimConnect::RequestDataOnSimObject(SimConnectHandle handle, std::uint32_t requestId,
                                               std::uint32_t defineId, std::uint32_t objectId,
                                               std::uint32_t period, std::uint32_t flags,
                                               std::uint32_t origin, std::uint32_t interval,
                                               std::uint32_t limit) {
    return Result("RequestDataOnSimObject",
                  "RequestDataOnSimObject " + std::to_string(handle) + " " + std::to_string(requestId) + " " +
                      std::to_string(defineId) + " " + std::to_string(objectId) + " " +
                      std::to_string(period) + " " + std::to_string(flags) + " " + std::to_string(origin) +
                      " " + std::to_string(interval) + " " + std::to_string(limit));
}

HResult FakeSimConnect::SetDataOnSimObject(SimConnectHandle handle, std::uint32_t defineId,
                                           std::uint32_t objectId, std::uint32_t flags,
                                           std::uint32_t arrayCount, std::uint32_t unitSize,
                                           const void* data) {
    // Only 8-byte units are read as a double; any other unitSize records 0. The value is kept even
    // when the call fails.
    double value = 0;
    if (unitSize == sizeof value)
        std::memcpy(&value, data, sizeof value);
    SetValues.push_back(value);
    return Result("SetDataOnSimObject", "SetDataOnSimObject " + std::to_string(handle) + " " +
                                            std::to_string(defineId) + " " + std::to_string(objectId) + " " +
                                            std::to_string(flags) + " " + std::to_string(arrayCount) + " " +
                                            std::to_string(unitSize));
}

std::vector<std::uint8_t> FakeSimConnect::OpenRecord(const std::string& application) {
    SIMCONNECT_RECV_OPEN record{};
    // A longer name is cut to the array's size; a shorter one is followed by the zeros of the
    // value-initialised record.
    std::memcpy(record.szApplicationName, application.data(),
                std::min(application.size(), sizeof record.szApplicationName));
    record.dwApplicationVersionMajor = 10;
    record.dwApplicationVersionMinor = 0;
    record.dwApplicationBuildMajor = 61472;
    record.dwApplicationBuildMinor = 0;
    record.dwSimConnectVersionMajor = 10;
    record.dwSimConnectVersionMinor = 0;
    record.dwSimConnectBuildMajor = 61259;
    record.dwSimConnectBuildMinor = 0;
    return Bytes(record, SIMCONNECT_RECV_ID_OPEN);
}

std::vector<std::uint8_t> FakeSimConnect::QuitRecord() {
    // The quit record is the bare header, filled in field order: size, version, id.
    const SIMCONNECT_RECV record{sizeof(SIMCONNECT_RECV), 4, SIMCONNECT_RECV_ID_QUIT};
    std::vector<std::uint8_t> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

std::vector<std::uint8_t> FakeSimConnect::EventRecord(std::uint32_t eventId, std::uint32_t data) {
    SIMCONNECT_RECV_EVENT record{};
    // The group is SIMCONNECT_UNUSED rather than 0.
    record.uGroupID = SIMCONNECT_UNUSED;
    record.uEventID = eventId;
    record.dwData = data;
    return Bytes(record, SIMCONNECT_RECV_ID_EVENT);
}

std::vector<std::uint8_t> FakeSimConnect::ExceptionRecord(std::uint32_t exception, std::uint32_t sendId,
                                                          std::uint32_t index) {
    SIMCONNECT_RECV_EXCEPTION record{};
    record.dwException = exception;
    record.dwSendID = sendId;
    record.dwIndex = index;
    return Bytes(record, SIMCONNECT_RECV_ID_EXCEPTION);
}

// The double itself is the datum, 8 bytes long.
std::vector<std::uint8_t> FakeSimConnect::FloatRecord(std::uint32_t requestId, std::uint32_t defineId,
                                                      double value) {
    return DataRecord(requestId, defineId, &value, sizeof value);
}

std::vector<std::uint8_t> FakeSimConnect::StringRecord(std::uint32_t requestId, std::uint32_t defineId,
                                                       const std::string& text, std::size_t datumSize) {
    // The text is padded with NULs or cut to datumSize: "Cessna" with a datumSize of 4 gives
    // "Cess" with no NUL, while a datumSize of 8 gives six characters and two NULs.
    std::vector<char> datum(datumSize, '\0');
    std::memcpy(datum.data(), text.data(), std::min(text.size(), datumSize));
    return DataRecord(requestId, defineId, datum.data(), datum.size());
}

} // namespace km::fakes
