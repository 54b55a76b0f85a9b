#pragma once
// Texts with "%s" places, formatted by our own rules rather than a C format function, so that a user's
// wrapper text or a translated message can never read arguments that are not there.
#include <optional>
#include <string>
#include <vector>

namespace km {

// "%s" takes the next argument and "%%" is a percent sign. Nothing when the text has another "%"
// sequence or a number of "%s" other than the number of arguments.
std::optional<std::string> FormatStrict(const std::string& format, const std::vector<std::string>& args);

// For texts that are only shown (messages, possibly translated): "%s" takes the next argument (the
// empty text once they run out), "%%" is a percent sign, any other "%" stays as it is. An argument that
// ends in a full stop where the text adds one after it gives up its own.
std::string FormatLenient(const std::string& format, const std::vector<std::string>& args);

// The source added for a procedure: `begin` with the name in its "%s", CR LF, the script, CR LF, `end`.
// `begin` must hold exactly one "%s" and `end` none ("%%" is a percent sign in both); otherwise
// km::Error with a text that says so.
std::string ProcedureText(const std::string& begin, const std::string& end, const std::string& name,
                          const std::string& script);

} // namespace km
