#pragma once
// Where a macro applies: its layer on the device, and the programs in whose windows it exists. Two
// macros of the same trigger coexist when their layers differ or their program lists share no name.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace km {

class TKeyboardMacro;

enum class LayerCommandKind : std::uint8_t { Hold, Toggle, Switch };

// A LAYER macro's command. An empty Layer is the base layer (only "switch:" names it).
struct TLayerCommand {
    LayerCommandKind Kind = LayerCommandKind::Switch;
    std::string Layer;
    bool operator==(const TLayerCommand&) const = default;
};

// "hold:NAME", "toggle:NAME", "switch:NAME" or "switch:" (the word without regard to case, blanks
// around the name ignored); nothing for any other text.
std::optional<TLayerCommand> ParseLayerCommand(std::string_view text);

// The names of a ";"-separated program list, trimmed, empty items left out, in ASCII lower case.
std::vector<std::string> ProgramNames(std::string_view list);
// Whether a program of one list can be in front while the other list applies too: an empty list
// stands for every program.
bool ProgramListsOverlap(std::string_view a, std::string_view b);
// Whether a macro with this program list exists while `program` is in front: an empty list applies
// everywhere, a list with names only in one of them (and not while the program in front is unknown).
bool AppliesInProgram(std::string_view list, std::string_view program);
// Layer names compare without regard to ASCII case; the empty name is the base layer.
bool SameLayer(std::string_view a, std::string_view b);
// Same layer and overlapping program lists: the two can answer for the same input.
bool ScopesOverlap(const TKeyboardMacro& a, const TKeyboardMacro& b);

// The file name of an executable path ("C:\\Sim\\fsx.exe" -> "fsx.exe").
std::string_view ProgramFileName(std::string_view path);

} // namespace km
