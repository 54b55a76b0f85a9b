/*
 * Builds the source of one procedure by putting its name into the user's begin wrapper and joining
 * begin, script and end with CR LF.
 */
#include "scripting/ProcedureText.h"

#include "base/Errors.h"

namespace km {

std::string ProcedureText(const std::string& begin, const std::string& end, const std::string& name,
                          const std::string& script) {
    // For begin "Sub %s" and name "Macro7", head holds "Sub Macro7", so the result is "Sub
    // Macro7", CR LF, the script, CR LF, "End Sub".
    auto head = FormatStrict(begin, {name});
    if (!head)
        throw Error("The procedure begin \"" + begin +
                    "\" must hold %s exactly once for the procedure name (write %% for a percent sign).");
    auto tail = FormatStrict(end, {});
    if (!tail)
        throw Error("The procedure end \"" + end +
                    "\" must not hold %s or another % sequence (write %% for a "
                    "percent sign).");
    return *head + "\r\n" + script + "\r\n" + *tail;
}

} // namespace km
