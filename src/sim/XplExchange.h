#pragma once
// The block that Keymesh and its X-Plane plug-in share: one request at a time, answered in place. This
// one declaration is compiled into both sides, so the layout cannot drift; everything in it is
// little-endian and packed (no padding, no alignment).
//
// Protocol: Keymesh writes a request and sets Answered to 0 as its very last store; the plug-in carries
// the request out, writes every answer field and sets Answered to 1 as its very last store. Neither side
// trusts what the other wrote: every field read from the block is checked before use.
#include <cstddef>
#include <cstdint>

namespace km::xpl {

// Name of the paging-file mapping; it holds a 32-bit size prefix (ExchangeSize) and then the block.
constexpr const char* MappingName = "XPL_KEYMESH_MEMORY_FILE";

enum Command : std::uint8_t { CommandNone = 0, CommandRead = 1, CommandWrite = 2 };

// X-Plane data type bits as the block carries them (the plug-in answers with exactly one of them).
enum DataTypeBits : std::uint8_t {
    TypeUnknown = 0,
    TypeInt = 1,
    TypeFloat = 2,
    TypeDouble = 4,
    TypeFloatArray = 8,
    TypeIntArray = 16,
    TypeData = 32, // byte data, carried as a NUL-terminated string
};

// OLE VARIANT type tags that may travel in Value. Only plain numbers and booleans carry their value in
// the block; VtString only marks "the value is in StringValue" and carries no data.
enum VariantTag : std::uint16_t {
    VtEmpty = 0,
    VtI2 = 2,
    VtI4 = 3,
    VtR4 = 4,
    VtR8 = 5,
    VtString = 8, // VT_BSTR: never a pointer here, the text travels in StringValue
    VtBool = 11,
    VtI1 = 16,
    VtUI1 = 17,
    VtUI2 = 18,
    VtUI4 = 19,
    VtI8 = 20,
    VtUI8 = 21,
};

// True for the tags whose data is a plain number or boolean in the 8 data bytes.
constexpr bool IsPlainNumberTag(std::uint16_t tag) {
    switch (tag) {
    case VtI2:
    case VtI4:
    case VtR4:
    case VtR8:
    case VtBool:
    case VtI1:
    case VtUI1:
    case VtUI2:
    case VtUI4:
    case VtI8:
    case VtUI8:
        return true;
    default:
        return false;
    }
}

#pragma pack(push, 1)
// The 16 bytes of a 32-bit OLE VARIANT: the tag, three reserved words, 8 bytes of data. A 64-bit
// VARIANT is 24 bytes, so both sides copy exactly these 16 bytes, never a platform VARIANT.
struct WireVariant {
    std::uint16_t Tag;
    std::uint16_t Reserved[3];
    std::uint8_t Data[8];
};

struct TXplExchange {
    std::uint8_t ClientFlag; // 1 once Keymesh has created or opened the block
    std::uint8_t Answered;   // 0: request pending; 1: done, the plug-in is listening
    std::uint8_t Command;    // Command
    std::uint32_t DataRef;   // plug-in's handle; 0 asks for a look-up by Name
    std::uint8_t DataType;   // DataTypeBits
    std::int16_t Length;     // array length or data size of a new dataref
    std::int32_t Index;      // array item
    std::uint8_t RefFlag;    // 1 when the dataref is writable
    std::uint8_t DebugMode;  // 1: the plug-in reports what it does on X-Plane's log
    WireVariant Value;
    char Name[256];         // NUL-terminated ANSI
    char StringValue[1024]; // NUL-terminated ANSI
};
#pragma pack(pop)

constexpr std::uint32_t ExchangeSize = 1312;
constexpr std::size_t NameCapacity = sizeof(TXplExchange::Name) - 1;          // characters before the NUL
constexpr std::size_t StringCapacity = sizeof(TXplExchange::StringValue) - 1; // likewise

static_assert(sizeof(WireVariant) == 16);
static_assert(offsetof(WireVariant, Data) == 8);
static_assert(offsetof(TXplExchange, ClientFlag) == 0);
static_assert(offsetof(TXplExchange, Answered) == 1);
static_assert(offsetof(TXplExchange, Command) == 2);
static_assert(offsetof(TXplExchange, DataRef) == 3);
static_assert(offsetof(TXplExchange, DataType) == 7);
static_assert(offsetof(TXplExchange, Length) == 8);
static_assert(offsetof(TXplExchange, Index) == 10);
static_assert(offsetof(TXplExchange, RefFlag) == 14);
static_assert(offsetof(TXplExchange, DebugMode) == 15);
static_assert(offsetof(TXplExchange, Value) == 16);
static_assert(offsetof(TXplExchange, Name) == 32);
static_assert(offsetof(TXplExchange, StringValue) == 288);
static_assert(sizeof(TXplExchange) == ExchangeSize);

} // namespace km::xpl
