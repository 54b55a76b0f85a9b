#pragma once
// The datarefs of the X-Plane stand-in: a table that a test fills from text, read and written through
// functions shaped like X-Plane's data access, and written back as text so that a test sees the writes.
//
// Text format, one dataref a line: NAME TYPE ACCESS VALUE...
//   TYPE int | float | double | intarray | floatarray | data; ACCESS rw | ro
//   VALUE: one number for the scalars, the items for the arrays, the rest of the line for data (which
//   gets at least DataSize bytes, the rest NUL).
#include <cstdint>
#include <string>
#include <vector>

namespace km::xpl {

struct TDataRefEntry {
    std::string Name;
    int Types = 0; // data type bits
    bool Writable = false;
    std::vector<double> Numbers; // one for a scalar, the items of an array
    std::string Bytes;           // data
};

class TDataRefTable {
public:
    // Replaces the table; false (table unchanged) when a line does not parse.
    bool Load(const std::string& text);
    std::string Dump() const;

    TDataRefEntry* Find(const std::string& name);
    // Handles as X-Plane gives them: opaque pointers; Entry() checks that one is ours.
    void* Handle(TDataRefEntry* entry) { return entry; }
    TDataRefEntry* Entry(void* handle);

    double GetNumber(void* handle);
    void SetNumber(void* handle, double value);
    // Item access with X-Plane's rules: a null buffer returns the count; items outside are skipped.
    int GetItems(void* handle, double* values, int offset, int max);
    void SetItems(void* handle, const double* values, int offset, int count);
    int GetBytes(void* handle, void* bytes, int offset, int max);
    void SetBytes(void* handle, const void* bytes, int offset, int count);

    std::vector<TDataRefEntry> Entries;
    static constexpr int MaxDataBytes = 4096;
    static constexpr std::size_t DataSize = 64; // bytes of a data entry at least
};

} // namespace km::xpl
