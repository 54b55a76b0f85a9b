// Any bytes as FSUIPC's answers, as Keymesh reads them: each exchange overwrites the client's block
// with the next bytes of the input and replies with the byte before them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/DebugLog.h"
#include "fakes/FakePlatform.h"
#include "sim/FsuipcLink.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace km;
    fakes::FakePlatform p;
    p.InterProcess.Windows["UIPCMAIN"] = 0x500;
    std::size_t used = 0;
    bool versionsGiven = false;
    p.InterProcess.OnSend = [&](WindowHandle, std::uint32_t, std::uintptr_t atom, std::uintptr_t& result,
                                std::uint32_t&) {
        auto* block = p.InterProcess.MappingOfAtom(static_cast<std::uint16_t>(atom));
        if (!block || used >= size)
            return false;
        if (!versionsGiven) {
            // Let the connection succeed first, so that the typed reads get the fuzzed answers.
            const std::uint32_t versions[2] = {0x19980105u, 0xFADE000Au};
            std::memcpy(block->data() + 16, &versions[0], 4);
            std::memcpy(block->data() + 36, &versions[1], 4);
            versionsGiven = true;
            result = 1;
            return true;
        }
        result = data[used++] & 1 ? 1 : data[used - 1];
        const std::size_t n = std::min<std::size_t>(size - used, 600);
        std::memcpy(block->data(), data + used, n);
        used += n;
        return true;
    };
    TDebugLog log(p.Debug, p.Clock, p.Files);
    TFSUIPCcontrol fsuipc(log, p.Ports);
    log.StartDebug("FSUIPC");
    for (int step = 0; step < 8 && used < size; ++step) {
        const auto sizeArg = static_cast<std::int16_t>(data[used % size] * 3 - 300);
        fsuipc.GetInt(0x100, sizeArg);
        fsuipc.GetRaw(0x100, sizeArg);
        fsuipc.GetString(0x100, sizeArg);
        fsuipc.GetFloat(0x100, sizeArg);
    }
    return 0;
}
