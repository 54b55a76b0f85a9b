#pragma once
// Which inputs the hook library asks Keymesh about. Every other input passes in the program that takes
// it without a question, so the set must hold every input whose answer could be anything but "pass".
#include <memory>
#include <vector>

#include "input/RawInputDevices.h"
#include "platform/HookProtocol.h"

namespace km {

class TKeyboardMacro;

// Every key and mouse trigger of every macro that has a device, in either direction: the probes that
// withhold the other half of a trigger carry the same key. Whatever else decides whether a macro is in
// force is left out on purpose: a macro that could answer must be asked about. A key needlessly asked
// about only costs the question; one wrongly left out would reach the program in front.
hook::AskedInputs AskedInputsOf(const std::vector<std::unique_ptr<TKeyboardMacro>>& macros);

// Whether the hooks ask about the input of a raw event, under `asked`.
bool IsAsked(const hook::AskedInputs& asked, const TInputEvent& e);

} // namespace km
