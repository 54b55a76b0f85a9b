#pragma once
// The user's entry that starts this Keymesh when they sign in to Windows. The installer's "Start
// Keymesh when Windows starts" writes the same entry, so either place shows what the other chose.

namespace km {

class IAutoStart {
public:
    virtual ~IAutoStart() = default;
    // Whether the entry starts this very copy of the program (an entry of another copy does not count).
    virtual bool IsOn() const = 0;
    // Writes the entry for this copy, or removes it when it is this copy's; false when the system refused.
    virtual bool SetOn(bool on) = 0;
};

// For programs and tests that have no such entry: always off, and refuses to change.
class NoAutoStart : public IAutoStart {
public:
    static NoAutoStart& Instance() {
        static NoAutoStart none;
        return none;
    }
    bool IsOn() const override { return false; }
    bool SetOn(bool) override { return false; }
};

} // namespace km
