#pragma once
// The client side of FSUIPC's inter-process interface: request records placed in a named shared block,
// one registered window message to FSUIPC's window, the answers read back in place. One connection.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/InterProcess.h"

namespace km {

namespace fsuipc {
// Result codes ("dwResult" in the log).
enum ResultCode : std::uint32_t {
    Ok = 0,
    AlreadyOpen = 1,
    NoWindow = 2,
    NoMessage = 3,
    NoAtom = 4,
    NoMapping = 5,
    NoView = 6,
    WrongVersion = 7,
    WrongSimulator = 8,
    NotOpen = 9,
    NothingQueued = 10,
    TimedOut = 11,
    SendFailed = 12,
    BadReply = 13,
    WrongVersionFs98 = 14,
    TooLarge = 15,
};

constexpr const char* MessageName = "FsasmLib:IPC";
constexpr const char* MainWindowClass = "UIPCMAIN";
constexpr const char* LegacyWindowClass = "FS98MAIN";
constexpr std::uint32_t MappingSize = 0x8000;
constexpr std::uint32_t MaxRequestBytes = 0x7F00; // requests plus the 4-byte terminator
constexpr std::uint32_t RecordRead = 1;
constexpr std::uint32_t RecordWrite = 2;
constexpr std::uint32_t ReadHeaderSize = 16;
constexpr std::uint32_t WriteHeaderSize = 12;
constexpr std::uint32_t OffsetFsuipcVersion = 0x3304;
constexpr std::uint32_t OffsetSimVersion = 0x3308;
constexpr std::uint32_t OffsetLibraryVersion = 0x330A;
constexpr std::uint16_t LibraryVersion = 2005;
constexpr std::uint32_t MinFsuipcVersion = 0x19980005;
constexpr std::uint32_t SimVersionMark = 0xFADE0000;
constexpr std::uint32_t SendTimeoutMs = 2000;
constexpr int SendAttempts = 10;
constexpr std::uint32_t RetryPauseMs = 100;
constexpr int VersionPasses = 5;
constexpr std::uint32_t VersionPauseMs = 100;

// "FsasmLib:IPC:<process id in upper-case hex>:1".
std::string BlockName(std::uint32_t processId);
} // namespace fsuipc

class TFsuipcClient {
public:
    explicit TFsuipcClient(IInterProcess& ports) : ports_(ports) {}
    ~TFsuipcClient() { IpcClose(); }
    TFsuipcClient(const TFsuipcClient&) = delete;
    TFsuipcClient& operator=(const TFsuipcClient&) = delete;

    bool IpcOpen(std::uint32_t requestedSim, std::uint32_t& code);
    void IpcClose();
    // Sizes are unsigned 32-bit as the caller passed them; the room check is done in 64 bits, so no
    // size wraps past it.
    bool IpcRead(std::uint32_t offset, std::uint32_t size, void* destination, std::uint32_t& code);
    bool IpcWrite(std::uint32_t offset, std::uint32_t size, const void* source, std::uint32_t& code);
    bool IpcProcess(std::uint32_t& code);

    bool IsOpen() const { return view_ != nullptr; }
    // The FSUIPC window found at open is still there.
    bool WindowAlive() { return window_ != 0 && ports_.WindowExists(window_); }

    std::uint32_t FsuipcVersion = 0;
    std::uint32_t SimVersion = 0;

private:
    struct PendingRead {
        std::uint32_t Position; // of the answer area in the block
        std::uint32_t Size;
        void* Destination;
    };
    bool Fail(std::uint32_t& code, std::uint32_t value);
    bool FailAndClose(std::uint32_t& code, std::uint32_t value);
    void Put32(std::uint32_t position, std::uint32_t value);

    IInterProcess& ports_;
    WindowHandle window_ = 0;
    std::uint32_t message_ = 0;
    std::uint16_t atom_ = 0;
    MappingHandle mapping_ = 0;
    std::uint8_t* view_ = nullptr;
    std::uint32_t next_ = 0; // position of the next record in the block
    std::vector<PendingRead> pending_;
};

} // namespace km
