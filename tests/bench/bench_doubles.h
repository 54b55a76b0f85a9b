#pragma once
// The input dispatcher as its benchmarks run it: instead of a window a queue that keeps nothing, so that
// messages do not pile up over millions of iterations, and actions that do nothing.
#include <string>

#include "input/InputDispatcher.h"
#include "input_world.h"
#include "model/MacroActions.h"
#include "platform/MessageQueue.h"

namespace km::bench {

class NullQueue : public IMessageQueue {
public:
    bool Post(std::uint32_t, std::uintptr_t, std::intptr_t) override { return true; }
    bool TakeMessage(std::uint32_t, WindowMessage&) override { return false; }
    void FinishMessage(const WindowMessage&) override {}
};

// The dispatcher over the fakes and these doubles, with keyboards "Kbd1", "Kbd2", ... of the handles
// 1, 2, ...
struct DispatcherWorld : InputWorld {
    NullQueue queue;
    Platform ports = p.PortsWithQueue(queue);
    NoActions actions;
    TInputDispatcher dispatcher{ports, p.InputThread, globals, devices, macros, actions, texts};

    explicit DispatcherWorld(int keyboards) {
        for (int k = 1; k <= keyboards; ++k) {
            auto device =
                std::make_unique<THIDKeyboard>("KBD" + std::to_string(k), static_cast<DeviceHandle>(k));
            device->Name = "Kbd" + std::to_string(k);
            devices.Add(std::move(device));
        }
    }
};

} // namespace km::bench
