#include "input/AskedInputs.h"

#include "platform/Types.h"
#include "model/Macro.h"

namespace km {

namespace {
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

std::uint32_t MouseBitOfMessage(std::uint16_t message) {
    switch (message) {
    case msg::LButtonDown:
    case msg::LButtonUp:
        return hook::AskLeftButton;
    case msg::RButtonDown:
    case msg::RButtonUp:
        return hook::AskRightButton;
    case msg::MButtonDown:
    case msg::MButtonUp:
        return hook::AskMiddleButton;
    case msg::MouseWheel:
        return hook::AskWheel;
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
    return (asked.Mouse & MouseBitOfMessage(e.Msg)) != 0;
}

} // namespace km
