#pragma once
// The SimConnect link: one controller owned by the services object. It maps named simulator events and
// sends them, shows texts in the simulator, and defines, requests, reads and writes simulation
// variables. It never raises: every failure becomes one diagnostic line ("FSX") and a neutral result.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/CodePage.h"
#include "platform/SimConnectLibrary.h"
#include "platform/Types.h"

namespace km {

class TDebugLog;

// A value of a simulation variable as a script sees it: empty until the first data arrives, integer 0
// where the link holds nothing, else the latest float or string.
using TSimValue = std::variant<std::monostate, std::int32_t, double, std::string>;

struct TFSXVariable {
    std::string Name;
    std::string Units;     // as declared: sent again when the definition is repeated on a new connection
    int RequestIndex = -1; // slot in Values; -1 until requested
    bool IsString = false; // units "STRING": a 256-character string datum instead of a 64-bit float
};

class TFSXcontrol {
public:
    // Client event ids of the system-event subscriptions; mapped events start after them.
    static constexpr std::uint32_t SimStartEventId = 1;
    static constexpr std::uint32_t SimStopEventId = 2;
    static constexpr std::uint32_t FirstMappedEventId = 3;
    static constexpr std::uint32_t UserMessage = 0x402; // posted to the window when records wait
    static constexpr const char* ApplicationName = "Keymesh";

    TFSXcontrol(TDebugLog& log, ISimConnectLibrary& library, ICodePage& codePage);
    ~TFSXcontrol();
    TFSXcontrol(const TFSXcontrol&) = delete;
    TFSXcontrol& operator=(const TFSXcontrol&) = delete;

    // Loads the library: Available from then on, or never in this run.
    void Init();
    // Opens a connection that signals waiting records to `window`; a failure changes nothing.
    void Connect(WindowHandle window);
    // Hands every waiting record to HandleRecv (the window's SimConnect message).
    void ReceiveMessages();
    // One record as received: `size` bytes at `data`. Reads nothing beyond them.
    void HandleRecv(const void* data, std::uint32_t size);

    bool SendEvent(const std::string& name, std::uint32_t param);
    bool SendText(const std::string& text);
    int DefineVariable(const std::string& name, const std::string& units);
    void RegisterVariable(const std::string& name, const std::string& units);
    TSimValue GetVariable(const std::string& name) const;
    void SetVariable(const std::string& name, const std::string& units, double value);
    // Appends the event catalogue, in its own order.
    static void FillEventNames(std::vector<std::string>& list);

    bool Available() const { return available_; }
    bool Connected() const { return connected_; }
    SimConnectHandle SimHandle() const { return simHandle_; }
    const std::vector<std::unique_ptr<TFSXVariable>>& Variables() const { return variables_; }
    const std::vector<TSimValue>& Values() const { return values_; }
    int RequestCount() const { return static_cast<int>(values_.size()); }

    // Raised after a quit record, with the link already closed.
    std::function<void(TFSXcontrol& sender)> OnQuit;

private:
    void DebugLog(const std::string& message);
    bool LogOn() const;
    int FindEvent(const std::string& name) const;
    int FindVariable(const std::string& name) const;
    HResult AddDefinition(const TFSXVariable& variable, int index);
    HResult RequestData(int requestIndex, int definitionIndex);
    void RepeatVariables();
    void HandleOpen(const void* data, std::uint32_t size);
    void HandleEvent(const void* data, std::uint32_t size);
    void HandleData(const void* data, std::uint32_t size);
    void HandleException(const void* data, std::uint32_t size);
    void LogShortRecord(std::uint32_t id, std::uint32_t size);
    std::string ToAnsi(const std::string& text) const;

    TDebugLog& log_;
    ISimConnectLibrary& library_;
    ICodePage& codePage_;
    bool available_ = false;
    bool connected_ = false;
    SimConnectHandle simHandle_ = 0;
    std::vector<std::string> registeredEvents_; // position i is client event id i + FirstMappedEventId
    std::vector<std::unique_ptr<TFSXVariable>> variables_; // position i is data definition id i + 1
    std::vector<TSimValue> values_;                        // slot r receives request id r + 1
};

} // namespace km
