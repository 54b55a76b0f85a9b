// Any bytes as the X-Plane plug-in's answers in the exchange block, as Keymesh reads them: each answer
// replaces the whole block (Answered forced to 1) while Keymesh waits.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/uGlobals.h"
#include "fakes/FakePlatform.h"
#include "sim/uXplControl.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace km;
    fakes::FakePlatform p;
    TKyxGlobals g(p.Ports, nullptr);
    g.StartDebug("XPL");
    auto* block = reinterpret_cast<std::uint8_t*>(g.XPL->Block);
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
            g.XPL->GetVariable(name).AsText();
            break;
        case 1:
            g.XPL->GetArrayItem(name, choice).AsDouble();
            break;
        case 2:
            g.XPL->SetVariable(name, xpl::IsPlainNumberTag(choice)
                                         ? TXplValue::Integer(choice)
                                         : TXplValue::String(std::string(choice * 8, 'x')));
            break;
        default:
            g.XPL->SetArrayItem(name, choice, TXplValue::Double(choice));
            break;
        }
    }
    return 0;
}
