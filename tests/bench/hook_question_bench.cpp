// The hook question in the core, with the diagnostic log off: the time the input of every application
// waits for Keymesh's answer. Worst case for the walks: the matching macro is the last in the list and
// the asked-for event the newest of the pending ones.
#include <benchmark/benchmark.h>

#include "bench/bench_doubles.h"

namespace {

using namespace km;

constexpr int Keyboards = 8;
constexpr std::uint16_t AskedKey = 'Z';
const char* const Layers[] = {"", "Fn", "Nav", "Num"};

struct Setup : bench::DispatcherWorld {
    // The input thread's side, called straight as its window does.
    TQuestionPath& questions = dispatcher.Questions();
    TInputEvent asked;

    // `layered`: the macros spread over the base layer and three others, every other one limited to a
    // list of programs; the asked key has a macro in each layer, and the one in force is in the active
    // layer, limited to the program in front, behind macros of other programs on the same key.
    Setup(int macroCount, int pendingCount, bool layered = false) : DispatcherWorld(Keyboards) {
        // Macros on every keyboard but the last one, none on the asked key; the last macro is the one.
        for (int i = 0; i < macroCount; ++i) {
            auto m = std::make_unique<TKeyboardMacro>();
            m->Name = "Macro" + std::to_string(i);
            const bool last = i == macroCount - 1;
            m->Device = &devices[last ? Keyboards - 1 : static_cast<std::size_t>(i % (Keyboards - 1))];
            m->KeyCode = last ? AskedKey : 0x30 + (i / (Keyboards - 1)) % 40;
            m->Direction = static_cast<std::uint8_t>(i % 2);
            if (layered) {
                m->Scope.SetLayer(Layers[i % 4]);
                if (i % 2 == 0)
                    m->Scope.SetPrograms(i % 4 == 0 ? "fsx.exe;Prepar3D.exe" : "notepad.exe;editor.exe");
            }
            macros.Add(std::move(m));
        }
        if (layered) {
            // The same key in every layer, for other programs first; the last macro above is the one.
            for (int i = 0; i < 4; ++i) {
                auto m = std::make_unique<TKeyboardMacro>();
                m->Name = "Other" + std::to_string(i);
                m->Device = &devices[Keyboards - 1];
                m->KeyCode = AskedKey;
                m->Scope.SetLayer(Layers[i]);
                m->Scope.SetPrograms("notepad.exe;editor.exe");
                macros.Items.insert(macros.Items.begin(), std::move(m));
            }
            macros.Items.back()->Scope.SetLayer("Fn");
            macros.Items.back()->Scope.SetPrograms("notepad.exe;Prepar3D.exe;fsx.exe");
        }
        dispatcher.BuildIgnoreList();
        p.InputThread.HandleNotices();
        if (layered) {
            questions.ForegroundProgramChanged("C:\\FSX\\fsx.exe");
            dispatcher.SetLayer("Kbd" + std::to_string(Keyboards), "Fn");
        }

        const std::uint32_t now = p.Clock.Tick; // nothing goes stale
        for (int i = 0; i + 1 < pendingCount; ++i) {
            TInputEvent e;
            e.Kind = EventKindKeyboard;
            e.Device = static_cast<DeviceHandle>(1 + i % (Keyboards - 1));
            e.Code = static_cast<std::uint16_t>(0x30 + i % 40);
            e.Msg = static_cast<std::uint16_t>(msg::KeyUp);
            e.Time = now;
            questions.KeepPendingEvent(e);
        }
        asked.Kind = EventKindKeyboard;
        asked.Device = Keyboards;
        asked.Code = AskedKey;
        asked.Msg = static_cast<std::uint16_t>(msg::KeyDown);
        asked.Down = 1;
        asked.Time = now;
    }
};

void BM_HookQuestion(benchmark::State& state) {
    Setup s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        s.questions.KeepPendingEvent(s.asked);
        benchmark::DoNotOptimize(s.questions.WmHookMessage(msg::KeyDown, AskedKey));
    }
    if (s.questions.PendingEvents().size() != static_cast<std::size_t>(state.range(1) - 1))
        state.SkipWithError("the question did not take its event");
}
BENCHMARK(BM_HookQuestion)->ArgsProduct({{10, 100, 1000}, {1, 10, 100}});

// The same with 1,000 macros over four layers and program lists.
void BM_HookQuestionLayered(benchmark::State& state) {
    Setup s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), true);
    for (auto _ : state) {
        s.questions.KeepPendingEvent(s.asked);
        benchmark::DoNotOptimize(s.questions.WmHookMessage(msg::KeyDown, AskedKey));
    }
    if (s.questions.PendingEvents().size() != static_cast<std::size_t>(state.range(1) - 1))
        state.SkipWithError("the question did not take its event");
}
BENCHMARK(BM_HookQuestionLayered)->ArgsProduct({{1000}, {1, 10, 100}});

// What the trigger look-up saves: the first matching macro by walking the list, and by the index.
void BM_FirstMatchByWalk(benchmark::State& state) {
    Setup s(static_cast<int>(state.range(0)), 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(TTriggerIndex::FirstMatchByWalk(s.macros.Items, s.asked));
}
BENCHMARK(BM_FirstMatchByWalk)->Arg(10)->Arg(100)->Arg(1000);

void BM_FirstMatchByIndex(benchmark::State& state) {
    Setup s(static_cast<int>(state.range(0)), 1);
    TTriggerIndex index;
    index.Build(s.macros.Items);
    for (auto _ : state)
        benchmark::DoNotOptimize(index.FirstMatch(s.macros.Items, s.asked));
}
BENCHMARK(BM_FirstMatchByIndex)->Arg(10)->Arg(100)->Arg(1000);

} // namespace
