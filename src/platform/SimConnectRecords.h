#pragma once
// The SimConnect records and constants that the link uses, declared from the library's published
// interface in portable fixed-width types. Every record is a run of 32-bit little-endian fields, so the
// layouts are the same in 32-bit and 64-bit programs; the size checks below keep them honest.
//
// A record arrives as raw bytes of a stated size: read it only through ReadRecord below, never by
// casting the pointer, so that a short record can never be read past its end.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace km::simconnect {

// Record ids (dwID of every record's header).
constexpr std::uint32_t SIMCONNECT_RECV_ID_NULL = 0;
constexpr std::uint32_t SIMCONNECT_RECV_ID_EXCEPTION = 1;
constexpr std::uint32_t SIMCONNECT_RECV_ID_OPEN = 2;
constexpr std::uint32_t SIMCONNECT_RECV_ID_QUIT = 3;
constexpr std::uint32_t SIMCONNECT_RECV_ID_EVENT = 4;
constexpr std::uint32_t SIMCONNECT_RECV_ID_SIMOBJECT_DATA = 8;

constexpr std::uint32_t SIMCONNECT_OBJECT_ID_USER = 0;
constexpr std::uint32_t SIMCONNECT_GROUP_PRIORITY_HIGHEST = 1;
constexpr std::uint32_t SIMCONNECT_EVENT_FLAG_GROUPID_IS_PRIORITY = 0x10;
constexpr std::uint32_t SIMCONNECT_TEXT_TYPE_PRINT_BLACK = 0x100;
constexpr std::uint32_t SIMCONNECT_DATATYPE_FLOAT64 = 4;
constexpr std::uint32_t SIMCONNECT_DATATYPE_STRING256 = 9;
constexpr std::uint32_t SIMCONNECT_UNUSED = 0xFFFFFFFFu;
constexpr std::uint32_t SIMCONNECT_PERIOD_SECOND = 4;
constexpr std::uint32_t SIMCONNECT_DATA_REQUEST_FLAG_CHANGED = 1;
constexpr std::uint32_t SIMCONNECT_DATA_SET_FLAG_DEFAULT = 0;

constexpr std::size_t SIMCONNECT_STRING256_SIZE = 256;

struct SIMCONNECT_RECV {
    std::uint32_t dwSize;
    std::uint32_t dwVersion;
    std::uint32_t dwID;
};

struct SIMCONNECT_RECV_EXCEPTION {
    SIMCONNECT_RECV Header;
    std::uint32_t dwException;
    std::uint32_t dwSendID;
    std::uint32_t dwIndex;
};

struct SIMCONNECT_RECV_OPEN {
    SIMCONNECT_RECV Header;
    char szApplicationName[256];
    std::uint32_t dwApplicationVersionMajor;
    std::uint32_t dwApplicationVersionMinor;
    std::uint32_t dwApplicationBuildMajor;
    std::uint32_t dwApplicationBuildMinor;
    std::uint32_t dwSimConnectVersionMajor;
    std::uint32_t dwSimConnectVersionMinor;
    std::uint32_t dwSimConnectBuildMajor;
    std::uint32_t dwSimConnectBuildMinor;
    std::uint32_t dwReserved1;
    std::uint32_t dwReserved2;
};

struct SIMCONNECT_RECV_EVENT {
    SIMCONNECT_RECV Header;
    std::uint32_t uGroupID;
    std::uint32_t uEventID;
    std::uint32_t dwData;
};

// The fixed part of a data record; the datum itself starts at dwData and runs to the record's end
// (8 bytes for a FLOAT64, up to 256 for a STRING256).
struct SIMCONNECT_RECV_SIMOBJECT_DATA {
    SIMCONNECT_RECV Header;
    std::uint32_t dwRequestID;
    std::uint32_t dwObjectID;
    std::uint32_t dwDefineID;
    std::uint32_t dwFlags;
    std::uint32_t dwentrynumber;
    std::uint32_t dwoutof;
    std::uint32_t dwDefineCount;
    std::uint32_t dwData;
};

static_assert(sizeof(SIMCONNECT_RECV) == 12);
static_assert(sizeof(SIMCONNECT_RECV_EXCEPTION) == 24);
static_assert(sizeof(SIMCONNECT_RECV_OPEN) == 308);
static_assert(offsetof(SIMCONNECT_RECV_OPEN, dwApplicationVersionMajor) == 268);
static_assert(sizeof(SIMCONNECT_RECV_EVENT) == 24);
static_assert(sizeof(SIMCONNECT_RECV_SIMOBJECT_DATA) == 44);

// Where the datum of a data record starts.
constexpr std::size_t SimObjectDataOffset = offsetof(SIMCONNECT_RECV_SIMOBJECT_DATA, dwData);
static_assert(SimObjectDataOffset == 40);

// Copies the first sizeof(Record) bytes of a record into `out`; false (and `out` untouched) when the
// record is shorter than that.
template <class Record>
bool ReadRecord(const void* data, std::size_t size, Record& out) {
    if (data == nullptr || size < sizeof(Record))
        return false;
    std::memcpy(&out, data, sizeof(Record));
    return true;
}

} // namespace km::simconnect
