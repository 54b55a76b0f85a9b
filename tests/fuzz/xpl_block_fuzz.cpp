// Any bytes as the X-Plane plug-in's answers in the exchange block, as Keymesh reads them: each answer
// replaces the whole block (Answered forced to 1) while Keymesh waits.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/DebugLog.h"
#include "fakes/FakePlatform.h"
#include "sim/XPlaneLink.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace km;
    fakes::FakePlatform p;
    TDebugLog log(p.Debug, p.Clock, p.Files);
    TXPLcontrol xpl(log, p.Ports);
    log.StartDebug("XPL");
    auto* block = reinterpret_cast<std::uint8_t*>(xpl.Block);
    std::size_t used = 0;
    const auto answer = [&] {
        const std::size_t n = std::min<std::size_t>(size - used, xpl::ExchangeSize);
        std::memcpy(block, data + used, n);
        used += n;
        block[1] = 1; // Answered
    };
    p.InterProcess.OnProcessMessages = answer;
    const char* names[] = {"sim/a", "sim/b", "SIM/A"};
    answer();
    for (int step = 0; used < size && step < 16; ++step) {
        const std::uint8_t choice = data[used % size];
        const char* name = names[choice % 3];
        switch (choice >> 6) {
        case 0:
            xpl.GetVariable(name).AsText();
            break;
        case 1:
            xpl.GetArrayItem(name, choice).AsDouble();
            break;
        case 2:
            xpl.SetVariable(name, xpl::IsPlainNumberTag(choice)
                                      ? TXplValue::Integer(choice)
                                      : TXplValue::String(std::string(choice * 8, 'x')));
            break;
        default:
            xpl.SetArrayItem(name, choice, TXplValue::Double(choice));
            break;
        }
    }
    return 0;
}
