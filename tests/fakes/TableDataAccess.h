/*
 * Every data access call goes to one dataref table: scalar calls read and write its numbers as
 * doubles and narrow them with static_cast, array calls pass through a buffer of doubles, and byte
 * calls go straight through. Debug lines are kept in DebugLines for tests to read.
 */
#pragma once
// X-Plane's data access over the stand-in's dataref table, for running the real plug-in server natively.
#include <string>
#include <vector>

#include "DataRefTable.h"
#include "XplServer.h"

namespace km::fakes {

class TableDataAccess : public xpl::IDataAccess {
public:
    xpl::TDataRefTable Table;
    std::vector<std::string> DebugLines;

    Ref Find(const char* name) override { return Table.Find(name); }
    // A ref the table has no entry for reports 0 types.
    int Types(Ref ref) override { return Table.Entry(ref) ? Table.Entry(ref)->Types : 0; }
    bool CanWrite(Ref ref) override { return Table.Entry(ref) && Table.Entry(ref)->Writable; }
    // The cast truncates toward zero: a stored 1.5 reads as 1.
    int GetInt(Ref ref) override { return static_cast<int>(Table.GetNumber(ref)); }
    void SetInt(Ref ref, int value) override { Table.SetNumber(ref, value); }
    float GetFloat(Ref ref) override { return static_cast<float>(Table.GetNumber(ref)); }
    void SetFloat(Ref ref, float value) override { Table.SetNumber(ref, value); }
    double GetDouble(Ref ref) override { return Table.GetNumber(ref); }
    void SetDouble(Ref ref, double value) override { Table.SetNumber(ref, value); }
    int GetInts(Ref ref, int* values, int offset, int max) override { return Get(ref, values, offset, max); }
    void SetInts(Ref ref, const int* values, int offset, int count) override {
        Set(ref, values, offset, count);
    }
    int GetFloats(Ref ref, float* values, int offset, int max) override {
        return Get(ref, values, offset, max);
    }
    void SetFloats(Ref ref, const float* values, int offset, int count) override {
        Set(ref, values, offset, count);
    }
    int GetBytes(Ref ref, void* bytes, int offset, int max) override {
        return Table.GetBytes(ref, bytes, offset, max);
    }
    void SetBytes(Ref ref, const void* bytes, int offset, int count) override {
        Table.SetBytes(ref, bytes, offset, count);
    }
    void Debug(const std::string& line) override { DebugLines.push_back(line); }

private:
    template <class T>
    int Get(Ref ref, T* values, int offset, int max) {
        // With no buffer, the table is asked with a null buffer, offset 0 and max 0, and its
        // answer is returned as it is, whatever offset and max were passed.
        if (!values)
            return Table.GetItems(ref, nullptr, 0, 0);
        // The buffer holds max doubles, none when max is negative; only the n items the table
        // reports are converted and copied out.
        std::vector<double> items(max > 0 ? max : 0);
        const int n = Table.GetItems(ref, items.data(), offset, max);
        for (int i = 0; i < n; ++i)
            values[i] = static_cast<T>(items[i]);
        return n;
    }
    template <class T>
    void Set(Ref ref, const T* values, int offset, int count) {
        // A negative count gives an empty vector, while the table still receives count as passed.
        std::vector<double> items(values, values + (count > 0 ? count : 0));
        Table.SetItems(ref, items.data(), offset, count);
    }
};

} // namespace km::fakes
