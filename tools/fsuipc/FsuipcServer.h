#pragma once
// The inside of our FSUIPC-protocol peer, free of Windows: a 64 KiB offset space and the walk over a
// client's request block. The block belongs to another process, so every record is bounds-checked
// against the block and every offset against the offset space before a byte is touched.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace km::fsuipc {

class TFsuipcServer {
public:
    static constexpr std::uint32_t OffsetSpace = 0x10000;
    static constexpr std::uint32_t VersionArea = 0x3304; // FSUIPC and simulator versions, read-only
    static constexpr std::uint32_t VersionAreaEnd = 0x330C;
    static constexpr std::uint32_t LibraryVersionOffset = 0x330A;

    TFsuipcServer();
    void SetVersions(std::uint32_t fsuipcVersion, std::uint32_t simVersion);

    // Carries out the records of `block` in place (reads fill their answer areas, writes store their
    // bytes) up to the terminating zero. False when a record is malformed: the walk stops there, the
    // records before it are done.
    bool Process(std::uint8_t* block, std::size_t size);

    std::array<std::uint8_t, OffsetSpace> Memory{};
    std::uint16_t ClientLibraryVersion = 0; // what the client wrote to 0x330A
    std::uint32_t Records = 0;
    std::string LastError;

private:
    bool Fail(const std::string& why);
    void Store(std::uint32_t offset, const std::uint8_t* data, std::uint32_t size);
};

} // namespace km::fsuipc
