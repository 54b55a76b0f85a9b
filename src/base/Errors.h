#pragma once
#include <stdexcept>
#include <string>

namespace km {

// An error with a message for the user. Raised by operations; what no handler catches reaches the
// message loop, which shows the text in the standard error box and carries on.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

} // namespace km
