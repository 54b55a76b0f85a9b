/*
 * Registers the FSUIPC main window at 0x500 and answers each message 0xC0DE whose atom names a
 * mapping by running the server over that block; beforeAnswer may change the block first, and the
 * result is reply on success, 0 on failure.
 */
#pragma once
// A fake FSUIPC window that runs our FSUIPC-protocol server core on every message it receives.
#include <functional>

#include "FsuipcServer.h"
#include "fakes/FakePlatform.h"
#include "sim/FsuipcClient.h"

namespace km {

struct FsuipcPeer {
    explicit FsuipcPeer(fakes::FakeInterProcess& ports) : ipc(ports) {
        ipc.Windows[fsuipc::MainWindowClass] = 0x500;
        ipc.OnSend = [this](WindowHandle, std::uint32_t msg, std::uintptr_t atom, std::uintptr_t& result,
                            std::uint32_t&) {
            auto* block = ipc.MappingOfAtom(static_cast<std::uint16_t>(atom));
            if (msg != 0xC0DE || !block || hang)
                return false;
            if (beforeAnswer)
                beforeAnswer(*block);
            result = server.Process(block->data(), block->size()) ? reply : 0;
            return true;
        };
    }

    fakes::FakeInterProcess& ipc;
    fsuipc::TFsuipcServer server;
    std::uintptr_t reply = 1;
    // While set, every message goes unanswered.
    bool hang = false;
    std::function<void(std::vector<std::uint8_t>&)> beforeAnswer;
};

} // namespace km
