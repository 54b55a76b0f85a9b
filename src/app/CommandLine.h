#pragma once
#include <optional>
#include <string>
#include <vector>

namespace km {

// The automation server's switches (/regserver, /unregserver, /automation, /embedding, in any case,
// with "/" or "-"). They are recognised wherever they stand, before anything else.
enum class TServerSwitch { None, RegServer, UnregServer, StartedByCom };

// What the first command-line parameter that is no server switch asks for; further parameters are
// ignored.
struct TCommandLine {
    TServerSwitch Server = TServerSwitch::None;
    bool Debug = false;
    std::string DebugCategories;         // upper-cased; empty selects the default categories
    std::optional<std::string> BaseName; // configuration base name, blanks trimmed
};

TCommandLine ParseCommandLine(const std::vector<std::string>& params);

} // namespace km
