/*
 * Turns TFsuipcClient into the typed calls that scripts use. Each Get or Set first connects if
 * needed, then queues exactly one read or write and runs one exchange through Process. It logs the
 * outcome and returns the value, or zero or an empty string on failure. Sizes from scripts pass
 * through FloatSize, IntSize or TextSize before they reach the client. When an exchange fails and
 * the FSUIPC window no longer exists, Process closes the client and clears Connected, so the next
 * call connects again.
 */
#include "sim/FsuipcLink.h"

#include <cstdio>
#include <cstring>

#include "base/DebugLog.h"

namespace km {

namespace {
// At least four upper-case hex digits of the offset's 32-bit pattern.
std::string Hex4(std::int32_t offset) {
    char text[16];
    // The cast through uint32_t prints a negative offset as its bit pattern: -1 gives FFFFFFFF,
    // and 0x2A gives 002A.
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(static_cast<std::uint32_t>(offset)));
    return text;
}

// "%x" of the offset: upper-case hex without leading zeros.
std::string HexBare(std::int32_t offset) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(static_cast<std::uint32_t>(offset)));
    return text;
}

// Every size other than 4, including 0 and negative ones, means an 8-byte double.
std::uint32_t FloatSize(std::int16_t size) {
    return size == 4 ? 4 : 8;
}
// Sizes outside 1..8 fall back to one byte, so 0 or 12 reads a single byte.
std::uint32_t IntSize(std::int16_t size) {
    return size >= 1 && size <= 8 ? size : 1;
}
std::uint32_t TextSize(std::int16_t size) {
    // A negative size or one above 256 uses the whole 256-byte buffer; 0 stays 0.
    return size < 0 || size > 256 ? 256 : size;
}

// General decimal notation with up to 15 significant digits.
std::string General15(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.15G", value);
    return text;
}
} // namespace

TFSUIPCcontrol::TFSUIPCcontrol(TDebugLog& log, Platform& ports)
    : log_(log), ports_(ports), client_(ports.InterProcess) {}

void TFSUIPCcontrol::Log(const std::string& message) {
    log_.DebugLog(message, "FSUIPC");
}

// An open connection is closed first, so Connect always reopens and can reach a restarted FSUIPC;
// requestedSim 0 accepts any simulator.
bool TFSUIPCcontrol::Connect() {
    if (Connected) {
        client_.IpcClose();
        Connected = false;
    }
    std::uint32_t code = 0;
    Connected = client_.IpcOpen(0, code);
    Log((Connected ? "FSUIPC: Connected, dwResult " : "FSUIPC: Not connected, dwResult ") +
        std::to_string(code));
    return Connected;
}

// Connects only when not connected; a failed attempt is logged by Connect and tried again on the
// next call.
bool TFSUIPCcontrol::EnsureConnected() {
    return Connected || Connect();
}

bool TFSUIPCcontrol::Read(std::int32_t offset, std::uint32_t size, void* destination) {
    std::uint32_t code = 0;
    // The offset's bit pattern is passed unchanged, so a negative script offset becomes a large
    // unsigned one; a queueing failure skips Process.
    if (!client_.IpcRead(static_cast<std::uint32_t>(offset), size, destination, code)) {
        Log("FSUIPC: Error reading variable " + Hex4(offset) + " dwResult " + std::to_string(code));
        return false;
    }
    return Process(offset);
}

bool TFSUIPCcontrol::Write(std::int32_t offset, std::uint32_t size, const void* source) {
    std::uint32_t code = 0;
    if (!client_.IpcWrite(static_cast<std::uint32_t>(offset), size, source, code)) {
        Log("FSUIPC: Error setting variable " + Hex4(offset) + " dwResult " + std::to_string(code));
        return false;
    }
    return Process(offset);
}

bool TFSUIPCcontrol::Process(std::int32_t offset) {
    std::uint32_t code = 0;
    if (client_.IpcProcess(code))
        return true;
    Log("FSUIPC: Error processing variable " + Hex4(offset) + " dwResult " + std::to_string(code));
    // FSUIPC that went away leaves a window handle that no longer exists: drop the connection so that
    // the next operation connects again, to a restarted FSUIPC.
    if (!client_.WindowAlive()) {
        client_.IpcClose();
        Connected = false;
        Log("FSUIPC: Window gone, connection closed");
    }
    return false;
}

