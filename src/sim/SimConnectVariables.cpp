// Simulation variables of the SimConnect link: data definitions (ids from 1), data requests (ids from
// 1) and the values that arrive for them.
#include <cstdio>

#include "base/StringUtils.h"
#include "platform/SimConnectRecords.h"
#include "sim/SimConnectLink.h"
#include "sim/SimConnectLog.h"

namespace km {

using namespace simconnect;

namespace {

// Formats with up to 15 significant digits and drops trailing zeros, so 1.5 logs as "1.5" and 1e20
// as "1e+20"; SetVariable uses it only in its log lines.
std::string GeneralNumber(double value) {
    return FormatLine("%.15g", value);
}

} // namespace

// Linear search for the first entry whose name SameText matches; the position it returns is also
// the definition index, and -1 means the name has no definition yet.
int TFSXcontrol::FindVariable(const std::string& name) const {
    for (std::size_t i = 0; i < variables_.size(); ++i)
        if (SameText(variables_[i]->Name, name))
            return static_cast<int>(i);
    return -1;
}

// The SimConnect define id is the index plus one, so index 0 becomes id 1. A string variable is
// added as STRING256 with no units; any other is added as FLOAT64 with its units.
HResult TFSXcontrol::AddDefinition(const TFSXVariable& variable, int index) {
    const std::uint32_t defineId = static_cast<std::uint32_t>(index) + 1;
    if (variable.IsString)
        return library_.AddToDataDefinition(simHandle_, defineId, ToAnsi(variable.Name).c_str(), nullptr,
                                            SIMCONNECT_DATATYPE_STRING256, 0.0f, SIMCONNECT_UNUSED);
    return library_.AddToDataDefinition(simHandle_, defineId, ToAnsi(variable.Name).c_str(),
                                        ToAnsi(variable.Units).c_str(), SIMCONNECT_DATATYPE_FLOAT64, 0.0f,
                                        SIMCONNECT_UNUSED);
}

// Both ids are shifted by one, as in AddDefinition. The data is for the user's aircraft, checked
// each second, and with the CHANGED flag SimConnect sends it only when it has changed.
HResult TFSXcontrol::RequestData(int requestIndex, int definitionIndex) {
    return library_.RequestDataOnSimObject(simHandle_, static_cast<std::uint32_t>(requestIndex) + 1,
                                           static_cast<std::uint32_t>(definitionIndex) + 1,
                                           SIMCONNECT_OBJECT_ID_USER, SIMCONNECT_PERIOD_SECOND,
                                           SIMCONNECT_DATA_REQUEST_FLAG_CHANGED, 0, 0, 0);
}

// Each name is defined once: a repeated name returns its existing index. It returns -1 when not
// connected or when SimConnect rejects the definition; nothing is stored then, so a later call
// tries again.
int TFSXcontrol::DefineVariable(const std::string& name, const std::string& units) {
    if (!connected_)
        return -1;
    if (const int known = FindVariable(name); known >= 0)
        return known;
    // The next position in variables_; it stays valid because push_back runs only after the
    // definition succeeds. With two variables already defined, index is 2 and the define id is 3.
    const int index = static_cast<int>(variables_.size());
    auto variable = std::make_unique<TFSXVariable>();
    variable->Name = name;
    variable->Units = units;
    variable->IsString = UpperCase(units) == "STRING";
    if (!Succeeded(AddDefinition(*variable, index))) {
        DebugLog("FSX: Error adding definition var " + name + " as " + std::to_string(index));
        return -1;
    }
    DebugLog("FSX: Var " + name + " added definition id " + std::to_string(index));
    variables_.push_back(std::move(variable));
    return index;
}

// Defines the variable if needed, then requests its data at most once; a RequestIndex other than
// -1 means a request has already been made.
void TFSXcontrol::RegisterVariable(const std::string& name, const std::string& units) {
    if (!connected_)
        return;
    const int definition = DefineVariable(name, units);
    if (definition < 0)
        return;
    TFSXVariable& variable = *variables_[static_cast<std::size_t>(definition)];
    if (variable.RequestIndex != -1)
        return;
    // A slot is added to values_ only after the request succeeds, which keeps each request index
    // paired with the values_ position that GetVariable reads.
    const int request = RequestCount();
    if (!Succeeded(RequestData(request, definition))) {
        DebugLog("FSX: Error requsting var " + name + " definition " + std::to_string(definition));
        return;
    }
    variable.RequestIndex = request;
    values_.emplace_back();
    DebugLog("FSX: Var " + name + " requested with request id " + std::to_string(request));
}

// Returns an int32 zero when not connected, when the name is unknown, or when the variable has no
// valid request index. Otherwise it returns the slot that RegisterVariable created, which starts
// default-constructed.
TSimValue TFSXcontrol::GetVariable(const std::string& name) const {
    if (!connected_)
        return std::int32_t{0};
    const int index = FindVariable(name);
    if (index < 0)
        return std::int32_t{0};
    const int request = variables_[static_cast<std::size_t>(index)]->RequestIndex;
    if (request < 0 || request >= RequestCount())
        return std::int32_t{0};
    return values_[static_cast<std::size_t>(request)];
}

void TFSXcontrol::SetVariable(const std::string& name, const std::string& units, double value) {
    if (!connected_)
        return;
    // Writing defines the variable on demand, so a name that was never registered can still be
    // set. The double's 8 bytes are sent to its define id.
    const int definition = DefineVariable(name, units);
    if (definition < 0)
        return;
    if (variables_[static_cast<std::size_t>(definition)]->IsString)
        return; // string variables cannot be written
    const HResult result = library_.SetDataOnSimObject(
        simHandle_, static_cast<std::uint32_t>(definition) + 1, SIMCONNECT_OBJECT_ID_USER,
        SIMCONNECT_DATA_SET_FLAG_DEFAULT, 0, sizeof value, &value);
    if (Succeeded(result))
        DebugLog("FSX: Var " + name + ", definition " + std::to_string(definition) + " set to " +
                 GeneralNumber(value));
    else
        DebugLog("FSX: Error setting var " + name + " to " + GeneralNumber(value));
}

// Adds every definition again with its old id and reissues each stored request under its old
// request index, so positions in variables_ and values_ stay valid. A failed definition skips that
// variable's request, and connected_ is not checked.
void TFSXcontrol::RepeatVariables() {
    for (std::size_t i = 0; i < variables_.size(); ++i) {
        const TFSXVariable& variable = *variables_[i];
        const int definition = static_cast<int>(i);
        if (!Succeeded(AddDefinition(variable, definition))) {
            DebugLog("FSX: Error adding definition var " + variable.Name + " as " +
                     std::to_string(definition));
            continue;
        }
        DebugLog("FSX: Var " + variable.Name + " added definition id " + std::to_string(definition));
        if (variable.RequestIndex < 0)
            continue;
        if (Succeeded(RequestData(variable.RequestIndex, definition)))
            DebugLog("FSX: Var " + variable.Name + " requested with request id " +
                     std::to_string(variable.RequestIndex));
        else
            DebugLog("FSX: Error requsting var " + variable.Name + " definition " +
                     std::to_string(definition));
    }
}

} // namespace km
