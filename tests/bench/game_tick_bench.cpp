// One game tick over eight controllers whose state did not change: what the timer costs Keymesh 20
// times a second while nobody touches a button. With handlers, every axis of the table is checked too.
#include <benchmark/benchmark.h>

#include "base/DebugLog.h"
#include "base/ReportChannel.h"
#include "fakes/FakePlatform.h"
#include "gamedev/GameDeviceManager.h"

namespace {

using namespace km;

struct TickSetup {
    fakes::FakePlatform fake;
    TDebugLog log{fake.Debug, fake.Clock, fake.Files};
    TReportChannel reports;
    TGameControl games{fake.GameInput, fake.Queue, log, reports};

    explicit TickSetup(bool handlers) {
        fake.GameInput.CreateResult = 0;
        for (std::uint32_t n = 1; n <= 8; ++n) {
            fakes::FakeController& c = fake.GameInput.Add("Stick", n, 128);
            c.State.Axes[0] = 32767;
            c.Press(5);
        }
        games.Init(0x500);
        if (handlers)
            for (THIDJoystick* joy : games.Joysticks)
                for (const TAxisEntry& axis : AxisTable)
                    games.RegisterAxisHandler(*joy, axis.Key, "OnAxis", 1000000);
        games.Tick();
        fake.Queue.Messages.clear();
    }
};

void BM_GameTickNoChange(benchmark::State& state) {
    TickSetup setup(state.range(0) != 0);
    for (auto _ : state)
        setup.games.Tick();
    if (!setup.fake.Queue.Messages.empty())
        state.SkipWithError("a tick without change posted a message");
}
BENCHMARK(BM_GameTickNoChange)->Arg(0)->Arg(1)->ArgName("handlers");

} // namespace
