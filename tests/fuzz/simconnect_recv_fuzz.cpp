// Records of any size and content from the simulator: the link must read none past its end, keep its
// lists consistent and never crash. Each record is copied into an allocation of exactly its size, so
// that a read beyond it is caught.
//
// Input: one byte of set-up (bit 0 debug log on), then records, each a 2-byte little-endian length
// followed by that many bytes (cut at the end of the input). A length of 0xFFFF reconnects instead.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/DebugLog.h"
#include "fakes/FakePlatform.h"
#include "sim/SimConnectLink.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 65536)
        return 0;
    km::fakes::FakePlatform platform;
    platform.SimConnect.Loadable = true;
    km::TDebugLog log(platform.Debug, platform.Clock, platform.Files);
    if (data[0] & 1)
        log.StartDebug("FSX");
    km::TFSXcontrol link(log, platform.SimConnect, platform.CodePage);
    int quits = 0;
    link.OnQuit = [&](km::TFSXcontrol&) { ++quits; };
    link.Init();
    link.Connect(1);
    link.RegisterVariable("PLANE ALTITUDE", "feet");
    link.RegisterVariable("TITLE", "string");
    link.SetVariable("GENERAL ENG THROTTLE LEVER POSITION:1", "percent", 50);
    link.RegisterVariable("INDICATED ALTITUDE", "feet");

    std::size_t at = 1;
    while (at + 2 <= size) {
        const std::size_t length = data[at] | (data[at + 1] << 8);
        at += 2;
        if (length == 0xFFFF) {
            link.Connect(1);
            continue;
        }
        const std::size_t taken = length < size - at ? length : size - at;
        auto record = std::make_unique<std::uint8_t[]>(taken ? taken : 1);
        std::memcpy(record.get(), data + at, taken);
        link.HandleRecv(taken ? record.get() : nullptr, static_cast<std::uint32_t>(taken));
        at += taken;
        // Whatever arrived, the requests and the values stay in step, and every variable keeps its slot.
        if (link.Values().size() != static_cast<std::size_t>(link.RequestCount()) ||
            link.Variables().size() != 4)
            std::abort();
        for (const char* name : {"PLANE ALTITUDE", "TITLE", "INDICATED ALTITUDE", "NOT THERE"})
            (void)link.GetVariable(name);
    }
    if (quits > 0 && link.Connected() && platform.SimConnect.Opens < 2)
        std::abort();
    return 0;
}
