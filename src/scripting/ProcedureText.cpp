#include "scripting/ProcedureText.h"

#include "base/Errors.h"

namespace km {

namespace {
// Walks the format; returns the number of "%s" used, or -1 for any other "%" sequence when strict.
int Expand(const std::string& format, const std::vector<std::string>& args, bool strict, bool message,
           std::string& out) {
    int used = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        const char next = i + 1 < format.size() ? format[i + 1] : '\0';
        if (c != '%') {
            out += c;
        } else if (next == '%') {
            out += '%';
            ++i;
        } else if (next == 's') {
            if (static_cast<std::size_t>(used) < args.size()) {
                const std::string& arg = args[static_cast<std::size_t>(used)];
                // A sentence put where the message ends one itself keeps one full stop, not two.
                const bool stopFollows = i + 2 < format.size() && format[i + 2] == '.';
                out.append(arg, 0,
                           message && stopFollows && arg.ends_with('.') ? arg.size() - 1 : arg.size());
            }
            ++used;
            ++i;
        } else if (strict) {
            return -1;
        } else {
            out += c;
        }
    }
    return used;
}
} // namespace

std::optional<std::string> FormatStrict(const std::string& format, const std::vector<std::string>& args) {
    std::string out;
    if (Expand(format, args, true, false, out) != static_cast<int>(args.size()))
        return std::nullopt;
    return out;
}

std::string FormatLenient(const std::string& format, const std::vector<std::string>& args) {
    std::string out;
    Expand(format, args, false, true, out);
    return out;
}

std::string ProcedureText(const std::string& begin, const std::string& end, const std::string& name,
                          const std::string& script) {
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
