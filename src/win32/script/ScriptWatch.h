#pragma once
// The time limit of running scripts. While a script runs past its time-out, every call it makes to the
// automation object fails (which stops any script that calls Keymesh), and a watchdog thread asks the
// engine to interrupt the script (which stops any script where the platform implements that; Wine 8
// does not).
#include <windows.h>

#include <activscp.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/ScriptDeadline.h"

namespace km::win32 {

class ScriptWatch {
public:
    ScriptWatch();
    ~ScriptWatch();
    ScriptWatch(const ScriptWatch&) = delete;
    ScriptWatch& operator=(const ScriptWatch&) = delete;

    // A run of `script` starts (main thread); 0 ms means no limit. Runs nest.
    void Enter(IActiveScript* script, std::uint32_t timeoutMs);
    void Leave();
    // The text a call to the automation object fails with after the deadline; empty before it.
    std::wstring Refusal();

private:
    void Watch();

    std::mutex mutex_;
    std::condition_variable changed_;
    TScriptDeadline deadline_;
    IActiveScript* running_ = nullptr; // the outermost run's engine, referenced while it runs
    std::uint32_t timeoutMs_ = 0;
    bool interrupted_ = false;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace km::win32
