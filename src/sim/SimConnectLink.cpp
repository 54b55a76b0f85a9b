#include "sim/SimConnectLink.h"

#include <cstdarg>
#include <cstdio>

#include "base/DebugLog.h"
#include "base/StringUtils.h"
#include "platform/SimConnectRecords.h"
#include "sim/SimConnectLog.h"
#include "sim/SimEventCatalogue.h"

namespace km {

using namespace simconnect;

std::string FormatLine(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (length < 0)
        return {};
    if (static_cast<std::size_t>(length) < sizeof buffer)
        return std::string(buffer, static_cast<std::size_t>(length));
    std::string line(static_cast<std::size_t>(length) + 1, '\0');
    va_start(args, format);
    std::vsnprintf(line.data(), line.size(), format, args);
    va_end(args);
    line.resize(static_cast<std::size_t>(length));
    return line;
}

TFSXcontrol::TFSXcontrol(TDebugLog& log, ISimConnectLibrary& library, ICodePage& codePage)
    : log_(log), library_(library), codePage_(codePage) {}

TFSXcontrol::~TFSXcontrol() = default;

void TFSXcontrol::DebugLog(const std::string& message) {
    log_.DebugLog(message, "FSX");
}

bool TFSXcontrol::LogOn() const {
    return log_.DebugEnabled("FSX");
}

std::string TFSXcontrol::ToAnsi(const std::string& text) const {
    return codePage_.Utf8ToAnsi(text);
}

void TFSXcontrol::Init() {
    simHandle_ = 0;
    registeredEvents_.clear();
    available_ = library_.Load();
    if (!available_)
        connected_ = false;
}

void TFSXcontrol::Connect(WindowHandle window) {
    if (!available_)
        return;
    if (!Succeeded(library_.Open(simHandle_, ApplicationName, window, UserMessage, 0, 0)))
        return;
    connected_ = true;
    registeredEvents_.clear();
    // The simulator forgets everything of an earlier connection: variables that scripts registered
    // then must be defined and requested again, or their values would never change any more.
    RepeatVariables();
}

void TFSXcontrol::ReceiveMessages() {
    if (!connected_)
        return;
    if (!Succeeded(library_.CallDispatch(
            simHandle_, [this](const void* data, std::uint32_t size) { HandleRecv(data, size); })))
        ConnectionLost();
}

void TFSXcontrol::ConnectionLost() {
    // A simulator that was killed or crashed sends no quit record; the library fails every call from
    // then on. The link closes as after a quit (said once: later calls see it closed and fail at once),
    // and the next Connect opens a new connection when the simulator is back.
    connected_ = false;
    DebugLog("Simulator gone, connection closed");
    if (OnQuit)
        OnQuit(*this);
}

int TFSXcontrol::FindEvent(const std::string& name) const {
    for (std::size_t i = 0; i < registeredEvents_.size(); ++i)
        if (SameText(registeredEvents_[i], name))
            return static_cast<int>(i);
    return -1;
}

bool TFSXcontrol::SendEvent(const std::string& name, std::uint32_t param) {
    if (!connected_)
        return false;
    int index = FindEvent(name);
    if (index < 0) {
        index = static_cast<int>(registeredEvents_.size());
        const std::uint32_t id = static_cast<std::uint32_t>(index) + FirstMappedEventId;
        if (!Succeeded(library_.MapClientEventToSimEvent(simHandle_, id, ToAnsi(name).c_str()))) {
            // The name is not kept, so the next attempt tries the same id again.
            DebugLog("Error registering event " + name + " as " + std::to_string(id));
            return false;
        }
        DebugLog("Event " + name + " registered as " + std::to_string(id));
        registeredEvents_.push_back(name);
    }
    const std::uint32_t id = static_cast<std::uint32_t>(index) + FirstMappedEventId;
    const HResult sent = library_.TransmitClientEvent(simHandle_, SIMCONNECT_OBJECT_ID_USER, id, param,
                                                      SIMCONNECT_GROUP_PRIORITY_HIGHEST,
                                                      SIMCONNECT_EVENT_FLAG_GROUPID_IS_PRIORITY);
    if (!Succeeded(sent)) {
        ConnectionLost();
        return false;
    }
    if (LogOn())
        DebugLog(FormatLine("Event %s (%d) sent to FSX with param %d.", name.c_str(), static_cast<int>(id),
                            static_cast<std::int32_t>(param)));
    return true;
}

bool TFSXcontrol::SendText(const std::string& text) {
    if (!connected_)
        return false;
    const std::string ansi = ToAnsi(text);
    // The size counts the closing NUL, so an empty text still sends one byte. The result is not
    // examined: a text that cannot be shown is no reason to report the macro as failed.
    library_.Text(simHandle_, SIMCONNECT_TEXT_TYPE_PRINT_BLACK, 3.0f, 0,
                  static_cast<std::uint32_t>(ansi.size() + 1), ansi.c_str());
    return true;
}

void TFSXcontrol::FillEventNames(std::vector<std::string>& list) {
    for (const char* name : SimEventCatalogue())
        list.emplace_back(name);
}

} // namespace km
