/*
 * Runs one client connection to FSUIPC through a named shared block. IpcOpen finds the FSUIPC
 * window, registers the message, adds a global atom holding the block's name, then creates and
 * maps a new block and exchanges version words. IpcRead and IpcWrite only append records at next_,
 * and each read notes in pending_ where its answer will land. Nothing is sent until IpcProcess
 * ends the list, sends the atom to the window and copies each pending answer out. Failures after
 * the window lookup go through FailAndClose, so a failed open holds nothing.
 */
#include "sim/FsuipcClient.h"

#include <cstdio>
#include <cstring>

namespace km {

namespace fsuipc {
// Builds the one name used for both the atom and the mapping. For example, process id 0x1A2C gives
// MessageName followed by ":1A2C:1"; snprintf truncates at 64 bytes instead of overrunning.
std::string BlockName(std::uint32_t processId) {
    char name[64];
    std::snprintf(name, sizeof name, "%s:%X:%X", MessageName, static_cast<unsigned>(processId), 1u);
    return name;
}
} // namespace fsuipc

using namespace fsuipc;

// Stores the result code and returns false, so callers can write return Fail(code, ...).
bool TFsuipcClient::Fail(std::uint32_t& code, std::uint32_t value) {
    code = value;
    return false;
}

// Releases whatever IpcOpen had acquired before it reports; IpcClose skips handles that are still
// zero.
bool TFsuipcClient::FailAndClose(std::uint32_t& code, std::uint32_t value) {
    IpcClose();
    return Fail(code, value);
}

// Uses memcpy, so the position needs no alignment; the caller's room check must already cover
// position + 4.
void TFsuipcClient::Put32(std::uint32_t position, std::uint32_t value) {
    std::memcpy(view_ + position, &value, 4);
}

bool TFsuipcClient::IpcOpen(std::uint32_t requestedSim, std::uint32_t& code) {
    if (IsOpen())
        return Fail(code, AlreadyOpen);
    // Cleared so the polling loop starts from zero and a failed open reports no stale versions.
    FsuipcVersion = 0;
    SimVersion = 0;
    bool legacyWindow = false;
    // The legacy class is tried only when the main one is missing, and it later selects
    // WrongVersionFs98.
    window_ = ports_.FindTopWindow(MainWindowClass);
    if (!window_) {
        window_ = ports_.FindTopWindow(LegacyWindowClass);
        legacyWindow = true;
    }
    if (!window_)
        return Fail(code, NoWindow);
    message_ = ports_.RegisterMessage(MessageName);
    if (!message_)
        return FailAndClose(code, NoMessage);
    const std::string name = BlockName(ports_.ProcessId());
    atom_ = ports_.AddGlobalAtom(name);
    if (!atom_)
        return FailAndClose(code, NoAtom);
    bool existed = false;
    mapping_ = ports_.CreateMapping(name, MappingSize, existed);
    // A block of that name that already exists belongs to someone else: sharing it would mix requests.
    if (!mapping_ || existed)
        return FailAndClose(code, NoMapping);
    view_ = ports_.MapView(mapping_, MappingSize);
    if (!view_)
        return FailAndClose(code, NoView);
    next_ = 0;

    // Polls at most VersionPasses times until both words are non-zero; each pass is a full
    // exchange followed by a pause.
    for (int pass = 0; pass < VersionPasses && (FsuipcVersion == 0 || SimVersion == 0); ++pass) {
        if (!IpcRead(OffsetFsuipcVersion, 4, &FsuipcVersion, code) ||
            !IpcRead(OffsetSimVersion, 4, &SimVersion, code))
            return FailAndClose(code, code);
        if (pass == 0 && !IpcWrite(OffsetLibraryVersion, 2, &LibraryVersion, code))
            return FailAndClose(code, code);
        if (!IpcProcess(code))
            return FailAndClose(code, code);
        ports_.Pause(VersionPauseMs);
    }
    // The upper half must equal SimVersionMark; the lower half is kept as the simulator number.
    if (FsuipcVersion < MinFsuipcVersion || (SimVersion & 0xFFFF0000u) != SimVersionMark)
        return FailAndClose(code, legacyWindow ? WrongVersionFs98 : WrongVersion);
    SimVersion &= 0xFFFFu;
    // A requestedSim of 0 accepts any simulator; SimVersionMark + 7 masks to 7, so 7 passes and 8
    // fails.
    if (requestedSim != 0 && requestedSim != SimVersion)
        return FailAndClose(code, WrongSimulator);
    code = Ok;
    return true;
}

// Every field is reset and each handle is released only if set, so a second call or a call after a
// partial open does nothing more.
void TFsuipcClient::IpcClose() {
    window_ = 0;
    message_ = 0;
    next_ = 0;
    pending_.clear();
    if (atom_) {
        ports_.DeleteGlobalAtom(atom_);
        atom_ = 0;
    }
    if (view_) {
        ports_.UnmapView(view_);
        view_ = nullptr;
    }
    if (mapping_) {
        ports_.CloseMapping(mapping_);
        mapping_ = 0;
    }
}

bool TFsuipcClient::IpcRead(std::uint32_t offset, std::uint32_t size, void* destination,
                            std::uint32_t& code) {
    if (!IsOpen())
        return Fail(code, NotOpen);
    // The 4 is the terminator that IpcProcess writes, and the sum is done in 64 bits; with next_
    // 0, a size of 0x7EEC gives 4 + 16 + 0x7EEC = 0x7F00, which fits exactly.
    if (std::uint64_t{next_} + 4 + ReadHeaderSize + size > MaxRequestBytes)
        return Fail(code, TooLarge);
    Put32(next_, RecordRead);
    Put32(next_ + 4, offset);
    Put32(next_ + 8, size);
    // The protocol's field for the client's own address; the answer is copied by pending_, not by this.
    Put32(next_ + 12, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(destination)));
    // Zeroed, so bytes the peer leaves alone read back as zero.
    std::memset(view_ + next_ + ReadHeaderSize, 0, size);
    pending_.push_back({next_ + ReadHeaderSize, size, destination});
    // A 4-byte read moves next_ by 20.
    next_ += ReadHeaderSize + size;
    code = Ok;
    return true;
}

