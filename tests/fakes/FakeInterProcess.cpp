/*
 * Implements the inter-process fake over maps. Windows are found by class or by handle, mappings
 * are shared byte vectors kept by name with handles counted up from 0x100, and atoms map to names.
 * Timeouts, pauses and message pumping move the fake clock on.
 */
#include "fakes/FakeInterProcess.h"

#include "fakes/FakePlatform.h"

namespace km::fakes {

WindowHandle FakeInterProcess::FindTopWindow(const std::string& className) {
    const auto found = Windows.find(className);
    return found == Windows.end() ? 0 : found->second;
}

bool FakeInterProcess::WindowExists(WindowHandle window) {
    for (const auto& [name, handle] : Windows)
        if (handle == window)
            return true;
    return false;
}

std::uint32_t FakeInterProcess::RegisterMessage(const std::string& name) {
    // Every non-empty name registers to the same message number.
    return FailRegister || name.empty() ? 0 : 0xC0DE;
}

bool FakeInterProcess::SendMessageWait(WindowHandle window, std::uint32_t msg, std::uintptr_t wparam,
                                       std::intptr_t, std::uint32_t timeoutMs, std::uintptr_t& result,
                                       std::uint32_t& lastError) {
    ++Sends;
    result = 0;
    lastError = 0;
    if (!WindowExists(window)) {
        lastError = 1400; // invalid window handle
        return false;
    }
    // With no handler, or one that returns false, the send counts as a timeout: the clock moves on
    // by the full timeout and result and error keep whatever was written to them.
    if (!OnSend || !OnSend(window, msg, wparam, result, lastError)) {
        clock_.Tick += timeoutMs;
        return false;
    }
    return true;
}

std::uint16_t FakeInterProcess::AddGlobalAtom(const std::string& name) {
    if (FailAtom)
        return 0;
    Atoms[nextAtom_] = name;
    return nextAtom_++;
}

MappingHandle FakeInterProcess::CreateMapping(const std::string& name, std::uint32_t size, bool& existed) {
    // existed is set before the failure check, so a failed create still reports whether the name
    // was there.
    existed = Memory.count(name) != 0;
    if (FailCreateMapping)
        return 0;
    auto& bytes = Memory[name];
    // An existing mapping keeps its bytes and size: a second create with a larger size does not
    // grow it, and MapView's size check then refuses the larger view.
    if (!bytes)
        bytes = std::make_shared<std::vector<std::uint8_t>>(size);
    OpenMappings[nextMapping_] = name;
    return nextMapping_++;
}

bool FakeInterProcess::OwnedByUser(MappingHandle mapping) {
    const auto open = OpenMappings.find(mapping);
    return open != OpenMappings.end() && MadeByOthers.count(open->second) == 0;
}

std::uint8_t* FakeInterProcess::MapView(MappingHandle mapping, std::uint32_t size) {
    const auto open = OpenMappings.find(mapping);
    if (FailMapView || open == OpenMappings.end())
        return nullptr;
    auto& bytes = *Memory.at(open->second);
    if (bytes.size() < size) // a view larger than the mapping fails, as on Windows
        return nullptr;
    Views.insert(bytes.data());
    return bytes.data();
}

void FakeInterProcess::CloseMapping(MappingHandle mapping) {
    const auto open = OpenMappings.find(mapping);
    if (open == OpenMappings.end())
        return;
    const std::string name = open->second;
    OpenMappings.erase(open);
    // The bytes go only with the last open handle of that name, and not even then when
    // HeldElsewhere lists it; for example, two creates of one name followed by one close keep the
    // memory.
    for (const auto& [handle, other] : OpenMappings)
        if (other == name)
            return;
    if (!HeldElsewhere.count(name))
        Memory.erase(name);
}

void FakeInterProcess::Pause(std::uint32_t ms) {
    PausedMs += ms;
    clock_.Tick += ms;
}

void FakeInterProcess::ProcessMessages() {
    ++ProcessMessagesCalls;
    clock_.Tick += 1;
    if (OnProcessMessages)
        OnProcessMessages();
}

std::vector<std::uint8_t>* FakeInterProcess::MappingOfAtom(std::uint16_t atom) {
    const auto name = Atoms.find(atom);
    if (name == Atoms.end())
        return nullptr;
    const auto bytes = Memory.find(name->second);
    return bytes == Memory.end() ? nullptr : bytes->second.get();
}

} // namespace km::fakes
