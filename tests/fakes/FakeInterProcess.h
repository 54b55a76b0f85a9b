#pragma once
// Inter-process port in memory: named mappings are byte vectors that outlive their handles (as the
// other process keeps them), windows are names in a table, and a sent message runs a handler that
// plays the peer. Every step can be told to fail.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/InterProcess.h"

namespace km::fakes {

class FakeClock;

class FakeInterProcess : public IInterProcess {
public:
    explicit FakeInterProcess(FakeClock& clock) : clock_(clock) {}

    std::uint32_t Pid = 0x1A2B;
    std::map<std::string, WindowHandle> Windows; // top-level windows by class
    bool FailRegister = false, FailAtom = false, FailCreateMapping = false, FailMapView = false;
    // Named memory that exists. It goes with its last handle unless another process holds it too.
    std::map<std::string, std::shared_ptr<std::vector<std::uint8_t>>> Memory;
    std::set<std::string> HeldElsewhere;
    // Named memory that another user's program made.
    std::set<std::string> MadeByOthers;
    std::map<std::uint16_t, std::string> Atoms;
    std::map<MappingHandle, std::string> OpenMappings;
    std::set<std::uint8_t*> Views;
    // Plays the window that receives a sent message; unset: every send times out.
    using SendHandler = std::function<bool(WindowHandle window, std::uint32_t msg, std::uintptr_t wparam,
                                           std::uintptr_t& result, std::uint32_t& lastError)>;
    SendHandler OnSend;
    int Sends = 0;
    std::uint32_t PausedMs = 0;
    // Runs on every ProcessMessages, after the clock moved on by a millisecond (a plug-in that answers,
    // a macro that fires).
    std::function<void()> OnProcessMessages;
    int ProcessMessagesCalls = 0;

    std::uint32_t ProcessId() override { return Pid; }
    WindowHandle FindTopWindow(const std::string& className) override;
    bool WindowExists(WindowHandle window) override;
    std::uint32_t RegisterMessage(const std::string& name) override;
    bool SendMessageWait(WindowHandle window, std::uint32_t msg, std::uintptr_t wparam, std::intptr_t lparam,
                         std::uint32_t timeoutMs, std::uintptr_t& result, std::uint32_t& lastError) override;
    std::uint16_t AddGlobalAtom(const std::string& name) override;
    void DeleteGlobalAtom(std::uint16_t atom) override { Atoms.erase(atom); }
    MappingHandle CreateMapping(const std::string& name, std::uint32_t size, bool& existed) override;
    bool OwnedByUser(MappingHandle mapping) override;
    std::uint8_t* MapView(MappingHandle mapping, std::uint32_t size) override;
    bool UnmapView(std::uint8_t* view) override { return Views.erase(view) != 0; }
    void CloseMapping(MappingHandle mapping) override;
    void Pause(std::uint32_t ms) override;
    void ProcessMessages() override;

    // The bytes of the mapping that the atom names; nullptr when there is none.
    std::vector<std::uint8_t>* MappingOfAtom(std::uint16_t atom);

private:
    FakeClock& clock_;
    MappingHandle nextMapping_ = 0x100;
    std::uint16_t nextAtom_ = 0xC100;
};

} // namespace km::fakes
