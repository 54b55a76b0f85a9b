/*
 * Collects the keys and mouse buttons that macros trigger on into the set the hooks ask about, and
 * checks a raw event against that set.
 */
#include "input/AskedInputs.h"

#include "platform/Types.h"
#include "model/Macro.h"

namespace km {

namespace {
// Each mouse trigger maps to its one ask bit; any other value gives 0, which adds nothing when
// ORed in.
std::uint32_t MouseBitOfTrigger(std::uint8_t mouseEvent) {
    switch (mouseEvent) {
    case MouseWheel:
        return hook::AskWheel;
    case MouseLeft:
        return hook::AskLeftButton;
    case MouseMiddle:
        return hook::AskMiddleButton;
    case MouseRight:
        return hook::AskRightButton;
    default:
        return 0;
    }
}
} // namespace

hook::AskedInputs AskedInputsOf(const std::vector<std::unique_ptr<TKeyboardMacro>>& macros) {
    hook::AskedInputs asked;
    for (const auto& m : macros) {
        if (!m->Device)
            continue;
        // The hooks ask with the low byte of the key code.
        if (m->KeyCode >= 0 && m->KeyCode <= 0xFFFF)
            asked.AddKey(static_cast<unsigned>(m->KeyCode));
        asked.Mouse |= MouseBitOfTrigger(m->MouseEvent);
    }
    return asked;
}

bool IsAsked(const hook::AskedInputs& asked, const TInputEvent& e) {
    if (e.Kind == EventKindKeyboard)
        return asked.Key(e.Code);
    return (asked.Mouse & hook::MouseQuestionOf(e.Msg).AskBit) != 0;
}

} // namespace km
