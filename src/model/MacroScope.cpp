/*
 * Parses LAYER commands and holds a macro's scope: each setter keeps the text as given beside its
 * derived form, the trimmed lower-case layer key and a sorted lower-case program list without
 * repeats. AppliesIn and Overlaps rely on that sorted list, searching it by halves or walking two
 * lists side by side.
 */
#include "model/MacroScope.h"

#include <algorithm>

#include "base/StringUtils.h"
#include "model/Macro.h"

namespace km {

namespace {

struct CommandWord {
    const char* Prefix;
    LayerCommandKind Kind;
    bool NameRequired;
};
constexpr CommandWord CommandWords[] = {
    {"hold:", LayerCommandKind::Hold, true},
    {"toggle:", LayerCommandKind::Toggle, true},
    {"switch:", LayerCommandKind::Switch, false},
};

} // namespace

std::optional<TLayerCommand> ParseLayerCommand(std::string_view text) {
    // The text is trimmed before the prefix test, so " Toggle: Nav " gives Toggle and "Nav", and
    // "switch:" gives Switch with the base layer; "hold:" alone gives nothing, as does a blank
    // between word and colon.
    const std::string command = Trim(text);
    for (const auto& word : CommandWords) {
        const std::string_view prefix(word.Prefix);
        if (command.size() < prefix.size() ||
            !SameText(std::string_view(command).substr(0, prefix.size()), prefix))
            continue;
        std::string layer = Trim(std::string_view(command).substr(prefix.size()));
        if (word.NameRequired && layer.empty())
            return std::nullopt;
        return TLayerCommand{word.Kind, std::move(layer)};
    }
    return std::nullopt;
}

std::string ProgramKey(std::string_view name) {
    return LowerCase(Trim(name));
}

void TMacroScope::SetLayer(std::string_view text) {
    layerText_ = text;
    layer_ = Trim(text);
    layerKey_ = LowerCase(layer_);
}

void TMacroScope::SetPrograms(std::string_view text) {
    programsText_ = text;
    programs_.clear();
    std::size_t start = 0;
    // The bound includes text.size() so the piece after the last ";" is read; "A.exe;
    // ;b.EXE;a.exe" gives {"a.exe", "b.exe"}.
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string name = ProgramKey(text.substr(start, end - start));
        if (!name.empty())
            programs_.push_back(std::move(name));
        start = end + 1;
    }
    // Sorted and without repeats, as the binary search in AppliesIn and the merge in Overlaps
    // need.
    std::sort(programs_.begin(), programs_.end());
    programs_.erase(std::unique(programs_.begin(), programs_.end()), programs_.end());
}

void TMacroScope::SetLayerCommand(std::string_view text) {
    commandText_ = text;
    command_ = ParseLayerCommand(text);
}

bool TMacroScope::AppliesIn(std::string_view program) const {
    if (programs_.empty())
        return true;
    const std::string front = ProgramKey(program);
    // An unknown, empty program never matches a non-empty list.
    return !front.empty() && std::binary_search(programs_.begin(), programs_.end(), front);
}

bool TMacroScope::Overlaps(const TMacroScope& other) const {
    if (!SameLayer(other))
        return false;
    if (programs_.empty() || other.programs_.empty())
        return true;
    // Both sorted: one merge pass.
    auto a = programs_.begin();
    auto b = other.programs_.begin();
    while (a != programs_.end() && b != other.programs_.end()) {
        if (*a == *b)
            return true;
        if (*a < *b)
            ++a;
        else
            ++b;
    }
    return false;
}

bool ScopesOverlap(const TKeyboardMacro& a, const TKeyboardMacro& b) {
    return a.Scope.Overlaps(b.Scope);
}

std::string_view ProgramFileName(std::string_view path) {
    // Both separators count; a path ending in one gives an empty name.
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace km