bool TFsuipcClient::IpcWrite(std::uint32_t offset, std::uint32_t size, const void* source,
                             std::uint32_t& code) {
    if (!IsOpen())
        return Fail(code, NotOpen);
    if (std::uint64_t{next_} + 4 + WriteHeaderSize + size > MaxRequestBytes)
        return Fail(code, TooLarge);
    Put32(next_, RecordWrite);
    Put32(next_ + 4, offset);
    Put32(next_ + 8, size);
    // A zero-size write queues a bare header and never reads source.
    if (size)
        std::memcpy(view_ + next_ + WriteHeaderSize, source, size);
    next_ += WriteHeaderSize + size;
    code = Ok;
    return true;
}

bool TFsuipcClient::IpcProcess(std::uint32_t& code) {
    if (!IsOpen())
        return Fail(code, NotOpen);
    // An empty queue is reported as an error, not treated as a no-op.
    if (next_ == 0)
        return Fail(code, NothingQueued);
    // A zero record id ends the list for the peer; resetting next_ before the send leaves an empty
    // queue even when the send fails.
    Put32(next_, 0);
    next_ = 0;

    std::uintptr_t reply = 0;
    std::uint32_t lastError = 0;
    bool sent = false;
    // Each attempt waits up to SendTimeoutMs. lastError from the final attempt decides the code:
    // zero gives TimedOut, anything else gives SendFailed.
    for (int attempt = 0; attempt < SendAttempts && !sent; ++attempt) {
        sent = ports_.SendMessageWait(window_, message_, atom_, 0, SendTimeoutMs, reply, lastError);
        if (!sent)
            ports_.Pause(RetryPauseMs);
    }
    if (!sent) {
        pending_.clear();
        return Fail(code, lastError == 0 ? TimedOut : SendFailed);
    }
    // Any reply other than 1 drops the pending reads, so their destinations stay untouched.
    if (reply != 1) {
        pending_.clear();
        return Fail(code, BadReply);
    }
    // Copied by our own record of each read: size and destination fields in the block are the peer's to
    // change, so they are never used here.
    for (const auto& read : pending_)
        if (read.Destination && read.Size)
            std::memcpy(read.Destination, view_ + read.Position, read.Size);
    pending_.clear();
    code = Ok;
    return true;
}

} // namespace km
