// One edit of a macro's program list, with everything it sets off: the list's change notice, and on the
// message loop's next turn the dispatcher's rebuild of the probes, the trigger look-ups and the snapshot
// it hands the input thread. It runs for every character typed into "Only in programs". Goal: under
// 10 ms at 10,000 macros, growing about linearly with the list.
#include <benchmark/benchmark.h>

#include "bench/bench_doubles.h"

namespace {

using namespace km;

constexpr int Keyboards = 8;
const char* const Layers[] = {"", "Fn", "Nav", "Num"};
const char* const ProgramLists[] = {"", "fsx.exe;Prepar3D.exe", "notepad.exe;editor.exe", "fsx.exe"};

struct Setup : bench::DispatcherWorld {

    // Macros over eight keyboards, forty keys, both directions, four layers and four program lists.
    explicit Setup(int macroCount) : DispatcherWorld(Keyboards) {
        for (int i = 0; i < macroCount; ++i) {
            auto m = std::make_unique<TKeyboardMacro>();
            m->Name = "Macro" + std::to_string(i);
            m->Device = &devices[static_cast<std::size_t>(i % Keyboards)];
            m->KeyCode = 0x30 + (i / Keyboards) % 40;
            m->Direction = static_cast<std::uint8_t>((i / (Keyboards * 40)) % 2);
            m->Scope.SetLayer(Layers[(i / 7) % 4]);
            m->Scope.SetPrograms(ProgramLists[(i / 3) % 4]);
            macros.Add(std::move(m));
        }
        dispatcher.BuildIgnoreList();
    }
};

void BM_EditMacroScope(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Setup s(count);
    std::size_t edited = 0;
    bool longer = false;
    for (auto _ : state) {
        // A character typed at the end of the program list of one macro, then taken away again.
        TKeyboardMacro& m = s.macros[edited];
        edited = (edited + 97) % static_cast<std::size_t>(count);
        longer = !longer;
        m.Scope.SetPrograms(longer ? "fsx.exe;notepad.ex" : "fsx.exe;notepad.exe");
        s.macros.Changed();
        s.dispatcher.WmMacrosChangedMessage();
    }
    state.counters["probes"] = static_cast<double>(s.dispatcher.IgnoreList().size());
}
BENCHMARK(BM_EditMacroScope)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
