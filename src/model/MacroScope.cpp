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

std::vector<std::string> ProgramNames(std::string_view list) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(';', start);
        if (end == std::string_view::npos)
            end = list.size();
        const std::string name = Trim(list.substr(start, end - start));
        if (!name.empty())
            names.push_back(LowerCase(name));
        start = end + 1;
    }
    return names;
}

bool ProgramListsOverlap(std::string_view a, std::string_view b) {
    const auto first = ProgramNames(a);
    const auto second = ProgramNames(b);
    if (first.empty() || second.empty())
        return true;
    return std::any_of(first.begin(), first.end(), [&](const std::string& name) {
        return std::find(second.begin(), second.end(), name) != second.end();
    });
}

bool AppliesInProgram(std::string_view list, std::string_view program) {
    const auto names = ProgramNames(list);
    if (names.empty())
        return true;
    const auto front = ProgramNames(program);
    return !front.empty() && std::find(names.begin(), names.end(), front.front()) != names.end();
}

bool SameLayer(std::string_view a, std::string_view b) {
    return SameText(Trim(a), Trim(b));
}

bool ScopesOverlap(const TKeyboardMacro& a, const TKeyboardMacro& b) {
    return SameLayer(a.Layer, b.Layer) && ProgramListsOverlap(a.Programs, b.Programs);
}

std::string_view ProgramFileName(std::string_view path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace km
