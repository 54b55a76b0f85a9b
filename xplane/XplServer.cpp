/*
 * Answers one pending request in the shared exchange block per Serve call. Serve checks the
 * Answered flag and copies the block. It then resolves the dataref, by handle or by name, into an
 * append-only entry cache, reads or writes it through IDataAccess, writes the result fields back
 * and raises the flag last. Because entries are only appended, HandleOf(startNumber_, n) keeps
 * naming the same dataref for the server's life. ChooseType fixes the one type served per dataref,
 * and ItemCount gives the sizes of arrays and data.
 */
#include "XplServer.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "sim/XplValue.h"

namespace km::xpl {

namespace {
// Acquire, so that block fields stored before the flag was released are seen after it.
std::uint8_t LoadFlag(std::uint8_t& flag) {
    return std::atomic_ref<std::uint8_t>(flag).load(std::memory_order_acquire);
}
// Release, so that the answer fields written before this store are visible to a reader that loads
// the flag with acquire.
void StoreFlag(std::uint8_t& flag, std::uint8_t value) {
    std::atomic_ref<std::uint8_t>(flag).store(value, std::memory_order_release);
}
} // namespace

// Takes the first set bit in this order: double, float, int, float array, int array, data. A
// dataref reporting both float and double is served as double, and no bits gives TypeUnknown.
std::uint8_t ChooseType(int types) {
    for (const std::uint8_t type : {TypeDouble, TypeFloat, TypeInt, TypeFloatArray, TypeIntArray, TypeData})
        if (types & type)
            return type;
    return TypeUnknown;
}

// Scalars count as one item. Arrays and data are asked with a null buffer, which returns their
// item or byte count.
int TXplServer::ItemCount(const Entry& entry) {
    switch (entry.Type) {
    case TypeIntArray:
        return xplane_.GetInts(entry.Ref, nullptr, 0, 0);
    case TypeFloatArray:
        return xplane_.GetFloats(entry.Ref, nullptr, 0, 0);
    case TypeData:
        return xplane_.GetBytes(entry.Ref, nullptr, 0, 0);
    default:
        return 1;
    }
}

std::uint16_t ChooseStartNumber(std::uint64_t seed, std::uint32_t lastHandle) {
    // Fold the whole seed in, so that a fine clock's fast-moving bits and a coarse one's slow bits
    // both count.
    auto number = static_cast<std::uint16_t>(seed ^ seed >> 16 ^ seed >> 32 ^ seed >> 48);
    // Only the upper 16 bits of the last handle matter. For seed 0x0001000200030004 the fold gives
    // 4^3^2^1 = 4, and a last handle of 0x0004xxxx turns it into 5.
    if (number == static_cast<std::uint16_t>(lastHandle >> 16))
        ++number;
    return number;
}

const TXplServer::Entry* TXplServer::Resolve(const TXplExchange& request, bool debug) {
    // A nonzero handle takes the handle path; a zero handle means look the dataref up by Name.
    if (request.DataRef != 0) {
        // A handle is an index into our own table: anything else is refused, never dereferenced. One
        // of an earlier start is refused too, so that Keymesh resolves the name again.
        const std::uint32_t entry = request.DataRef & 0xFFFF;
        // For start number 0x1234 with three entries, handle 0x12340002 gives entries_[1]. Entry 0
        // and any entry above the size are refused.
        if (request.DataRef >> 16 != startNumber_ || entry == 0 || entry > entries_.size()) {
            if (debug) {
                char text[16];
                std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(request.DataRef));
                xplane_.Debug(std::string("Keymesh: refused dataref handle ") + text +
                              ", not issued by this start\n");
            }
            return nullptr;
        }
        return &entries_[entry - 1];
    }
    // strnlen bounds the name to the field, so an unterminated Name is cut at the field's end.
    const std::string name(request.Name, strnlen(request.Name, sizeof request.Name));
    // A cached name returns its existing entry, so one name always gets the same handle.
    for (const auto& entry : entries_)
        if (entry.Name == name)
            return &entry;
    IDataAccess::Ref ref = xplane_.Find(name.c_str());
    const std::uint8_t type = ref ? ChooseType(xplane_.Types(ref)) : std::uint8_t{TypeUnknown};
    // A failed name is not cached and is looked up again on each request. Once MaxDataRefs entries
    // exist, no new name resolves.
    if (!ref || type == TypeUnknown || entries_.size() >= MaxDataRefs) {
        if (debug)
            xplane_.Debug("Keymesh: no dataref " + name + "\n");
        return nullptr;
    }
    Entry entry{name, ref, type, 0, xplane_.CanWrite(ref)};
    // The count is clamped into the int16 Length field, and a negative count becomes 0.
    entry.Length = static_cast<std::int16_t>(std::clamp(ItemCount(entry), 0, 32767));
    // Pointers into entries_ are held only within one Serve call, so reallocation here leaves none
    // behind.
    entries_.push_back(entry);
    if (debug)
        xplane_.Debug("Keymesh: found dataref " + name + " of type " + std::to_string(type) + "\n");
    return &entries_.back();
}

