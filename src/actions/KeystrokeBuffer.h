#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace km {

class TDebugLog;
class ITimers;

// The keystroke buffer: text typed on a macro keyboard, forgotten after a quiet interval.
class TKyxBuffer {
public:
    TKyxBuffer(TDebugLog& log, ITimers& timers);
    ~TKyxBuffer();

    void SetContent(const std::string& text);
    void Append(const std::string& text) { SetContent(Content() + text); }
    void Clear();
    const std::string& Content() const { return content_; }
    std::int32_t ResetInterval() const { return interval_; }
    void SetResetInterval(std::int32_t interval);

    std::function<void(TKyxBuffer&)> OnChange;

private:
    void StartCountdown();
    void StopCountdown();
    void ResetTimerTimer();

    TDebugLog& log_;
    ITimers& timers_;
    std::uint32_t timerId_ = 0; // 0 while idle
    std::int32_t interval_ = 2000;
    std::string content_;
};

} // namespace km
