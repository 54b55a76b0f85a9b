/*
 * Parses the text table into entries, serves typed reads and writes addressed by opaque handles,
 * and writes the table back as text. Load builds a new vector and swaps it in only after every
 * line parses, so a failing line leaves Entries as it was. A handle is the address of an element
 * of Entries, and Entry checks one by scanning for it. A later Load replaces the vector, so
 * handles taken before it are not guaranteed to name an entry.
 */
#include "DataRefTable.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace km::xpl {

namespace {
struct TypeName {
    const char* Name;
    int Bits;
};
// Each type is one bit, and Load sets exactly one of them, so Dump's equality test finds its name.
// IsArray checks the two array bits, 8 and 16.
constexpr TypeName TypeNames[] = {{"int", 1},        {"float", 2},     {"double", 4},
                                  {"floatarray", 8}, {"intarray", 16}, {"data", 32}};

bool IsArray(int types) {
    return (types & (8 | 16)) != 0;
}
} // namespace

bool TDataRefTable::Load(const std::string& text) {
    std::vector<TDataRefEntry> entries;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream words(line);
        TDataRefEntry entry;
        std::string type, access;
        // A blank or whitespace-only line has no name and is skipped rather than rejected.
        if (!(words >> entry.Name))
            continue;
        if (!(words >> type >> access) || (access != "rw" && access != "ro"))
            return false;
        // An unknown type leaves Types at 0, which the next check rejects.
        for (const auto& t : TypeNames)
            if (type == t.Name)
                entry.Types = t.Bits;
        if (!entry.Types)
            return false;
        entry.Writable = access == "rw";
        if (entry.Types == 32) {
            // Takes the rest of the line after the leading whitespace, so inner spaces stay in the
            // text.
            std::getline(words >> std::ws, entry.Bytes);
            // Room for longer texts, as X-Plane's byte datarefs have a fixed size larger than their text.
            entry.Bytes.resize(std::max<std::size_t>(entry.Bytes.size(), DataSize));
        } else {
            double number;
            while (words >> number)
                entry.Numbers.push_back(number);
            // For example, "x float rw 1 2" fails because a scalar has two numbers, and "a
            // intarray rw" fails because it has no items.
            if (entry.Numbers.empty() || (!IsArray(entry.Types) && entry.Numbers.size() != 1))
                return false;
        }
        entries.push_back(entry);
    }
    Entries = std::move(entries);
    return true;
}

std::string TDataRefTable::Dump() const {
    std::string text;
    for (const auto& entry : Entries) {
        text += entry.Name;
        for (const auto& t : TypeNames)
            if (entry.Types == t.Bits) {
                text += ' ';
                text += t.Name;
            }
        text += entry.Writable ? " rw" : " ro";
        if (entry.Types == 32) {
            text += ' ';
            // Appending through c_str stops at the first NUL, so the padding from Load is not
            // dumped, and text with an embedded NUL is cut off there.
            text.append(entry.Bytes.c_str());
        } else {
            for (double number : entry.Numbers) {
                char value[40];
                // Nine significant digits are enough for a float to round-trip, but a double may
                // lose digits.
                std::snprintf(value, sizeof value, " %.9g", number);
                text += value;
            }
        }
        text += "\n";
    }
    return text;
}

TDataRefEntry* TDataRefTable::Find(const std::string& name) {
    for (auto& entry : Entries)
        if (entry.Name == name)
            return &entry;
    return nullptr;
}

TDataRefEntry* TDataRefTable::Entry(void* handle) {
    for (auto& entry : Entries)
        if (&entry == handle)
            return &entry;
    return nullptr;
}

double TDataRefTable::GetNumber(void* handle) {
    TDataRefEntry* entry = Entry(handle);
    // Gives 0.0 for an unknown handle or an array entry instead of failing.
    return entry && !entry->Numbers.empty() && !IsArray(entry->Types) ? entry->Numbers[0] : 0.0;
}

void TDataRefTable::SetNumber(void* handle, double value) {
    TDataRefEntry* entry = Entry(handle);
    if (entry && entry->Writable && !entry->Numbers.empty() && !IsArray(entry->Types))
        entry->Numbers[0] = value;
}

int TDataRefTable::GetItems(void* handle, double* values, int offset, int max) {
    TDataRefEntry* entry = Entry(handle);
    if (!entry || !IsArray(entry->Types))
        return 0;
    const int size = static_cast<int>(entry->Numbers.size());
    // A null buffer asks only for the item count.
    if (!values)
        return size;
    if (offset < 0 || offset >= size || max <= 0)
        return 0;
    // For example, 5 items with offset 3 and max 10 copy 2.
    const int n = std::min(max, size - offset);
    std::copy_n(entry->Numbers.begin() + offset, n, values);
    return n;
}

void TDataRefTable::SetItems(void* handle, const double* values, int offset, int count) {
    TDataRefEntry* entry = Entry(handle);
    if (!entry || !entry->Writable || !IsArray(entry->Types) || offset < 0 || count <= 0)
        return;
    const int size = static_cast<int>(entry->Numbers.size());
    // Items past the end are dropped, so an array never grows.
    for (int i = 0; i < count && offset + i < size; ++i)
        entry->Numbers[offset + i] = values[i];
}

int TDataRefTable::GetBytes(void* handle, void* bytes, int offset, int max) {
    TDataRefEntry* entry = Entry(handle);
    if (!entry || entry->Types != 32)
        return 0;
    const int size = static_cast<int>(entry->Bytes.size());
    if (!bytes)
        return size;
    if (offset < 0 || offset >= size || max <= 0)
        return 0;
    const int n = std::min(max, size - offset);
    std::memcpy(bytes, entry->Bytes.data() + offset, n);
    return n;
}

void TDataRefTable::SetBytes(void* handle, const void* bytes, int offset, int count) {
    TDataRefEntry* entry = Entry(handle);
    // A write that would end past MaxDataBytes is refused as a whole.
    if (!entry || !entry->Writable || entry->Types != 32 || offset < 0 || count <= 0 ||
        offset + count > MaxDataBytes)
        return;
    // Grows the data to fit, and resize fills any gap with NUL. For example, 64 bytes with offset
    // 60 and count 10 becomes 70 bytes.
    if (entry->Bytes.size() < static_cast<std::size_t>(offset + count))
        entry->Bytes.resize(offset + count);
    std::memcpy(entry->Bytes.data() + offset, bytes, count);
}

} // namespace km::xpl
