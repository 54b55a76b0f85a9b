// Any bytes as the X-Plane plug-in's answers in the exchange block, as Keymesh reads them. The first (up
// to) 16 bytes choose Keymesh's requests; the rest are the answers, each an offset byte (times 8), a
// length byte and that many bytes written into the block there (Answered forced to 1), so that small
// inputs reach every field and a run holds several answers.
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
    const std::size_t requests = std::min<std::size_t>(size, 16);
    std::size_t used = requests;
    const auto answer = [&] {
        if (used + 2 <= size) {
            const std::size_t offset = data[used] * std::size_t{8} % xpl::ExchangeSize;
            const std::size_t n =
                std::min({std::size_t{data[used + 1]}, size - used - 2, xpl::ExchangeSize - offset});
            std::memcpy(block + offset, data + used + 2, n);
            used += 2 + n;
        }
        block[1] = 1; // Answered
    };
    p.InterProcess.OnProcessMessages = answer;
    const char* names[] = {"sim/a", "sim/b", "SIM/A"};
    answer();
    for (std::size_t step = 0; step < requests; ++step) {
        const std::uint8_t choice = data[step];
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
