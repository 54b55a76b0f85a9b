// The hook question in the core, with the diagnostic log off: the time the input of every application
// waits for Keymesh's answer. Worst case for the walks: the matching macro is the last in the list and
// the asked-for event the newest of the pending ones.
#include <benchmark/benchmark.h>

#include "input/InputDispatcher.h"
#include "input_world.h"

namespace {

using namespace km;

// Keeps nothing, so that the fire messages do not pile up over millions of iterations.
class NullQueue : public IMessageQueue {
public:
    bool Post(std::uint32_t, std::uintptr_t, std::intptr_t) override { return true; }
    bool TakeMessage(std::uint32_t, WindowMessage&) override { return false; }
    void FinishMessage(const WindowMessage&) override {}
};

// Fires nothing: the questions only post.
class NoActions : public IMacroActions {
public:
    void SendSequence(const std::string&) override {}
    void StartProgram(const std::string&, const std::string&) override {}
    void SendSimEvent(const std::string&, std::uint32_t) override {}
    void SendSimText(const std::string&) override {}
    void AppendKeyToBuffer(std::uint32_t) override {}
    void RunScript(IScriptControl*, const std::string&) override {}
};

constexpr int Keyboards = 8;
constexpr std::uint16_t AskedKey = 'Z';
const char* const Layers[] = {"", "Fn", "Nav", "Num"};

struct Setup : InputWorld {
    NullQueue queue;
    Platform ports = p.PortsWithQueue(queue);
    NoActions actions;
    TInputDispatcher dispatcher{ports, p.InputThread, globals, devices, macros, actions, texts};
    // The input thread's side, called straight as its window does.
    TQuestionPath& questions = dispatcher.Questions();
    TInputEvent asked;

    // `layered`: the macros spread over the base layer and three others, every other one limited to a
    // list of programs; the asked key has a macro in each layer, and the one in force is in the active
    // layer, limited to the program in front, behind macros of other programs on the same key.
    Setup(int macroCount, int pendingCount, bool layered = false) {
        for (int k = 1; k <= Keyboards; ++k) {
            auto device =
                std::make_unique<THIDKeyboard>("KBD" + std::to_string(k), static_cast<DeviceHandle>(k));
            device->Name = "Kbd" + std::to_string(k);
            devices.Add(std::move(device));
        }
        // Macros on every keyboard but the last one, none on the asked key; the last macro is the one.
        for (int i = 0; i < macroCount; ++i) {
            auto m = std::make_unique<TKeyboardMacro>();
            m->Name = "Macro" + std::to_string(i);
            const bool last = i == macroCount - 1;
            m->Device = &devices[last ? Keyboards - 1 : static_cast<std::size_t>(i % (Keyboards - 1))];
            m->KeyCode = last ? AskedKey : 0x30 + (i / (Keyboards - 1)) % 40;
            m->Direction = static_cast<std::uint8_t>(i % 2);
            if (layered) {
                m->Layer = Layers[i % 4];
                if (i % 2 == 0)
                    m->Programs = i % 4 == 0 ? "fsx.exe;Prepar3D.exe" : "notepad.exe;editor.exe";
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
                m->Layer = Layers[i];
                m->Programs = "notepad.exe;editor.exe";
                macros.Items.insert(macros.Items.begin(), std::move(m));
            }
            macros.Items.back()->Layer = "Fn";
            macros.Items.back()->Programs = "notepad.exe;Prepar3D.exe;fsx.exe";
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
