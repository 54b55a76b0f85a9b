#pragma once
// Where a macro applies: its layer on the device, and the programs in whose windows it exists; for a
// LAYER macro also what it does to the layer. Each is read from its text once, when the text is set
// (by a configuration reader or the editor), and kept typed beside the text, which stays as written
// for saving and for the editor. Two macros of the same trigger coexist when their layers differ or
// their program lists share no name.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace km {

class TKeyboardMacro;

// What a LAYER macro does to its device's active layer; None: nothing (every other macro, and a LAYER
// macro whose command is not valid).
enum class LayerCommandKind : std::uint8_t { None, Hold, Toggle, Switch };

// A LAYER macro's command. An empty Layer is the base layer (only "switch:" names it).
struct TLayerCommand {
    LayerCommandKind Kind = LayerCommandKind::Switch;
    std::string Layer;
    bool operator==(const TLayerCommand&) const = default;
};

// "hold:NAME", "toggle:NAME", "switch:NAME" or "switch:" (the word without regard to case, blanks
// around the name ignored); nothing for any other text.
std::optional<TLayerCommand> ParseLayerCommand(std::string_view text);

class TMacroScope {
public:
    // The layer the macro belongs to; empty or blank: the base layer.
    void SetLayer(std::string_view text);
    // Executable file names separated by ";", in whose windows the macro applies; no name: everywhere.
    void SetPrograms(std::string_view text);
    // A LAYER macro's command: "hold:NAME", "toggle:NAME", "switch:NAME" or "switch:" (the base layer).
    void SetLayerCommand(std::string_view text);

    // The texts as set.
    const std::string& LayerText() const { return layerText_; }
    const std::string& ProgramsText() const { return programsText_; }
    const std::string& LayerCommandText() const { return commandText_; }

    // The layer's name without the blanks around it; empty: the base layer.
    const std::string& Layer() const { return layer_; }
    // The layer's name in ASCII lower case: layer names compare without regard to case.
    const std::string& LayerKey() const { return layerKey_; }
    bool SameLayer(const TMacroScope& other) const { return layerKey_ == other.layerKey_; }
    // The program list's names, trimmed, in ASCII lower case, sorted, each once; empty: everywhere.
    const std::vector<std::string>& Programs() const { return programs_; }
    // The command; nothing when its text is empty or not a command (see LayerCommandValid).
    const std::optional<TLayerCommand>& LayerCommand() const { return command_; }
    LayerCommandKind CommandKind() const { return command_ ? command_->Kind : LayerCommandKind::None; }

    // Whether the macro exists while `program` (an executable file name, any case) is in front: an
    // empty list applies everywhere, a list with names only in one of them (and not while the program
    // in front is unknown, empty).
    bool AppliesIn(std::string_view program) const;
    // Same layer and a program that both lists hold (an empty list holds every program): the two can
    // answer for the same input.
    bool Overlaps(const TMacroScope& other) const;

    bool operator==(const TMacroScope& other) const {
        return layerText_ == other.layerText_ && programsText_ == other.programsText_ &&
               commandText_ == other.commandText_;
    }

private:
    std::string layerText_, programsText_, commandText_;
    std::string layer_, layerKey_;
    std::vector<std::string> programs_;
    std::optional<TLayerCommand> command_;
};

// An executable file name as program lists hold it: trimmed, in ASCII lower case.
std::string ProgramKey(std::string_view name);
// Same layer and overlapping program lists (TMacroScope::Overlaps).
bool ScopesOverlap(const TKeyboardMacro& a, const TKeyboardMacro& b);

// The file name of an executable path ("C:\\Sim\\fsx.exe" -> "fsx.exe").
std::string_view ProgramFileName(std::string_view path);

} // namespace km
