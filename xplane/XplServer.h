#pragma once
// The plug-in's side of the exchange block, free of X-Plane and Windows so that it can be tested and
// fuzzed natively: it watches the block, carries out Keymesh's one pending request against X-Plane's
// datarefs and answers in place.
#include <cstdint>
#include <string>
#include <vector>

#include "sim/XplExchange.h"

namespace km::xpl {

// The part of X-Plane's data access that the plug-in uses, shaped like the simulator's own functions.
class IDataAccess {
public:
    using Ref = void*;
    virtual ~IDataAccess() = default;
    virtual Ref Find(const char* name) = 0; // nullptr when X-Plane has no such dataref
    virtual int Types(Ref ref) = 0;         // DataTypeBits, possibly several
    virtual bool CanWrite(Ref ref) = 0;
    virtual int GetInt(Ref ref) = 0;
    virtual void SetInt(Ref ref, int value) = 0;
    virtual float GetFloat(Ref ref) = 0;
    virtual void SetFloat(Ref ref, float value) = 0;
    virtual double GetDouble(Ref ref) = 0;
    virtual void SetDouble(Ref ref, double value) = 0;
    // Item access as X-Plane has it: with a null buffer the count of items (or bytes) is returned.
    virtual int GetInts(Ref ref, int* values, int offset, int max) = 0;
    virtual void SetInts(Ref ref, const int* values, int offset, int count) = 0;
    virtual int GetFloats(Ref ref, float* values, int offset, int max) = 0;
    virtual void SetFloats(Ref ref, const float* values, int offset, int count) = 0;
    virtual int GetBytes(Ref ref, void* bytes, int offset, int max) = 0;
    virtual void SetBytes(Ref ref, const void* bytes, int offset, int count) = 0;
    virtual void Debug(const std::string& line) = 0; // X-Plane's log
};

// A handle carries the start number of the plug-in that issued it in its upper 16 bits and the entry
// (from 1) in its lower 16, so a handle that Keymesh kept from an earlier start of the plug-in (X-Plane
// restarted or reloaded its plug-ins) is refused instead of naming whatever this start resolved under
// the same number. Keymesh then looks the name up again.
constexpr std::uint32_t HandleOf(std::uint16_t startNumber, std::size_t entry) {
    return static_cast<std::uint32_t>(startNumber) << 16 | static_cast<std::uint32_t>(entry);
}

// A start number for a plug-in that starts now: taken from `seed` (something that differs from start to
// start, such as a clock), but never the start number of `lastHandle`, the handle the block still holds
// from the previous start, so that two starts in a row never share one.
std::uint16_t ChooseStartNumber(std::uint64_t seed, std::uint32_t lastHandle);

class TXplServer {
public:
    static constexpr std::size_t MaxDataRefs = 65535; // entries fit the lower 16 bits of a handle

    TXplServer(IDataAccess& xplane, std::uint16_t startNumber) : xplane_(xplane), startNumber_(startNumber) {}

    // Called from X-Plane's flight loop: when a request is pending, carries it out and answers; when
    // Keymesh has (re)created the block, announces that the plug-in listens.
    void Serve(TXplExchange& block);

private:
    struct Entry {
        std::string Name;
        IDataAccess::Ref Ref;
        std::uint8_t Type;
        std::int16_t Length;
        bool Writable;
    };
    const Entry* Resolve(const TXplExchange& request, bool debug);
    void Read(const Entry& entry, const TXplExchange& request, TXplExchange& answer, bool debug);
    void Write(const Entry& entry, const TXplExchange& request, bool debug);
    int ItemCount(const Entry& entry);

    IDataAccess& xplane_;
    const std::uint16_t startNumber_;
    std::vector<Entry> entries_; // HandleOf(startNumber_, n) is entries_[n - 1]; handles never change
};

// The one type the plug-in serves for a dataref of the given type bits (the most precise), or 0.
std::uint8_t ChooseType(int types);

} // namespace km::xpl
