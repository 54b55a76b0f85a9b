#pragma once
#include <optional>
#include <string>
#include <vector>

namespace km {

// What the first command-line parameter asks for; further parameters are ignored.
struct TCommandLine {
    bool Debug = false;
    std::string DebugCategories;         // upper-cased; empty selects the default categories
    std::optional<std::string> BaseName; // configuration base name, blanks trimmed
};

TCommandLine ParseCommandLine(const std::vector<std::string>& params);

} // namespace km
