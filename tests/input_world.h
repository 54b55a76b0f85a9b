#pragma once
// What the input dispatcher reads besides its ports, over the fakes: the device and macro lists, the
// texts (the built-in ones) and the diagnostic log. The input tests and the hook-question benchmark
// add the queues, the input thread, the actions and the dispatcher they need.
#include "base/DebugLog.h"
#include "base/Texts.h"
#include "fakes/FakePlatform.h"
#include "model/Macro.h"

namespace km {

// Macro actions that do nothing: for runs that count what fires, not what it does.
class NoActions : public IMacroActions {
public:
    void SendSequence(const std::string&) override {}
    void StartProgram(const std::string&, const std::string&) override {}
    void SendSimEvent(const std::string&, std::uint32_t) override {}
    void SendSimText(const std::string&) override {}
    void AppendKeyToBuffer(std::uint32_t) override {}
    void RunScript(IScriptControl*, const std::string&) override {}
};

struct InputWorld {
    InputWorld() { texts.LoadDefaults(); }

    fakes::FakePlatform p;
    TDebugLog globals{p.Debug, p.Clock, p.Files};
    TDeviceList devices;
    TMacroList macros;
    TTexts texts;
};

} // namespace km
