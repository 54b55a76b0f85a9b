/*
 * Builds and decodes TXplValue. The factories copy a number's bytes into Data behind its VARIANT
 * tag. FromWire and ToWire move those 8 bytes to and from the block's 16-byte WireVariant, and
 * they pass only plain-number tags or the VtString marker. AsDouble, AsInt64 and AsText read Data
 * according to the tag; a string's text lives only in Text.
 */
#include "sim/XplValue.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace km {

namespace {
using namespace xpl;

// Fills the first sizeof(T) bytes and leaves the rest zero. On a little-endian host, Integer(5)
// gives 05 00 00 00 followed by four zero bytes.
template <class T>
TXplValue Make(std::uint16_t tag, T value) {
    static_assert(sizeof(T) <= 8);
    TXplValue v;
    v.Tag = tag;
    std::memcpy(v.Data, &value, sizeof value);
    return v;
}

// memcpy reads from the byte array without alignment or aliasing trouble.
template <class T>
T Get(const std::uint8_t* data) {
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

struct TagName {
    std::uint16_t Tag;
    const char* Name;
};
// Names as the log shows them, for every tag that may travel in the block.
constexpr TagName TagNames[] = {
    {VtEmpty, "Empty"},   {VtI2, "Smallint"},  {VtI4, "Integer"},  {VtR4, "Single"}, {VtR8, "Double"},
    {VtString, "String"}, {VtBool, "Boolean"}, {VtI1, "ShortInt"}, {VtUI1, "Byte"},  {VtUI2, "Word"},
    {VtUI4, "LongWord"},  {VtI8, "Int64"},     {VtUI8, "UInt64"},
};
} // namespace

TXplValue TXplValue::Integer(std::int32_t value) {
    return Make(VtI4, value);
}
TXplValue TXplValue::Int64(std::int64_t value) {
    return Make(VtI8, value);
}
TXplValue TXplValue::Single(float value) {
    return Make(VtR4, value);
}
TXplValue TXplValue::Double(double value) {
    return Make(VtR8, value);
}
TXplValue TXplValue::Boolean(bool value) {
    // VARIANT true is the 16-bit value -1, so AsInt64 reads it back as -1 and AsText as "True".
    return Make(VtBool, static_cast<std::int16_t>(value ? -1 : 0));
}

TXplValue TXplValue::String(std::string text) {
    TXplValue v;
    v.Tag = VtString;
    v.Text = std::move(text);
    return v;
}

// Any other tag, including VtEmpty and VtString, gives an empty value; the reserved words are
// ignored.
TXplValue TXplValue::FromWire(const WireVariant& wire) {
    TXplValue v;
    if (!IsPlainNumberTag(wire.Tag))
        return v;
    v.Tag = wire.Tag;
    std::memcpy(v.Data, wire.Data, sizeof v.Data);
    return v;
}

// Zero-initialised, so an empty value goes out as tag 0 with zero data.
WireVariant TXplValue::ToWire() const {
    WireVariant wire{};
    if (IsNumber()) {
        wire.Tag = Tag;
        std::memcpy(wire.Data, Data, sizeof wire.Data);
    } else if (IsString()) {
        wire.Tag = VtString;
    }
    return wire;
}

double TXplValue::AsDouble() const {
    switch (Tag) {
    case VtR4:
        return Get<float>(Data);
    case VtR8:
        return Get<double>(Data);
    // Read as unsigned, so a value above 2^63 stays positive.
    case VtUI8:
        return static_cast<double>(Get<std::uint64_t>(Data));
    default:
        // Every other tag goes through AsInt64: true gives -1.0, and a string gives 0.
        return static_cast<double>(AsInt64());
    }
}

std::int64_t TXplValue::AsInt64() const {
    switch (Tag) {
    case VtI2:
    case VtBool:
        return Get<std::int16_t>(Data);
    case VtI4:
        return Get<std::int32_t>(Data);
    case VtI1:
        return Get<std::int8_t>(Data);
    case VtUI1:
        return Data[0];
    case VtUI2:
        return Get<std::uint16_t>(Data);
    case VtUI4:
        return Get<std::uint32_t>(Data);
    case VtI8:
    case VtUI8:
        return Get<std::int64_t>(Data);
    case VtR4:
    case VtR8: {
        // 9.2e18 lies just below 2^63 (about 9.223e18), so the cast stays in range: -2.7 gives -2,
        // while 1e19 and NaN give 0.
        const double d = AsDouble();
        // Out of range (or not a number) has no integer: 0 rather than undefined behaviour.
        return std::isfinite(d) && std::fabs(d) < 9.2e18 ? static_cast<std::int64_t>(d) : 0;
    }
    default:
        return 0;
    }
}

std::string TXplValue::AsText() const {
    char text[64];
    switch (Tag) {
    case VtString:
        return Text;
    case VtEmpty:
        return {};
    case VtBool:
        return AsInt64() ? "True" : "False";
    case VtR4:
    case VtR8:
        // Up to 15 significant digits: 1.5 gives "1.5" and 1e20 gives "1E+20".
        std::snprintf(text, sizeof text, "%.15G", AsDouble());
        return text;
    case VtUI8:
        return std::to_string(Get<std::uint64_t>(Data));
    default:
        return std::to_string(AsInt64());
    }
}

// Linear search of TagNames; a tag that is not listed there gives "Unknown".
std::string TXplValue::TypeName() const {
    for (const auto& entry : TagNames)
        if (entry.Tag == Tag)
            return entry.Name;
    return "Unknown";
}

} // namespace km
