#include "actions/SendKeys.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "actions/SendKeysTables.h"
#include "base/Errors.h"
#include "base/StringUtils.h"
#include "platform/Types.h"

namespace km {
namespace {

constexpr std::uint8_t VkShift = 0x10;
constexpr std::uint8_t VkControl = 0x11;
constexpr std::uint8_t VkAlt = 0x12;
constexpr std::uint8_t VkEnter = 0x0D;
constexpr std::uint8_t VkNumLock = 0x90;

// A key word as VkKeyScanA returns it: low byte the code, high byte Shift 0x01, Ctrl 0x02, Alt 0x04.
constexpr std::uint16_t NoKey = 0xFFFF;
constexpr std::uint16_t KeyWordShift = 0x100;
constexpr std::uint16_t KeyWordCtrl = 0x200;
constexpr std::uint16_t KeyWordAlt = 0x400;
// `{{}` and `{}}` name the brace keys of a US keyboard directly instead of asking the layout.
constexpr std::uint16_t OpenBraceKeyWord = KeyWordShift | 0xDB;
constexpr std::uint16_t CloseBraceKeyWord = KeyWordShift | 0xDD;

constexpr std::size_t MaxGatheredName = 20;
constexpr const char* Caption = "SendKeys";

// One call's walk over a text. Holds the parse state that the syntax defines: group mode and which
// modifier slots the text has pressed.
class TSequenceWalker {
public:
    TSequenceWalker(IKeyboard& keyboard, IDialogs& dialogs, bool wait)
        : keyboard_(keyboard), dialogs_(dialogs), wait_(wait) {}

    bool Walk(std::string_view text);

    // Lets go of every modifier the text pressed, group or no group. Used whenever the call ends: a
    // Ctrl or Shift left down after a typo in a stored sequence would disturb all later typing.
    void ReleaseAllHeld() { ReleaseHeld(true); }

private:
    std::uint8_t ScanCode(std::uint8_t vk) {
        return static_cast<std::uint8_t>(keyboard_.MapVirtualKey(vk, 0));
    }
    void Inject(std::uint8_t vk, std::uint32_t flags);
    void PressStep(std::uint8_t vk, std::uint16_t count, bool withRelease);
    void ToggleNumLock();
    void ReleaseKey(std::uint8_t vk) { Inject(vk, KeyEventKeyUp); }
    void SendKeyWord(std::uint16_t keyWord, std::uint16_t count);
    void ReleaseHeld(bool evenInGroup = false);
    void PressModifier(int slot);
    // Shows a message box with no modifier of the text held: the box has no owner, so the user may
    // answer it or type on in another program meanwhile, and a Ctrl or Alt left down there would turn
    // each key into a shortcut. The modifiers the text still holds are pressed again afterwards.
    void ShowMessage(const char* text);
    // Returns the position after the group, or npos for a group without a closing brace.
    std::size_t BraceGroup(std::string_view text, std::size_t open);