double TFSUIPCcontrol::GetFloat(std::int32_t offset, std::int16_t size) {
    if (!EnsureConnected())
        return 0.0;
    double value = 0.0;
    // Only a 4-byte float is read as raw bytes, which are logged before being widened to double.
    if (FloatSize(size) == 4) {
        std::uint8_t bytes[4] = {};
        if (!Read(offset, 4, bytes))
            return 0.0;
        float single;
        std::memcpy(&single, bytes, 4);
        value = single;
        char line[96];
        // %2X pads a single-digit byte with a space, not a zero.
        std::snprintf(line, sizeof line, "FSUIPC: Variable %s raw data: %2X %2X %2X %2X",
                      HexBare(offset).c_str(), bytes[0], bytes[1], bytes[2], bytes[3]);
        Log(line);
    } else if (!Read(offset, 8, &value)) {
        return 0.0;
    }
    char line[400];
    std::snprintf(line, sizeof line, "FSUIPC: Variable %s read as %5.3f", HexBare(offset).c_str(), value);
    Log(line);
    return value;
}

std::int64_t TFSUIPCcontrol::GetInt(std::int32_t offset, std::int16_t size) {
    if (!EnsureConnected())
        return 0;
    std::uint8_t bytes[8] = {};
    // The buffer starts zeroed, so bytes beyond the read size stay zero.
    if (!Read(offset, IntSize(size), bytes))
        return 0;
    std::uint64_t value = 0;
    // Assembles the bytes little-endian, with bytes[0] lowest and no sign extension: a 2-byte read
    // of FF FF gives 65535, not -1.
    for (int i = 7; i >= 0; --i)
        value = value << 8 | bytes[i];
    const auto result = static_cast<std::int64_t>(value);
    Log("FSUIPC: Variable " + Hex4(offset) + " read as " + std::to_string(result));
    return result;
}

std::string TFSUIPCcontrol::GetRaw(std::int32_t offset, std::int16_t size) {
    if (!EnsureConnected())
        return {};
    std::uint8_t bytes[256] = {};
    const std::uint32_t n = TextSize(size);
    if (!Read(offset, n, bytes))
        return {};
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    // Two upper-case digits per byte, high nibble first: 0x3A gives "3A", so n bytes give 2n
    // characters.
    for (std::uint32_t i = 0; i < n; ++i) {
        hex += digits[bytes[i] >> 4];
        hex += digits[bytes[i] & 15];
    }
    Log("FSUIPC: Variable " + HexBare(offset) + " read as " + hex);
    return hex;
}

std::string TFSUIPCcontrol::GetString(std::int32_t offset, std::int16_t size) {
    if (!EnsureConnected())
        return {};
    char bytes[256] = {};
    const std::uint32_t n = TextSize(size);
    if (!Read(offset, n, bytes))
        return {};
    // The text stops at the first NUL within n bytes, or at n, and is then converted from ANSI to
    // UTF-8.
    const std::string text = ports_.CodePage.AnsiToUtf8(std::string(bytes, strnlen(bytes, n)));
    Log("FSUIPC: Variable " + HexBare(offset) + " read as " + text);
    return text;
}

void TFSUIPCcontrol::SetFloat(std::int32_t offset, std::int16_t size, double value) {
    if (!EnsureConnected())
        return;
    bool written;
    if (FloatSize(size) == 4) {
        // The value is narrowed to float for the write, but the log still shows the double passed
        // in.
        const float single = static_cast<float>(value);
        written = Write(offset, 4, &single);
    } else {
        written = Write(offset, 8, &value);
    }
    if (written)
        Log("FSUIPC: Variable " + Hex4(offset) + " set to " + General15(value));
}

void TFSUIPCcontrol::SetInt(std::int32_t offset, std::int16_t size, std::int32_t value) {
    if (!EnsureConnected())
        return;
    // Sign-extends and then splits into little-endian bytes: -1 gives eight FF bytes, so an
    // IntSize above 4 also writes the sign.
    auto pattern = static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
    std::uint8_t bytes[8];
    for (auto& b : bytes) {
        b = static_cast<std::uint8_t>(pattern);
        pattern >>= 8;
    }
    if (Write(offset, IntSize(size), bytes))
        Log("FSUIPC: Variable " + Hex4(offset) + " set to " + std::to_string(value));
}

} // namespace km
