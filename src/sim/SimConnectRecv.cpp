// Records that the SimConnect library hands to the link. A record comes from another process: it is
// read only through ReadRecord with the size it came with, and a record too short for its kind is one
// diagnostic line that changes nothing.
#include <algorithm>
#include <cstring>

#include "platform/SimConnectRecords.h"
#include "sim/SimConnectLink.h"
#include "sim/SimConnectLog.h"

namespace km {

using namespace simconnect;

namespace {

// A text field of a record: up to its first NUL, never beyond `capacity` bytes.
std::string FieldText(const char* field, std::size_t capacity) {
    // memchr searches only within capacity, so a field with no NUL yields exactly capacity bytes.
    const void* end = std::memchr(field, '\0', capacity);
    return std::string(field,
                       end ? static_cast<std::size_t>(static_cast<const char*>(end) - field) : capacity);
}

} // namespace

// Only logs; callers return right after it, so a short record leaves all state as it was.
void TFSXcontrol::LogShortRecord(std::uint32_t id, std::uint32_t size) {
    if (LogOn())
        DebugLog(FormatLine("FSX:Record too short: dwID=%d cbData=%d", static_cast<std::int32_t>(id),
                            static_cast<std::int32_t>(size)));
}

void TFSXcontrol::HandleRecv(const void* data, std::uint32_t size) {
    SIMCONNECT_RECV header;
    // The header is read with the record's own size; each handler then reads its full kind from
    // the same data and size.
    if (!ReadRecord(data, size, header)) {
        if (LogOn())
            DebugLog(FormatLine("FSX:Record too short: cbData=%d", static_cast<std::int32_t>(size)));
        return;
    }
    // The whole id decides: an id whose low byte happens to match a known kind is still unknown.
    switch (header.dwID) {
    case SIMCONNECT_RECV_ID_EXCEPTION:
        HandleException(data, size);
        break;
    case SIMCONNECT_RECV_ID_OPEN:
        HandleOpen(data, size);
        break;
    case SIMCONNECT_RECV_ID_QUIT:
        // The handle is abandoned, not closed: the library never calls SimConnect_Close.
        connected_ = false;
        // OnQuit runs after connected_ is cleared, so the handler already sees Connected() as
        // false.
        if (OnQuit)
            OnQuit(*this);
        break;
    case SIMCONNECT_RECV_ID_EVENT:
        HandleEvent(data, size);
        break;
    case SIMCONNECT_RECV_ID_SIMOBJECT_DATA:
        HandleData(data, size);
        break;
    default:
        if (LogOn())
            DebugLog(FormatLine("FSX:Unknown dwID: %d", static_cast<std::int32_t>(header.dwID)));
        break;
    }
}

// Only logs; an exception record changes no state.
void TFSXcontrol::HandleException(const void* data, std::uint32_t size) {
    SIMCONNECT_RECV_EXCEPTION record;
    if (!ReadRecord(data, size, record))
        return LogShortRecord(SIMCONNECT_RECV_ID_EXCEPTION, size);
    if (LogOn())
        DebugLog(FormatLine("***** EXCEPTION=%d  SendID=%d  Index=%d  cbData=%d",
                            static_cast<std::int32_t>(record.dwException),
                            static_cast<std::int32_t>(record.dwSendID),
                            static_cast<std::int32_t>(record.dwIndex), static_cast<std::int32_t>(size)));
}

void TFSXcontrol::HandleOpen(const void* data, std::uint32_t size) {
    SIMCONNECT_RECV_OPEN record;
    if (!ReadRecord(data, size, record))
        return LogShortRecord(SIMCONNECT_RECV_ID_OPEN, size);
    // The version lines are built only when FSX logging is on; the subscriptions below are made
    // either way.
    if (LogOn()) {
        // The name field is cut at its NUL, or at the field's size, before conversion.
        const std::string application =
            codePage_.AnsiToUtf8(FieldText(record.szApplicationName, sizeof record.szApplicationName));
        DebugLog(FormatLine("%s %1d.%1d.%1d.%1d", application.c_str(),
                            static_cast<std::int32_t>(record.dwApplicationVersionMajor),
                            static_cast<std::int32_t>(record.dwApplicationVersionMinor),
                            static_cast<std::int32_t>(record.dwApplicationBuildMajor),
                            static_cast<std::int32_t>(record.dwApplicationBuildMinor)));
        DebugLog(FormatLine("%s %1d.%1d.%1d.%1d", "SimConnect",
                            static_cast<std::int32_t>(record.dwSimConnectVersionMajor),
                            static_cast<std::int32_t>(record.dwSimConnectVersionMinor),
                            static_cast<std::int32_t>(record.dwSimConnectBuildMajor),
                            static_cast<std::int32_t>(record.dwSimConnectBuildMinor)));
    }
    // Subscribed on each open record, using ids below FirstMappedEventId; if one fails it is
    // logged and the other is still tried.
    if (!Succeeded(library_.SubscribeToSystemEvent(simHandle_, SimStartEventId, "SimStart")))
        DebugLog("FSX:ERROR: Can not subscribe to SimStart");
    if (!Succeeded(library_.SubscribeToSystemEvent(simHandle_, SimStopEventId, "SimStop")))
        DebugLog("FSX:ERROR: Can not subscribe to SimStop");
}

void TFSXcontrol::HandleEvent(const void* data, std::uint32_t size) {
    SIMCONNECT_RECV_EVENT record;
    if (!ReadRecord(data, size, record))
        return LogShortRecord(SIMCONNECT_RECV_ID_EVENT, size);
    // SimStart and SimStop are received and ignored; any other id is logged with its data.
    if (record.uEventID == SimStartEventId || record.uEventID == SimStopEventId)
        return;
    DebugLog("FSX:Unknown SC Event " + std::to_string(record.uEventID) + ", data " +
             std::to_string(record.dwData));
}

void TFSXcontrol::HandleData(const void* data, std::uint32_t size) {
    SIMCONNECT_RECV_SIMOBJECT_DATA record;
    // The fixed part up to the datum: the ids are needed before the datum's size is known.
    if (data == nullptr || size < SimObjectDataOffset)
        return LogShortRecord(SIMCONNECT_RECV_ID_SIMOBJECT_DATA, size);
    // Zeroing first keeps the datum part of the struct defined, because only the fixed part is
    // copied in.
    std::memset(&record, 0, sizeof record);
    std::memcpy(&record, data, SimObjectDataOffset);
    // Ids are 1-based and computed in 64 bits, so nothing wraps: dwRequestID 3 selects slot 2 and
    // must be below RequestCount, while a definition id of 0 gives -1.
    const std::int64_t request = static_cast<std::int64_t>(record.dwRequestID) - 1;
    const std::int64_t definition = static_cast<std::int64_t>(record.dwDefineID) - 1;
    // Records for unknown requests or definitions are dropped without a log line.
    if (record.dwRequestID == 0 || request >= RequestCount() || definition < 0 ||
        definition >= static_cast<std::int64_t>(variables_.size()))
        return;
    const TFSXVariable& variable = *variables_[static_cast<std::size_t>(definition)];
    const char* datum = static_cast<const char*>(data) + SimObjectDataOffset;
    // Cannot underflow, because size was checked against SimObjectDataOffset above.
    const std::size_t datumSize = size - SimObjectDataOffset;
    TSimValue& slot = values_[static_cast<std::size_t>(request)];
    if (variable.IsString) {
        if (datumSize == 0)
            return LogShortRecord(SIMCONNECT_RECV_ID_SIMOBJECT_DATA, size);
        // A string stops at its first NUL and at SIMCONNECT_STRING256_SIZE bytes, even when the
        // record carries more.
        const std::string text =
            codePage_.AnsiToUtf8(FieldText(datum, std::min(datumSize, SIMCONNECT_STRING256_SIZE)));
        slot = text;
        if (LogOn())
            DebugLog(FormatLine("FSX:Received string var value: index %d = %s", static_cast<int>(request),
                                text.c_str()));
    } else {
        double value = 0;
        // A numeric datum needs eight bytes; with fewer, the slot keeps its old value.
        if (datumSize < sizeof value)
            return LogShortRecord(SIMCONNECT_RECV_ID_SIMOBJECT_DATA, size);
        // memcpy reads the double without relying on the alignment of the received bytes.
        std::memcpy(&value, datum, sizeof value);
        slot = value;
        if (LogOn())
            DebugLog(
                FormatLine("FSX:Received var value: index %d = %8.3f", static_cast<int>(request), value));
    }
}

} // namespace km
