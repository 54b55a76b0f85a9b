#include "sim/XPlaneLink.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "base/DebugLog.h"
#include "base/StringUtils.h"

namespace km {

using namespace xpl;

namespace {
// The flag bytes are the only synchronisation with the plug-in: each side stores its flag last
// (release) and loads the other's first (acquire), so the fields written before are seen complete.
std::uint8_t LoadFlag(std::uint8_t& flag) {
    return std::atomic_ref<std::uint8_t>(flag).load(std::memory_order_acquire);
}
void StoreFlag(std::uint8_t& flag, std::uint8_t value) {
    std::atomic_ref<std::uint8_t>(flag).store(value, std::memory_order_release);
}

std::string Address(std::uint32_t dataRef) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(dataRef));
    return text;
}
} // namespace

TXPLcontrol::TXPLcontrol(TDebugLog& log, Platform& ports) : log_(log), ports_(ports) {
    try {
        Map = std::make_unique<TMemMap>(ports.InterProcess, MappingName, ExchangeSize);
    } catch (const EMemMapException& e) {
        // Keymesh works without X-Plane: the link stays unavailable and says so on first use.
        mapError_ = e.what();
        return;
    }
    Block = reinterpret_cast<TXplExchange*>(Map->Memory);
    Block->ClientFlag = 1;
    Block->Command = CommandNone;
    StoreFlag(Block->Answered, 0);
}

TXPLcontrol::~TXPLcontrol() = default;

void TXPLcontrol::DebugLog(const std::string& message) {
    log_.DebugLog(message, "XPL");
}

bool TXPLcontrol::IsListening() const {
    return Block && LoadFlag(Block->Answered) == 1;
}

void TXPLcontrol::WaitForAnswer(std::uint32_t timeoutMs) {
    if (!Block)
        return;
    // Messages handled meanwhile may fire macros whose scripts call the link again: waiting_ makes
    // them refuse instead of taking this request's answer.
    waiting_ = true;
    IClock& clock = ports_.Clock;
    const std::uint32_t start = clock.TickCount();
    // Elapsed time in unsigned arithmetic, so the tick counter's wrap does not end or stretch the wait.
    while (LoadFlag(Block->Answered) == 0 && clock.TickCount() - start < timeoutMs)
        ports_.InterProcess.ProcessMessages();
    waiting_ = false;
}

bool TXPLcontrol::Allowed() {
    if (!Block) {
        if (!mapError_.empty()) {
            DebugLog("X-Plane link unavailable: " + mapError_);
            mapError_.clear();
        }
        return false;
    }
    return DuringCompilation || !IsCompiling || !IsCompiling();
}

bool TXPLcontrol::RefuseNested(const std::string& name) {
    if (!waiting_)
        return false;
    DebugLog("Request for " + name + " refused: another request is waiting for Xplane's answer.");
    return true;
}

bool TXPLcontrol::PutAddress(const std::string& name, const TXplVariable* known, std::int32_t index,
                             bool withIndex) {
    if (known) {
        Block->DataRef = known->DataRef;
        Block->DataType = known->DataType;
    } else {
        const std::string ansi = ports_.CodePage.Utf8ToAnsi(name);
        // A cut name would address another dataref: refuse it instead.
        if (ansi.size() > NameCapacity) {
            DebugLog("Variable name too long for Xplane (" + std::to_string(ansi.size()) +
                     " characters, at most 255): " + name);
            return false;
        }
        std::memcpy(Block->Name, ansi.c_str(), ansi.size() + 1);
        Block->DataRef = 0;
    }
    if (withIndex)
        Block->Index = index;
    if (log_.DebugEnabled("XPL"))
        Block->DebugMode = 1;
    return true;
}

void TXPLcontrol::Post(std::uint8_t command) {
    Block->Command = command;
    StoreFlag(Block->Answered, 0);
}

TXplExchange TXPLcontrol::Snapshot() const {
    TXplExchange copy;
    std::memcpy(&copy, Block, sizeof copy);
    return copy;
}

void TXPLcontrol::Register(const std::string& name, const TXplExchange& answer) {
    Variables[UpperCase(name)] = TXplVariable{name, answer.DataRef, answer.DataType};
    DebugLog("Registered var " + name + " at address " + Address(answer.DataRef) + ".");
}

