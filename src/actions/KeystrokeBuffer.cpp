/*
 * Holds the keystroke buffer's text and empties it after a quiet interval. Each SetContent
 * restarts one countdown through ITimers, and OnChange fires only when the text really differs.
 * The countdown's expiry clears the text through SetContent as well.
 */
#include "actions/KeystrokeBuffer.h"

#include "base/DebugLog.h"
#include "platform/MessageQueue.h"

namespace km {

TKyxBuffer::TKyxBuffer(TDebugLog& log, ITimers& timers) : log_(log), timers_(timers) {}

TKyxBuffer::~TKyxBuffer() {
    // The timer's callback captures this, so it must not outlive the buffer.
    StopCountdown();
}

void TKyxBuffer::SetContent(const std::string& text) {
    const bool changed = text != content_;
    content_ = text;
    // Stopping before starting keeps at most one timer running; each write restarts the full
    // interval.
    StopCountdown();
    StartCountdown();
    if (changed && OnChange)
        OnChange(*this);
    if (log_.DebugEnabled("BUF"))
        log_.DebugLog("Buffer: " + content_, "BUF");
}

void TKyxBuffer::Clear() {
    if (log_.DebugEnabled("BUF"))
        log_.DebugLog("Buffer clear on Clear call.", "BUF");
    SetContent("");
}

void TKyxBuffer::SetResetInterval(std::int32_t interval) {
    // Any nonzero value below 100, negatives included, becomes 100: 50 gives 100, -5 gives 100,
    // and 0 stays 0.
    const std::int32_t inForce = (interval != 0 && interval < 100) ? 100 : interval;
    if (inForce != interval_) {
        interval_ = inForce;
        // A new interval restarts a running countdown; 0 stops it and the content stays.
        if (timerId_ != 0) {
            StopCountdown();
            StartCountdown();
        }
    }
    if (log_.DebugEnabled("BUF"))
        log_.DebugLog("Reset interval is " + std::to_string(interval_) + ", requested " +
                          std::to_string(interval),
                      "BUF");
}

void TKyxBuffer::StartCountdown() {
    if (interval_ != 0)
        timerId_ = timers_.StartTimer(static_cast<std::uint32_t>(interval_), [this] { ResetTimerTimer(); });
}

void TKyxBuffer::StopCountdown() {
    if (timerId_ != 0) {
        timers_.StopTimer(timerId_);
        timerId_ = 0;
    }
}

void TKyxBuffer::ResetTimerTimer() {
    SetContent("");
    // SetContent("") has just started a fresh countdown; stopping it leaves the empty buffer idle
    // until the next write.
    StopCountdown();
    if (log_.DebugEnabled("BUF"))
        log_.DebugLog("Buffer clear on timeout.", "BUF");
}

} // namespace km
