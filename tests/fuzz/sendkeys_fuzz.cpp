// Any text as a key sequence: the walk must end, inject only tagged events and leave no modifier held.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "actions/SendKeys.h"
#include "base/Errors.h"
#include "fakes/FakePlatform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096)
        return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.c_str(); // the sender reads up to the first zero, as its callers hand it
    km::fakes::FakeKeyboard keyboard;
    km::fakes::FakeDialogs dialogs;
    bool held[256] = {}; // a key is down after a down event, however many came, until its up event
    keyboard.OnInject = [&](const km::fakes::InjectedKey& key) {
        if (key.Extra != km::InjectionTag)
            std::abort();
        held[key.Vk] = (key.Flags & km::KeyEventKeyUp) == 0;
        if (keyboard.Injected.size() > 2'000'000) // a count of 65535 repeats is the largest legal group
            keyboard.Injected.clear();
    };
    try {
        km::SendKeys(keyboard, dialogs, text, false);
    } catch (const km::Error&) {
        // A repeat count that is not a number is reported to the caller.
    }
    for (bool down : held)
        if (down)
            std::abort();
    return 0;
}
