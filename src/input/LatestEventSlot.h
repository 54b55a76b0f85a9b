#pragma once
// One input event handed from the input thread to the main thread without either of them waiting
// for the other: the writer never blocks, a reader that meets a write in progress reads again.
#include <atomic>
#include <cstdint>

#include "input/RawInputDevices.h"

namespace km {

// A sequence lock over the event's fields, each an atomic of its own. One writer; any number of
// readers. Odd sequence numbers mark a write in progress.
class TLatestEventSlot {
public:
    void Store(const TInputEvent& e) {
        // Sequentially consistent throughout: a reader that saw a field of this write also sees the odd
        // number stored before it, so it cannot take a half-written event for a whole one.
        const std::uint32_t seq = seq_.load();
        seq_.store(seq + 1);
        device_.store(e.Device);
        fields_.store(Pack(e));
        seq_.store(seq + 2);
    }

    TInputEvent Load() const {
        for (;;) {
            const std::uint32_t before = seq_.load();
            const DeviceHandle device = device_.load();
            const std::uint64_t fields = fields_.load();
            if ((before & 1) == 0 && seq_.load() == before)
                return Unpack(device, fields);
        }
    }

private:
    static std::uint64_t Pack(const TInputEvent& e) {
        return std::uint64_t{e.Kind} | std::uint64_t{e.Down} << 8 | std::uint64_t{e.Code} << 16 |
               std::uint64_t{e.Msg} << 32;
    }
    static TInputEvent Unpack(DeviceHandle device, std::uint64_t f) {
        TInputEvent e;
        e.Kind = static_cast<std::uint8_t>(f);
        e.Down = static_cast<std::uint8_t>(f >> 8);
        e.Code = static_cast<std::uint16_t>(f >> 16);
        e.Msg = static_cast<std::uint16_t>(f >> 32);
        e.Device = device;
        // Time is not kept: nothing the main thread does with the event reads it.
        return e;
    }

    std::atomic<std::uint32_t> seq_{0};
    std::atomic<DeviceHandle> device_{0};
    std::atomic<std::uint64_t> fields_{0};
};

} // namespace km
