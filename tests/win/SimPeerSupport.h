#pragma once
// The simulator links' core over the real inter-process adapter, with our peers as separate programs.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <windows.h>

#include "AdapterTestSupport.h"
#include "base/DebugLog.h"
#include "fakes/FakePlatform.h"
#include "fakes/LogLines.h"
#include "sim/FsuipcLink.h"
#include "sim/XPlaneLink.h"
#include "win32/Win32Clock.h"
#include "win32/Win32CodePage.h"
#include "win32/Win32InterProcess.h"

namespace km::test {

// The folder of this test program, where the peers are built.
inline std::wstring BinFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

// A peer program started for one test and ended with it.
class PeerProcess {
public:
    explicit PeerProcess(const std::wstring& commandLine) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        std::wstring line =
            L"\"" + BinFolder() + commandLine.substr(0, commandLine.find(L' ')) + L"\"" +
            (commandLine.find(L' ') == std::wstring::npos ? L"" : commandLine.substr(commandLine.find(L' ')));
        Started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                 BinFolder().c_str(), &startup, &process_) != FALSE;
    }
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;
    ~PeerProcess() { Kill(); }
    void Kill() {
        if (!process_.hProcess)
            return;
        TerminateProcess(process_.hProcess, 0);
        WaitForSingleObject(process_.hProcess, 5000);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
        process_ = {};
    }
    bool Exited(DWORD waitMs = 0) const {
        return process_.hProcess && WaitForSingleObject(process_.hProcess, waitMs) == WAIT_OBJECT_0;
    }

    bool Started = false;

private:
    PROCESS_INFORMATION process_{};
};

// The two links over the real clock, code page and inter-process port; the other ports are fakes.
struct RealLinks {
    RealLinks() { Log.StartDebug("FSUIPC:XPL:FSX"); }
    // The log lines without their time stamps.
    std::vector<std::string> Lines() const { return km::fakes::LogLines(Log); }
    std::string LastLog() const { return Lines().empty() ? "" : Lines().back(); }
    bool Logged(const std::string& line) const {
        const auto log = Lines();
        return std::find(log.begin(), log.end(), line) != log.end();
    }

    fakes::FakePlatform Fakes;
    win32::Win32Clock Clock;
    win32::Win32CodePage CodePage;
    win32::Win32InterProcess InterProcess;
    Platform Ports{Clock,          Fakes.Debug,        Fakes.Files,    Fakes.Queue,
                   Fakes.Timers,   Fakes.Desktop,      Fakes.RawInput, Fakes.Hook,
                   Fakes.Keyboard, Fakes.Shell,        Fakes.Dialogs,  CodePage,
                   Fakes.Scripts,  Fakes.ScriptSystem, InterProcess,   Fakes.SimConnect};
    TDebugLog Log{Fakes.Debug, Clock, Fakes.Files};
    TFSUIPCcontrol Fsuipc{Log, Ports};
    TXPLcontrol Xpl{Log, Ports};
};

inline std::string ReadText(const std::wstring& path) {
    std::ifstream file(std::filesystem::path(path), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Median of the durations of `count` calls, in microseconds.
template <class Call>
double MedianMicroseconds(int count, Call call) {
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        const auto start = std::chrono::steady_clock::now();
        call();
        times.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace km::test
