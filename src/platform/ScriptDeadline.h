#pragma once
// The time limit of the script that runs now. Script runs nest (a script that lets window messages run
// may fire another macro): the outermost run sets the deadline and an inner run can only bring it
// forward, so no nested run ever extends the time the user allowed. Times are tick counts in ms.
#include <cstdint>
#include <optional>

namespace km {

class TScriptDeadline {
public:
    // A run starts at `now`; a time-out of 0 ms means no limit.
    void Enter(std::uint32_t now, std::uint32_t timeoutMs) {
        if (depth_++ == 0) {
            start_ = now;
            limit_.reset();
        }
        if (timeoutMs == 0)
            return;
        const std::uint32_t offset = (now - start_) + timeoutMs;
        if (!limit_ || offset < *limit_)
            limit_ = offset;
    }
    // The run that entered last ends; the deadline goes when the outermost run ends.
    void Leave() {
        if (depth_ > 0 && --depth_ == 0)
            limit_.reset();
    }
    bool Running() const { return depth_ > 0; }
    // Milliseconds left before the deadline (0 once it passed); nothing when no limit applies.
    std::optional<std::uint32_t> Remaining(std::uint32_t now) const {
        if (!limit_)
            return std::nullopt;
        const std::uint32_t elapsed = now - start_;
        return elapsed >= *limit_ ? 0 : *limit_ - elapsed;
    }
    bool Expired(std::uint32_t now) const {
        auto left = Remaining(now);
        return left && *left == 0;
    }

private:
    int depth_ = 0;
    std::uint32_t start_ = 0;
    std::optional<std::uint32_t> limit_; // ms after start_
};

} // namespace km
