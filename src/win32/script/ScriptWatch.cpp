#include "win32/script/ScriptWatch.h"

namespace km::win32 {

ScriptWatch::ScriptWatch() : thread_([this] { Watch(); }) {}

ScriptWatch::~ScriptWatch() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void ScriptWatch::Enter(IActiveScript* script, std::uint32_t timeoutMs) {
    {
        std::lock_guard lock(mutex_);
        if (!deadline_.Running()) {
            running_ = script;
            if (running_)
                running_->AddRef();
            interrupted_ = false;
            timeoutMs_ = timeoutMs;
        }
        deadline_.Enter(GetTickCount(), timeoutMs);
    }
    changed_.notify_all();
}

void ScriptWatch::Leave() {
    IActiveScript* done = nullptr;
    {
        std::lock_guard lock(mutex_);
        deadline_.Leave();
        if (!deadline_.Running()) {
            done = running_;
            running_ = nullptr;
        }
    }
    if (done)
        done->Release();
    changed_.notify_all();
}

std::wstring ScriptWatch::Refusal() {
    std::lock_guard lock(mutex_);
    if (!deadline_.Expired(GetTickCount()))
        return {};
    return L"The script ran longer than its time-out of " + std::to_wstring(timeoutMs_ / 1000) +
           L" s and was stopped.";
}

void ScriptWatch::Watch() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        const auto left = deadline_.Remaining(GetTickCount());
        if (!left || interrupted_) {
            changed_.wait(lock);
            continue;
        }
        if (*left > 0) {
            changed_.wait_for(lock, std::chrono::milliseconds(*left));
            continue;
        }
        // Allowed from any thread; engines that cannot interrupt answer E_NOTIMPL, and then only the
        // failing calls to Keymesh stop the script.
        interrupted_ = true;
        IActiveScript* script = running_;
        if (!script)
            continue;
        script->AddRef();
        lock.unlock();
        EXCEPINFO info{};
        script->InterruptScriptThread(SCRIPTTHREADID_ALL, &info, 0);
        script->Release();
        lock.lock();
    }
}

} // namespace km::win32
