#pragma once
// A value read from or written to an X-Plane dataref, in plain C++: a number or boolean kept as its OLE
// VARIANT type tag and 8 data bytes (the form it has in the exchange block), or a text. It can hold no
// pointer, so nothing of this process's memory can reach the block through it.
#include <cstdint>
#include <string>

#include "sim/XplExchange.h"

namespace km {

struct TXplValue {
    std::uint16_t Tag = xpl::VtEmpty; // VtEmpty, a plain-number tag, or VtString
    std::uint8_t Data[8] = {};        // little-endian, as in a VARIANT
    std::string Text;                 // UTF-8, for VtString

    static TXplValue Empty() { return {}; }
    static TXplValue Integer(std::int32_t value);
    static TXplValue Int64(std::int64_t value);
    static TXplValue Single(float value);
    static TXplValue Double(double value);
    static TXplValue Boolean(bool value);
    static TXplValue String(std::string text);
    // The value of a block's 16 bytes; an empty value for any tag that is not a plain number or boolean.
    static TXplValue FromWire(const xpl::WireVariant& wire);

    bool IsEmpty() const { return Tag == xpl::VtEmpty; }
    bool IsString() const { return Tag == xpl::VtString; }
    bool IsNumber() const { return xpl::IsPlainNumberTag(Tag); }
    // The block's 16 bytes of a number; a string gives its marker tag with no data.
    xpl::WireVariant ToWire() const;
    double AsDouble() const;      // numbers and booleans (true is -1); 0 otherwise
    std::int64_t AsInt64() const; // likewise, fractions cut toward zero
    // Text of a number as scripts show it ("5", "1.5", "True"); the text itself for a string.
    std::string AsText() const;
    // The type's name as the log shows it ("Integer", "Single", "Double", ...).
    std::string TypeName() const;

    bool operator==(const TXplValue&) const = default;
};

} // namespace km
