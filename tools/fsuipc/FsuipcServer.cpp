/*
 * Holds the offset space and carries out a client's request block in place. Process walks records
 * from the start of the block until it finds a zero type word. Each record has a type, offset and
 * length header, 16 bytes for reads and 12 for writes, followed by its data. Reads copy from
 * Memory into that data, and writes go through Store, which keeps the version area read-only. Any
 * malformed record stops the walk through Fail, which leaves its reason in LastError.
 */
#include "FsuipcServer.h"

#include <cstring>

namespace km::fsuipc {

namespace {
std::uint32_t Get32(const std::uint8_t* p) {
    std::uint32_t value;
    std::memcpy(&value, p, 4);
    return value;
}
} // namespace

TFsuipcServer::TFsuipcServer() {
    SetVersions(0x19980005u + 0x0100, 0xFADE000Au);
}

void TFsuipcServer::SetVersions(std::uint32_t fsuipcVersion, std::uint32_t simVersion) {
    std::memcpy(&Memory[VersionArea], &fsuipcVersion, 4);
    std::memcpy(&Memory[VersionArea + 4], &simVersion, 4);
}

bool TFsuipcServer::Fail(const std::string& why) {
    LastError = why;
    return false;
}

void TFsuipcServer::Store(std::uint32_t offset, const std::uint8_t* data, std::uint32_t size) {
    for (std::uint32_t i = 0; i < size; ++i) {
        const std::uint32_t at = offset + i;
        // Both bytes of the little-endian word must lie in this record, so a write that ends
        // exactly at 0x330A leaves ClientLibraryVersion unchanged.
        if (at == LibraryVersionOffset && i + 1 < size)
            ClientLibraryVersion = static_cast<std::uint16_t>(data[i] | data[i + 1] << 8);
        // The version words are the server's: a client's write there is noted, never stored.
        if (at < VersionArea || at >= VersionAreaEnd)
            Memory[at] = data[i];
    }
}

bool TFsuipcServer::Process(std::uint8_t* block, std::size_t size) {
    std::uint64_t pos = 0;
    for (;;) {
        if (pos + 4 > size)
            return Fail("no terminator");
        const std::uint32_t type = Get32(block + pos);
        if (type == 0)
            return true;
        if (type != 1 && type != 2)
            return Fail("record type " + std::to_string(type));
        // Example: a read of offset 0x3304, length 8, at pos 0 fills bytes 16 to 23 and moves pos
        // to 24, so the terminator needs size of at least 28.
        const std::uint64_t header = type == 1 ? 16 : 12;
        if (pos + header > size)
            return Fail("record header past the block");
        const std::uint32_t offset = Get32(block + pos + 4);
        const std::uint32_t length = Get32(block + pos + 8);
        std::uint8_t* data = block + pos + header;
        if (pos + header + length > size)
            return Fail("record data past the block");
        // In 64 bits: offset + length cannot wrap around to a small number.
        const bool inside = std::uint64_t{offset} + length <= OffsetSpace;
        if (type == 1) {
            if (inside)
                std::memcpy(data, &Memory[offset], length);
            else
                std::memset(data, 0, length);
        } else if (inside) {
            Store(offset, data, length);
        }
        ++Records;
        pos += header + length;
    }
}

} // namespace km::fsuipc