    IKeyboard& keyboard_;
    IDialogs& dialogs_;
    const bool wait_;
    bool groupMode_ = false;
    std::array<bool, sndkey::ModifierSlotCount> held_{};
};

void TSequenceWalker::Inject(std::uint8_t vk, std::uint32_t flags) {
    keyboard_.KeybdEvent(vk, ScanCode(vk), flags, InjectionTag);
    if (wait_)
        keyboard_.DrainKeyboardMessages();
}

void TSequenceWalker::PressStep(std::uint8_t vk, std::uint16_t count, bool withRelease) {
    if (vk == VkNumLock) {
        ToggleNumLock();
        return;
    }
    const std::uint32_t flags = sndkey::IsExtendedKey(vk) ? KeyEventExtendedKey : 0;
    for (std::uint32_t n = 0; n < count; ++n) {
        Inject(vk, flags);
        if (withRelease)
            Inject(vk, flags | KeyEventKeyUp);
    }
}

// NumLock is one press and release whatever the count: the foreground program and the keyboard light
// follow only the system's own toggle, which a change of Keymesh's thread keyboard state never reaches.
// The real key arrives with the extended-key flag, so the injected one carries it as well.
void TSequenceWalker::ToggleNumLock() {
    Inject(VkNumLock, KeyEventExtendedKey);
    Inject(VkNumLock, KeyEventExtendedKey | KeyEventKeyUp);
}

void TSequenceWalker::SendKeyWord(std::uint16_t keyWord, std::uint16_t count) {
    const bool shift = (keyWord & KeyWordShift) != 0;
    const bool ctrl = (keyWord & KeyWordCtrl) != 0;
    const bool alt = (keyWord & KeyWordAlt) != 0;
    if (shift)
        PressStep(VkShift, 1, false);
    if (ctrl)
        PressStep(VkControl, 1, false);
    if (alt)
        PressStep(VkAlt, 1, false);
    PressStep(static_cast<std::uint8_t>(keyWord & 0xFF), count, true);
    if (shift)
        ReleaseKey(VkShift);
    if (ctrl)
        ReleaseKey(VkControl);
    if (alt)
        ReleaseKey(VkAlt);
}

void TSequenceWalker::ReleaseHeld(bool evenInGroup) {
    if (groupMode_ && !evenInGroup)
        return;
    for (int slot = 0; slot < sndkey::ModifierSlotCount; ++slot) {
        if (held_[slot])
            ReleaseKey(sndkey::ModifierKeys[slot]);
        held_[slot] = false;
    }
}

void TSequenceWalker::PressModifier(int slot) {
    held_[slot] = true;
    PressStep(sndkey::ModifierKeys[slot], 1, false);
}

void TSequenceWalker::ShowMessage(const char* text) {
    for (int slot = 0; slot < sndkey::ModifierSlotCount; ++slot)
        if (held_[slot])
            ReleaseKey(sndkey::ModifierKeys[slot]);
    dialogs_.ShowMessage(text, Caption);
    for (int slot = 0; slot < sndkey::ModifierSlotCount; ++slot)
        if (held_[slot])
            PressStep(sndkey::ModifierKeys[slot], 1, false);
}

std::size_t TSequenceWalker::BraceGroup(std::string_view text, std::size_t open) {
    if (open + 1 < text.size() && text[open + 1] == '{') {
        // `{{}`: the third character is skipped whatever it is.
        SendKeyWord(OpenBraceKeyWord, 1);
        ReleaseHeld();
        return open + 3;
    }
    const std::size_t close = text.find('}', open + 1);
    if (close == std::string_view::npos)
        return std::string_view::npos;
    std::string name(text.substr(open + 1, std::min(close - open - 1, MaxGatheredName)));
    for (char& c : name)
        c = AsciiUpper(c);

    if (close + 1 < text.size() && text[close + 1] == '}') {
        // `{}}` types the brace; so does `{NAME}}`, whose name is dropped.
        SendKeyWord(CloseBraceKeyWord, 1);
        ReleaseHeld();
        return close + 2;
    }

    std::uint16_t count = 1;
    if (const std::size_t space = name.find(' '); space != std::string::npos) {
        const std::string countText = name.substr(space + 1);
        const auto value = StrToIntOpt(countText);
        if (!value)
            throw Error("'" + countText + "' is not a valid integer value");
        count = static_cast<std::uint16_t>(*value); // -1 is 65535 presses: the count is 16 bits wide
        name.resize(space);
    }

    std::uint16_t keyWord = NoKey;
    if (name.size() == 1)
        keyWord = keyboard_.VkKeyScan(name[0]);
    else if (const auto code = sndkey::FindKeyName(name))
        keyWord = *code;
    if (keyWord != NoKey) {
        SendKeyWord(keyWord, count);
        ReleaseHeld();
    }
    return close + 1;
}

bool TSequenceWalker::Walk(std::string_view text) {
    if (text.empty())
        return false;
    std::size_t i = 0;
    while (i < text.size()) {
        int sideOffset = 0;
        if (i + 1 < text.size())
            sideOffset = text[i + 1] == '<' ? 5 : text[i + 1] == '>' ? 10 : 0;
        const char c = text[i];
        if (const auto modifier = sndkey::ModifierCharacters.find(c); modifier != std::string_view::npos) {
            PressModifier(sideOffset + static_cast<int>(modifier));
            i += sideOffset != 0 ? 2 : 1;
            continue;
        }
        switch (c) {
        case '(':
            groupMode_ = true;
            ++i;
            break;
        case ')':
            groupMode_ = false;
            ReleaseHeld();
            ++i;
            break;
        case '~':
            PressStep(VkEnter, 1, true);
            ReleaseHeld();
            ++i;
            break;
        case '{':
            i = BraceGroup(text, i);
            if (i == std::string_view::npos) {
                ReleaseAllHeld();
                dialogs_.ShowMessage("No Close", Caption);
                return false;
            }
            break;
        default:
            if (const std::uint16_t keyWord = keyboard_.VkKeyScan(c); keyWord == NoKey) {
                ShowMessage("Invalid KeyName");
            } else {
                SendKeyWord(keyWord, 1);
                ReleaseHeld();
            }
            ++i;
            break;
        }
    }
    // Also inside a `(` group that was never closed: its modifiers must not stay down.
    ReleaseAllHeld();
    return true;
}

} // namespace

bool SendKeys(IKeyboard& keyboard, IDialogs& dialogs, const std::string& text, bool wait) {
    TSequenceWalker walker(keyboard, dialogs, wait);
    // The text ends at its first zero, as the 8-bit strings that callers hand over do.
    const std::string_view walked(text.c_str());
    try {
        return walker.Walk(walked);
    } catch (...) {
        // A bad repeat count ends the call; the modifiers pressed before it are let go first.
        walker.ReleaseAllHeld();
        throw;
    }
}

bool SendKeysUtf8(IKeyboard& keyboard, IDialogs& dialogs, ICodePage& codePage, const std::string& text,
                  bool wait) {
    try {
        return SendKeys(keyboard, dialogs, codePage.Utf8ToAnsi(text), wait);
    } catch (const Error& e) {
        throw Error(codePage.AnsiToUtf8(e.what()));
    }
}

} // namespace km
