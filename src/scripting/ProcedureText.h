#pragma once
// The source that the script engine adds for a macro's procedure, from the user's wrapper texts.
#include <string>

#include "base/StringUtils.h"

namespace km {

// The source added for a procedure: `begin` with the name in its "%s", CR LF, the script, CR LF, `end`.
// `begin` must hold exactly one "%s" and `end` none ("%%" is a percent sign in both); otherwise
// km::Error with a text that says so.
std::string ProcedureText(const std::string& begin, const std::string& end, const std::string& name,
                          const std::string& script);

} // namespace km