void TXplServer::Read(const Entry& entry, const TXplExchange& request, TXplExchange& answer, bool debug) {
    // Stays empty when an array read fails, and is then sent and logged as failed.
    TXplValue value;
    switch (entry.Type) {
    case TypeInt:
        value = TXplValue::Integer(xplane_.GetInt(entry.Ref));
        break;
    case TypeFloat:
        value = TXplValue::Single(xplane_.GetFloat(entry.Ref));
        break;
    case TypeDouble:
        value = TXplValue::Double(xplane_.GetDouble(entry.Ref));
        break;
    case TypeIntArray: {
        int item = 0;
        // A negative index is refused, and the read counts only when exactly one item came back.
        if (request.Index >= 0 && xplane_.GetInts(entry.Ref, &item, request.Index, 1) == 1)
            value = TXplValue::Integer(item);
        break;
    }
    case TypeFloatArray: {
        float item = 0;
        if (request.Index >= 0 && xplane_.GetFloats(entry.Ref, &item, request.Index, 1) == 1)
            value = TXplValue::Single(item);
        break;
    }
    case TypeData: {
        // Data is always read from offset 0 up to StringCapacity bytes; Index is not used.
        const int n = xplane_.GetBytes(entry.Ref, answer.StringValue, 0, static_cast<int>(StringCapacity));
        // Terminates right after the bytes read; a negative count gives an empty string.
        answer.StringValue[std::clamp(n, 0, static_cast<int>(StringCapacity))] = 0;
        if (debug)
            xplane_.Debug("Keymesh: read " + entry.Name + " = \"" + answer.StringValue + "\"\n");
        // Returns early, so Value stays as Serve cleared it.
        return;
    }
    }
    answer.Value = value.ToWire();
    if (debug)
        xplane_.Debug("Keymesh: read " + entry.Name + (value.IsEmpty() ? " failed" : " = " + value.AsText()) +
                      "\n");
}

void TXplServer::Write(const Entry& entry, const TXplExchange& request, bool debug) {
    const TXplValue value = TXplValue::FromWire(request.Value);
    std::string refusal;
    // The checks run in order and the first refusal wins. Data takes only a string tag; every
    // other type takes only a number.
    if (!entry.Writable)
        refusal = "is read-only";
    else if (entry.Type == TypeData ? request.Value.Tag != VtString : !value.IsNumber())
        refusal = "does not take a value of type " + std::to_string(request.Value.Tag);
    else if ((entry.Type == TypeIntArray || entry.Type == TypeFloatArray) &&
             (request.Index < 0 || request.Index >= ItemCount(entry)))
        refusal = "has no item " + std::to_string(request.Index);
    if (!refusal.empty()) {
        if (debug)
            xplane_.Debug("Keymesh: " + entry.Name + " " + refusal + "\n");
        return;
    }
    switch (entry.Type) {
    case TypeInt:
        // Out-of-range numbers saturate; 3000000000 becomes INT32_MAX.
        xplane_.SetInt(entry.Ref,
                       static_cast<int>(std::clamp<std::int64_t>(value.AsInt64(), INT32_MIN, INT32_MAX)));
        break;
    case TypeFloat:
        xplane_.SetFloat(entry.Ref, static_cast<float>(value.AsDouble()));
        break;
    case TypeDouble:
        xplane_.SetDouble(entry.Ref, value.AsDouble());
        break;
    case TypeIntArray: {
        const int item = static_cast<int>(std::clamp<std::int64_t>(value.AsInt64(), INT32_MIN, INT32_MAX));
        xplane_.SetInts(entry.Ref, &item, request.Index, 1);
        break;
    }
    case TypeFloatArray: {
        const float item = static_cast<float>(value.AsDouble());
        xplane_.SetFloats(entry.Ref, &item, request.Index, 1);
        break;
    }
    case TypeData: {
        // The text with its NUL, so that a shorter text replaces a longer one; never past the data.
        const int length = static_cast<int>(strnlen(request.StringValue, StringCapacity));
        const int size = ItemCount(entry);
        // For "abc" into 10 bytes, 4 bytes are written, NUL included. Into 2 bytes, only "ab" is
        // written. A size of 0 writes all 4.
        const int count = size > 0 ? std::min(length + 1, size) : length + 1;
        xplane_.SetBytes(entry.Ref, request.StringValue, 0, count);
        break;
    }
    }
    if (debug)
        xplane_.Debug("Keymesh: wrote " + entry.Name + "\n");
}

void TXplServer::Serve(TXplExchange& block) {
    // A nonzero flag means nothing is pending, and the block is left untouched.
    if (LoadFlag(block.Answered) != 0)
        return;
    // Keymesh does not touch a pending block, but it is another process's memory: work on a copy.
    TXplExchange request;
    std::memcpy(&request, &block, sizeof request);
    // Any other command, such as a block Keymesh has just made, is only answered by raising the
    // flag.
    if (request.Command == CommandRead || request.Command == CommandWrite) {
        const bool debug = request.DebugMode == 1;
        // Starts from the request, then clears every result field, so a failure answers with
        // handle 0 and an unknown type.
        TXplExchange answer = request;
        const Entry* entry = Resolve(request, debug);
        answer.DataRef = 0;
        answer.DataType = TypeUnknown;
        answer.Length = 0;
        answer.RefFlag = 0;
        answer.Value = WireVariant{};
        answer.StringValue[0] = 0;
        if (entry) {
            // The entry's position plus one, combined with this start's number, gives its handle.
            answer.DataRef = HandleOf(startNumber_, static_cast<std::size_t>(entry - entries_.data() + 1));
            answer.DataType = entry->Type;
            answer.Length = entry->Length;
            answer.RefFlag = entry->Writable ? 1 : 0;
            if (request.Command == CommandRead)
                Read(*entry, request, answer, debug);
            else
                Write(*entry, request, debug);
        }
        // Only the result fields are written back. A write leaves the request's Value and
        // StringValue in the block.
        block.DataRef = answer.DataRef;
        block.DataType = answer.DataType;
        block.Length = answer.Length;
        block.RefFlag = answer.RefFlag;
        if (request.Command == CommandRead) {
            block.Value = answer.Value;
            std::memcpy(block.StringValue, answer.StringValue, sizeof block.StringValue);
        }
    }
    // Raised last, so every field above is in place when Keymesh sees the answer.
    StoreFlag(block.Answered, 1);
}

} // namespace km::xpl
