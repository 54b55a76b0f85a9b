#pragma once
// The FSUIPC link of the scripts: typed reads and writes of FSUIPC offsets, each one complete exchange.
// It never raises: a failure is one line in the diagnostic log (category FSUIPC) and a neutral result.
#include <cstdint>
#include <string>

#include "platform/Platform.h"
#include "sim/FsuipcClient.h"

namespace km {

class TDebugLog;

class TFSUIPCcontrol {
public:
    TFSUIPCcontrol(TDebugLog& log, Platform& ports);

    // Offsets and sizes as scripts pass them (32-bit and 16-bit signed); sizes are clamped per operation.
    bool Connect();
    double GetFloat(std::int32_t offset, std::int16_t size);
    std::int64_t GetInt(std::int32_t offset, std::int16_t size);
    std::string GetRaw(std::int32_t offset, std::int16_t size);    // upper-case hex digits
    std::string GetString(std::int32_t offset, std::int16_t size); // UTF-8
    void SetFloat(std::int32_t offset, std::int16_t size, double value);
    void SetInt(std::int32_t offset, std::int16_t size, std::int32_t value);

    bool Connected = false;
    TFsuipcClient& Client() { return client_; }

private:
    bool EnsureConnected();
    // Queues one request and runs the exchange; false after logging the failure.
    bool Read(std::int32_t offset, std::uint32_t size, void* destination);
    bool Write(std::int32_t offset, std::uint32_t size, const void* source);
    bool Process(std::int32_t offset);
    void Log(const std::string& message);

    TDebugLog& log_;
    Platform& ports_;
    TFsuipcClient client_;
};

} // namespace km
