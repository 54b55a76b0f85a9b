#pragma once
// The game device manager over fake controllers, with the GAME log on. The manager keeps the records
// itself (no main window takes them).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/DebugLog.h"
#include "base/ReportChannel.h"
#include "fakes/FakePlatform.h"
#include "fakes/LogLines.h"
#include "gamedev/GameDeviceManager.h"

namespace km::gametest {

// The matchers that nearly every test of this fixture compares with.
using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct AxisCall {
    std::string Procedure, Device, Axis;
    std::int32_t Value;
    bool operator==(const AxisCall&) const = default;
};

inline void PrintTo(const AxisCall& c, std::ostream* os) {
    *os << c.Procedure << "(" << c.Device << ", " << c.Axis << ", " << c.Value << ")";
}

class RecordingAxisScript : public IAxisScriptRunner {
public:
    std::vector<AxisCall> Calls;
    std::function<void(const AxisCall&)> OnCall; // runs inside the handler
    void RunAxisHandler(const std::string& procedure, const std::string& device, const std::string& axis,
                        std::int32_t value) override {
        Calls.push_back({procedure, device, axis, value});
        if (OnCall)
            OnCall(Calls.back());
    }
};

class GameFixture : public ::testing::Test {
protected:
    static constexpr WindowHandle Window = 0x500;

    fakes::FakePlatform p;
    TDebugLog log{p.Debug, p.Clock, p.Files};
    TReportChannel reports;
    TGameControl games{p.GameInput, p.Queue, log, reports};
    RecordingAxisScript script;
    std::vector<std::string> reported;

    GameFixture() {
        log.StartDebug("GAME");
        reports.OnReport = [this](const std::string& line) { reported.push_back(line); };
        p.GameInput.CreateResult = 0;
        games.AxisScript = &script;
    }

    void Init() { games.Init(Window); }
    THIDJoystick& Joy(std::size_t i) { return *games.Joysticks.at(i); }

    // The GAME lines logged since the last call, without their time stamps.
    std::vector<std::string> TakeLog() { return fakes::TakeLogLines(log); }

    // The button messages posted since the last call, as "down 0" / "up 3".
    std::vector<std::string> TakeButtons() {
        std::vector<std::string> out;
        WindowMessage m;
        while (p.Queue.TakeNext(m))
            if (m.Msg == msg::JoyButtonDown || m.Msg == msg::JoyButtonUp)
                out.push_back((m.Msg == msg::JoyButtonDown ? "down " : "up ") + std::to_string(m.LParam));
        return out;
    }
};

} // namespace km::gametest