void TXPLcontrol::Forget(const std::string& name) {
    Variables.erase(UpperCase(name));
    DebugLog("Xplane refused the address of variable " + name +
             " (the plug-in was restarted); looking it up again.");
}

void TXPLcontrol::ConfirmLastWrite() {
    if (!lastWrite_ || !IsListening())
        return;
    const UnconfirmedWrite write = std::move(*lastWrite_);
    lastWrite_.reset();
    if (Block->DataRef != 0)
        return;
    Forget(write.Name);
    WriteValue(write.Name, write.Index, write.WithIndex, write.Value);
}

TXplValue TXPLcontrol::ReadValue(const std::string& name, std::int32_t index, bool withIndex) {
    if (!Allowed() || RefuseNested(name) || !IsListening())
        return TXplValue::Empty();
    ConfirmLastWrite();
    const auto found = Variables.find(UpperCase(name));
    const TXplVariable* known = found == Variables.end() ? nullptr : &found->second;
    if (!PutAddress(name, known, index, withIndex))
        return TXplValue::Empty();
    Post(CommandRead);
    WaitForAnswer(AnswerTimeoutMs);
    if (!IsListening()) {
        DebugLog("Variable " + name + " timed out - no response from Xplane.");
        return TXplValue::Integer(0);
    }
    TXplExchange answer = Snapshot();
    if (known && answer.DataRef == 0) {
        // Not found again: the request by name cannot take this branch.
        Forget(name);
        return ReadValue(name, index, withIndex);
    }
    TXplValue result;
    if (answer.DataType == TypeData) {
        answer.StringValue[StringCapacity] = 0;
        const std::string text = ports_.CodePage.AnsiToUtf8(answer.StringValue);
        DebugLog("Received string result " + text);
        result = TXplValue::String(text);
    } else {
        result = TXplValue::FromWire(answer.Value);
        if (result.IsNumber()) {
            DebugLog("Received result of type " + result.TypeName());
        } else if (answer.Value.Tag == VtEmpty) {
            // The plug-in answers a request it could not carry out with no value; for a name it does
            // not know the warning below says so.
            if (answer.DataRef != 0)
                DebugLog("Xplane refused to read variable " + name + ", read as 0.");
            result = TXplValue::Integer(0);
        } else {
            // Anything but a plain number (a string, pointer, array or reference tag) is another
            // process's idea of our memory: never taken.
            DebugLog("Received result of unsupported type " + std::to_string(answer.Value.Tag) +
                     ", read as 0.");
            result = TXplValue::Integer(0);
        }
    }
    if (!known) {
        if (answer.DataRef == 0) {
            DebugLog("WARNING: no dataref received from Xplane for variable " + name + ".");
            return TXplValue::Integer(0);
        }
        Register(name, answer);
    }
    return result;
}

void TXPLcontrol::WriteValue(const std::string& name, std::int32_t index, bool withIndex,
                             const TXplValue& value) {
    if (!Allowed() || RefuseNested(name))
        return;
    if (!IsListening()) {
        WaitForAnswer(AnswerTimeoutMs);
        if (!IsListening()) {
            DebugLog("Can't set variable, Xplane not listening.");
            return;
        }
    }
    ConfirmLastWrite();
    const auto found = Variables.find(UpperCase(name));
    const TXplVariable* known = found == Variables.end() ? nullptr : &found->second;
    const bool asString = known ? known->DataType == TypeData : value.IsString();
    if (!asString && !value.IsNumber()) {
        DebugLog("Can't set variable " + name + ": the value is not a number.");
        return;
    }
    if (!PutAddress(name, known, index, withIndex))
        return;
    if (asString) {
        std::string text = ports_.CodePage.Utf8ToAnsi(value.AsText());
        if (text.size() > StringCapacity)
            text.resize(StringCapacity);
        std::memcpy(Block->StringValue, text.c_str(), text.size() + 1);
        DebugLog("Setting string variable to " + ports_.CodePage.AnsiToUtf8(text));
        Block->Value = TXplValue::String({}).ToWire();
    } else {
        Block->Value = value.ToWire();
    }
    Post(CommandWrite);
    if (known) {
        lastWrite_ = UnconfirmedWrite{name, index, withIndex, value};
        return;
    }
    WaitForAnswer(AnswerTimeoutMs);
    if (IsListening()) {
        const TXplExchange answer = Snapshot();
        if (answer.DataRef != 0)
            Register(name, answer);
    }
}

} // namespace km
