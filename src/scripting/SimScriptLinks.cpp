/*
 * Converts values between the simulator links' types and the script's, and forwards each FSUIPC
 * and X-Plane call to the link it wraps. Reads pass the link's value through ScriptValueOf, and
 * X-Plane writes pass the script's value through XplValueOf first.
 */
#include "scripting/SimScriptLinks.h"

#include "sim/FsuipcLink.h"
#include "sim/XPlaneLink.h"

namespace km {

namespace {
// Lets one std::visit take a separate lambda for each alternative of the script value.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Spelled out: clang before 17 does not deduce an aggregate's template arguments (the fuzz build's compiler).
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;
} // namespace

TScriptValue ScriptValueOf(const TSimValue& value) {
    // The script value is built directly from whichever alternative the SimConnect value holds.
    return std::visit([](const auto& held) { return TScriptValue(held); }, value);
}

TScriptValue ScriptValueOf(const TXplValue& value) {
    using namespace xpl;
    switch (value.Tag) {
    case VtString:
        return value.Text;
    case VtBool:
        return value.AsInt64() != 0;
    case VtR4:
        // Narrowed to float so the script still sees a single-precision value.
        return static_cast<float>(value.AsDouble());
    case VtR8:
        return value.AsDouble();
    case VtI2:
    case VtI4:
    case VtI1:
    case VtUI1:
    case VtUI2:
        // Each of these types fits a signed 32-bit integer; VtUI2 reaches only 65535.
        return static_cast<std::int32_t>(value.AsInt64());
    // VtUI4 reaches 4294967295, beyond a signed 32-bit integer, so it is returned as 64-bit like
    // VtI8.
    case VtUI4:
    case VtI8:
        return value.AsInt64();
    case VtUI8: {
        // Beyond the signed range the value has no 64-bit integer for the script: a double keeps it.
        const double asDouble = value.AsDouble();
        // The bound is 2^63. A value of 2^64 - 1 gives the double 1.8446744073709552e19 and stays
        // a double, while 1000 comes back as the integer 1000.
        return asDouble < 9223372036854775808.0 ? TScriptValue(value.AsInt64()) : TScriptValue(asDouble);
    }
    default:
        return {};
    }
}

TXplValue XplValueOf(const TScriptValue& value) {
    // Each alternative maps to the X-Plane constructor of the same kind, so a float stays single
    // and an int32 stays Integer.
    return std::visit(Overloaded{
                          [](std::monostate) { return TXplValue::Empty(); },
                          [](bool b) { return TXplValue::Boolean(b); },
                          [](std::int32_t i) { return TXplValue::Integer(i); },
                          [](std::int64_t l) { return TXplValue::Int64(l); },
                          [](float f) { return TXplValue::Single(f); },
                          [](double d) { return TXplValue::Double(d); },
                          [](const std::string& s) { return TXplValue::String(s); },
                      },
                      value);
}

double TFsuipcScriptLink::GetFloat(std::int32_t offset, std::int16_t size) {
    return link_.GetFloat(offset, size);
}

std::int64_t TFsuipcScriptLink::GetInt(std::int32_t offset, std::int16_t size) {
    return link_.GetInt(offset, size);
}

void TFsuipcScriptLink::SetInt(std::int32_t offset, std::int16_t size, std::int32_t value) {
    link_.SetInt(offset, size, value);
}

void TFsuipcScriptLink::SetFloat(std::int32_t offset, std::int16_t size, double value) {
    link_.SetFloat(offset, size, value);
}

std::string TFsuipcScriptLink::GetRaw(std::int32_t offset, std::int16_t size) {
    return link_.GetRaw(offset, size);
}

std::string TFsuipcScriptLink::GetString(std::int32_t offset, std::int16_t size) {
    return link_.GetString(offset, size);
}

TScriptValue TXplScriptLink::GetVariable(const std::string& name) {
    return ScriptValueOf(link_.GetVariable(name));
}

void TXplScriptLink::SetVariable(const std::string& name, const TScriptValue& value) {
    link_.SetVariable(name, XplValueOf(value));
}

TScriptValue TXplScriptLink::GetArrayItem(const std::string& name, std::int32_t index) {
    return ScriptValueOf(link_.GetArrayItem(name, index));
}

void TXplScriptLink::SetArrayItem(const std::string& name, std::int32_t index, const TScriptValue& value) {
    link_.SetArrayItem(name, index, XplValueOf(value));
}

} // namespace km
