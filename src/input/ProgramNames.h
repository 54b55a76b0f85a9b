#pragma once
// Program names of the macros' program lists, numbered, so that the question path compares the program
// in front with a list by number instead of by name.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace km {

// A program's executable file name in ASCII lower case, with a hash that settles most comparisons.
// Fixed size, so that the input thread keeps the program in front without allocating.
struct TProgramKey {
    static constexpr std::size_t MaxLength = 260;
    std::uint64_t Hash = 0;
    std::uint16_t Length = 0;
    char Name[MaxLength] = {};

    // A longer name is cut; an empty one is no program.
    void Set(std::string_view name);
    bool Empty() const { return Length == 0; }
    std::string_view View() const { return {Name, Length}; }
    bool operator==(const TProgramKey& other) const { return Hash == other.Hash && View() == other.View(); }
};

using ProgramId = std::uint32_t;
// The number of no listed program: of an unknown program in front, or of none.
constexpr ProgramId NoProgram = 0;

// Numbers by name (without regard to ASCII case). Numbers are never reused, so a number read from an
// older copy still names the same program. The main thread interns; the question path looks up in a
// copy handed over with its snapshot, without allocating.
class TProgramNames {
public:
    ProgramId Intern(std::string_view name);
    // The number of the program `key` names; NoProgram for an empty key or a name never interned.
    ProgramId Find(const TProgramKey& key) const;

private:
    struct Name {
        std::uint64_t Hash;
        std::uint32_t Begin, Length; // into names_
        ProgramId Id;
    };
    std::vector<Name> byHash_; // sorted by Hash
    std::string names_;        // every name in lower case, one after the other
    ProgramId next_ = NoProgram + 1;
};

} // namespace km
