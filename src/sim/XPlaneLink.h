#pragma once
// The X-Plane link of the scripts: datarefs read and written through the Keymesh X-Plane plug-in, one
// request at a time in the shared exchange block. It never raises: a failure is one line in the
// diagnostic log (category XPL) and a neutral result.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/Platform.h"
#include "sim/MemMap.h"
#include "sim/XplExchange.h"
#include "sim/XplValue.h"

namespace km {

class TDebugLog;

// A dataref that the plug-in has resolved; created only from its answer.
struct TXplVariable {
    std::string Name;
    std::uint32_t DataRef = 0;
    std::uint8_t DataType = 0;
};

class TXPLcontrol {
public:
    static constexpr std::uint32_t AnswerTimeoutMs = 500;

    // Creates or opens the exchange block. When that fails the link stays without a block (every
    // operation then returns at once) and start-up goes on.
    TXPLcontrol(TDebugLog& log, Platform& ports);
    ~TXPLcontrol();

    TXplValue GetVariable(const std::string& name) { return ReadValue(name, 0, false); }
    TXplValue GetArrayItem(const std::string& name, std::int32_t index) {
        return ReadValue(name, index, true);
    }
    void SetVariable(const std::string& name, const TXplValue& value) { WriteValue(name, 0, false, value); }
    void SetArrayItem(const std::string& name, std::int32_t index, const TXplValue& value) {
        WriteValue(name, index, true, value);
    }
    TXplValue ReadValue(const std::string& name, std::int32_t index, bool withIndex);
    void WriteValue(const std::string& name, std::int32_t index, bool withIndex, const TXplValue& value);
    bool IsListening() const;
    void WaitForAnswer(std::uint32_t timeoutMs);
    void DebugLog(const std::string& message);

    bool DuringCompilation = false;
    // The script engine's "compiling" flag; requests from code run by a compilation are skipped unless
    // DuringCompilation is set.
    std::function<bool()> IsCompiling;
    std::unique_ptr<TMemMap> Map;
    xpl::TXplExchange* Block = nullptr;
    // Resolved datarefs by upper-case name (names match without regard to case).
    std::map<std::string, TXplVariable> Variables;

private:
    bool Allowed();
    bool RefuseNested(const std::string& name);
    // Writes a request's addressing part; false (after logging) when the name cannot be sent.
    bool PutAddress(const std::string& name, const TXplVariable* known, std::int32_t index, bool withIndex);
    void Post(std::uint8_t command);
    // A copy of the block taken after the plug-in's answer, so that nothing changes while it is read.
    xpl::TXplExchange Snapshot() const;
    void Register(const std::string& name, const xpl::TXplExchange& answer);
    // Forgets a handle that the plug-in refused (it was issued by an earlier start of the plug-in), so
    // that the name is looked up again.
    void Forget(const std::string& name);
    // A write to a known name does not wait for its answer: the answer is looked at before the next
    // request, and a write whose handle was refused is sent again by name.
    void ConfirmLastWrite();

    struct UnconfirmedWrite {
        std::string Name;
        std::int32_t Index;
        bool WithIndex;
        TXplValue Value;
    };

    TDebugLog& log_;
    Platform& ports_;
    std::string mapError_;
    bool waiting_ = false;
    std::optional<UnconfirmedWrite> lastWrite_;
};

} // namespace km
