/*
 * Stands in for the script API behind the automation object. Each recording override appends one
 * text line to Calls, and each answering override returns a fixed value, so a test can compare the
 * call sequence and the converted results. Overrides not listed here fall back to the neutral
 * base.
 */
#pragma once
// A script API that records the calls the automation object hands it.
#include <string>
#include <vector>

#include "base/Errors.h"
#include "fakes/NullKeymeshApi.h"

namespace km::test {

// Only the calls the tests look at are recorded or answered; the rest is neutral.
struct RecordingApi : fakes::NullKeymeshApi {
    // Calls in the order they arrived, each as the call name followed by its arguments as text;
    // tests compare this list as a whole.
    std::vector<std::string> Calls;
    void Note(const std::string& call) { Calls.push_back(call); }

    void Sleep(std::int32_t ms) override { Note("Sleep " + std::to_string(ms)); }
    void FSXtext(const std::string& v) override { Note("FSXtext " + v); }
    void FSXEvent(const std::string& name, double p) override {
        // The parameter is cut to a whole number before formatting, so 2.9 is noted as 2 and -1.5
        // as -1; fractions never show.
        Note("FSXEvent " + name + " " + std::to_string(static_cast<long long>(p)));
    }
    void SendKeys(const std::string& s) override {
        // The text "bad" throws instead of being noted, so a failing call leaves no entry in
        // Calls.
        if (s == "bad")
            throw Error("Repeat count is not a number.");
        Note("SendKeys [" + s + "]");
    }
    TScriptValue GetFSXVariable(const std::string&) override { return std::string("text"); }
    double GetFSUIPCFloat(std::int32_t, std::int16_t) override { return 2.5; }
    // The value needs more than 32 bits: 0x10000000007 keeps only 7 in its low 32 bits, so a
    // result cut to 32 bits differs from the whole one.
    std::int64_t GetFSUIPCInt(std::int32_t, std::int16_t) override { return 0x10000000007LL; }
    std::string GetFSUIPCRaw(std::int32_t, std::int16_t) override { return "0A0B"; }
    void Debug(const std::string& m) override { Note("Debug " + m); }
    std::string GetBuffer() override { return "buf"; }
    void SetLayer(const std::string& device, const std::string& layer) override {
        Note("SetLayer " + device + " " + layer);
    }
    std::string GetLayer(const std::string& device) override { return device + ":Fn"; }
    std::int32_t IsButtonPressed(const std::string&, std::int16_t) override { return -128; }
    // Joins all three arguments with bars, so a test sees each one as it arrived.
    std::string StrRPad(const std::string& s, const std::string& c, std::int16_t n) override {
        return s + "|" + c + "|" + std::to_string(n);
    }
    TScriptValue GetXplVariable(const std::string&) override { return 1.5; }
    void SetXplVariable(const std::string& name, const TScriptValue& v) override {
        // Only the variant's alternative index is noted, not its value, so the entry shows which
        // kind the value became.
        Note("SetXplVariable " + name + " kind " + std::to_string(v.index()));
    }
    std::int32_t Axis2Int(std::int32_t, std::int32_t, std::int32_t) override { return 50; }
};

} // namespace km::test
