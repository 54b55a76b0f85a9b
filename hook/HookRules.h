#pragma once
// The decisions of the hook library without the calls to the system: which message number a key
// transition posts, which mouse messages are asked about, which inputs pass without a question, and
// when a program asks again after a question went unanswered. Winhook.dll includes it and only adds the
// calls (the keyboard state, the tick count, the question itself); native tests walk the rules as
// tables.
//
// Every program the library is loaded into keeps one TProgramInput in its own memory: nothing here is
// shared between programs. Several threads of one program may run the hooks at once, so the state is
// atomic; no rule waits, locks or allocates.
#include <atomic>
#include <cstdint>

#include "platform/HookProtocol.h"

namespace km::hook {

// The system's virtual-key and window message numbers that the rules use.
namespace vk {
constexpr unsigned LButton = 0x01, RButton = 0x02, MButton = 0x04;
constexpr unsigned Control = 0x11, Alt = 0x12, F10 = 0x79;
constexpr unsigned LControl = 0xA2, RControl = 0xA3, LAlt = 0xA4, RAlt = 0xA5;
} // namespace vk
namespace wm {
constexpr std::uint32_t KeyDown = 0x100, KeyUp = 0x101, SysKeyDown = 0x104, SysKeyUp = 0x105;
constexpr std::uint32_t LButtonDown = 0x201, LButtonUp = 0x202, LButtonDblClk = 0x203;
constexpr std::uint32_t RButtonDown = 0x204, RButtonUp = 0x205, RButtonDblClk = 0x206;
constexpr std::uint32_t MButtonDown = 0x207, MButtonUp = 0x208, MButtonDblClk = 0x209;
constexpr std::uint32_t MouseWheel = 0x20A;
constexpr std::uint32_t NcLButtonDown = 0xA1, NcLButtonUp = 0xA2, NcLButtonDblClk = 0xA3;
constexpr std::uint32_t NcRButtonDown = 0xA4, NcRButtonUp = 0xA5, NcRButtonDblClk = 0xA6;
constexpr std::uint32_t NcMButtonDown = 0xA7, NcMButtonUp = 0xA8, NcMButtonDblClk = 0xA9;
} // namespace wm

// A key transition as the keyboard hook sees it, with the state of Ctrl read by the caller.
struct KeyTransition {
    unsigned Vk = 0;
    bool Released = false;    // bit 31 of the hook's flags
    bool AltDown = false;     // bit 29 of the hook's flags
    bool ControlDown = false; // Ctrl held as the program sees it
};

inline bool IsAltKey(unsigned key) {
    return key == vk::Alt || key == vk::LAlt || key == vk::RAlt;
}
inline bool IsControlKey(unsigned key) {
    return key == vk::Control || key == vk::LControl || key == vk::RControl;
}

// Whether KeyMessage looks at ControlDown for this transition. Reading the keyboard state is a call to
// the system on every key of every program, so the library makes it only when the answer depends on it.
inline bool UsesControlState(const KeyTransition& key) {
    if (IsAltKey(key.Vk))
        return !key.Released;
    return !IsControlKey(key.Vk) && key.Vk != vk::F10 && key.AltDown;
}

// A mouse message as a question: the message number asked (a double-click is the second press of its
// button, and Raw Input reports it as a press), the button's virtual-key code for pairing press and
// release (0 for the wheel, which has no release), and its bit in AskedInputs::Mouse. Number 0: a
// message Keymesh is never asked about (movement and everything else).
struct MouseQuestion {
    std::uint32_t Number = 0;
    unsigned Button = 0;
    bool Release = false;
    std::uint32_t AskBit = 0;
};

inline MouseQuestion MouseQuestionOf(std::uint32_t message) {
    struct Row {
        std::uint32_t Message, Number;
        unsigned Button;
        bool Release;
        std::uint32_t AskBit;
    };
    static constexpr Row Rows[] = {
        {wm::LButtonDown, wm::LButtonDown, vk::LButton, false, AskLeftButton},
        {wm::LButtonUp, wm::LButtonUp, vk::LButton, true, AskLeftButton},
        {wm::LButtonDblClk, wm::LButtonDown, vk::LButton, false, AskLeftButton},
        {wm::RButtonDown, wm::RButtonDown, vk::RButton, false, AskRightButton},
        {wm::RButtonUp, wm::RButtonUp, vk::RButton, true, AskRightButton},
        {wm::RButtonDblClk, wm::RButtonDown, vk::RButton, false, AskRightButton},
        {wm::MButtonDown, wm::MButtonDown, vk::MButton, false, AskMiddleButton},
        {wm::MButtonUp, wm::MButtonUp, vk::MButton, true, AskMiddleButton},
        {wm::MButtonDblClk, wm::MButtonDown, vk::MButton, false, AskMiddleButton},
        {wm::MouseWheel, wm::MouseWheel, 0, false, AskWheel},
        {wm::NcLButtonDown, wm::NcLButtonDown, vk::LButton, false, AskLeftButton},
        {wm::NcLButtonUp, wm::NcLButtonUp, vk::LButton, true, AskLeftButton},
        {wm::NcLButtonDblClk, wm::NcLButtonDown, vk::LButton, false, AskLeftButton},
        {wm::NcRButtonDown, wm::NcRButtonDown, vk::RButton, false, AskRightButton},
        {wm::NcRButtonUp, wm::NcRButtonUp, vk::RButton, true, AskRightButton},
        {wm::NcRButtonDblClk, wm::NcRButtonDown, vk::RButton, false, AskRightButton},
        {wm::NcMButtonDown, wm::NcMButtonDown, vk::MButton, false, AskMiddleButton},
        {wm::NcMButtonUp, wm::NcMButtonUp, vk::MButton, true, AskMiddleButton},
        {wm::NcMButtonDblClk, wm::NcMButtonDown, vk::MButton, false, AskMiddleButton},
    };
    for (const Row& row : Rows)
        if (row.Message == message)
            return {row.Number, row.Button, row.Release, row.AskBit};
    return {};
}

// How a question ended.
enum class QuestionEnd {
    Answered,   // Keymesh answered (withhold or pass)
    Unanswered, // time-out, a hung Keymesh or a vanished window
    Refused     // the system would not deliver it (a program of lower integrity than Keymesh)
};

class TProgramInput {
public:
    // The message number the system posts for a key transition, which is the number Keymesh matches
    // with Raw Input. The system's rules: Alt held without Ctrl, and F10, give the WM_SYS variants; Alt
    // itself gives WM_SYSKEYUP only when no other key was pressed since its press; Ctrl released while
    // Alt is held gives WM_SYSKEYUP. Must see every key transition of the program, asked or not.
    std::uint32_t KeyMessage(const KeyTransition& key) {
        bool sys;
        if (IsAltKey(key.Vk)) {
            if (key.Released) {
                sys = altPressedAlone_.exchange(false, std::memory_order_acq_rel);
            } else {
                sys = !key.ControlDown;
                altPressedAlone_.store(sys, std::memory_order_release);
            }
        } else {
            if (IsControlKey(key.Vk))
                sys = key.Released && key.AltDown;
            else
                sys = key.Vk == vk::F10 || (key.AltDown && !key.ControlDown);
            if (sys)
                altPressedAlone_.store(false, std::memory_order_release);
        }
        if (sys)
            return key.Released ? wm::SysKeyUp : wm::SysKeyDown;
        return key.Released ? wm::KeyUp : wm::KeyDown;
    }

    // Whether one press or release of `code` (a key's virtual-key code, a mouse button's; 0 for the
    // wheel) is asked about. `wanted`: Keymesh wants to be asked about this input; `heartbeat`:
    // Keymesh's last sign of life (tick count). A release whose press passed without a question passes
    // without one too, so that the program never sees a press whose release is withheld. After an
    // unanswered question nothing is asked until Keymesh's heartbeat is newer than that question;
    // after a refused one nothing is asked at all. Passing is always safe; withholding without an
    // answer never happens.
    bool ShouldAsk(unsigned code, bool release, bool wanted, std::uint32_t heartbeat) {
        if (code != 0 && release && TakePassedUnasked(code))
            return false;
        const bool ask = wanted && !refused_.load(std::memory_order_acquire) && KeymeshAnswers(heartbeat);
        if (code != 0 && !release) {
            if (ask)
                TakePassedUnasked(code); // a note left by a press whose release went elsewhere
            else
                NotePassedUnasked(code);
        }
        return ask;
    }

    // After a question: `now` is the tick count when it ended.
    void NoteQuestionEnd(QuestionEnd end, std::uint32_t now) {
        if (end == QuestionEnd::Unanswered) {
            unansweredAt_.store(now, std::memory_order_release);
            unanswered_.store(true, std::memory_order_release);
        } else if (end == QuestionEnd::Refused) {
            refused_.store(true, std::memory_order_release);
        }
    }

    // A new Keymesh session (another set of hooks): the program starts afresh.
    void Reset() {
        altPressedAlone_.store(false, std::memory_order_release);
        unanswered_.store(false, std::memory_order_release);
        refused_.store(false, std::memory_order_release);
        for (auto& word : passedUnasked_)
            word.store(0, std::memory_order_release);
    }

private:
    bool KeymeshAnswers(std::uint32_t heartbeat) {
        if (!unanswered_.load(std::memory_order_acquire))
            return true;
        const std::uint32_t since = unansweredAt_.load(std::memory_order_acquire);
        // Tick counts wrap: the difference tells which is newer.
        if (static_cast<std::int32_t>(heartbeat - since) <= 0)
            return false;
        unanswered_.store(false, std::memory_order_release);
        return true;
    }
    void NotePassedUnasked(unsigned code) {
        passedUnasked_[(code & 255) / 32].fetch_or(1u << (code % 32), std::memory_order_acq_rel);
    }
    // True (and forgotten) when the press of `code` passed without a question.
    bool TakePassedUnasked(unsigned code) {
        const std::uint32_t bit = 1u << (code % 32);
        return (passedUnasked_[(code & 255) / 32].fetch_and(~bit, std::memory_order_acq_rel) & bit) != 0;
    }

    std::atomic<bool> altPressedAlone_{false}; // the last key press was Alt itself
    std::atomic<bool> unanswered_{false};
    std::atomic<std::uint32_t> unansweredAt_{0};
    std::atomic<bool> refused_{false};
    std::atomic<std::uint32_t> passedUnasked_[256 / 32] = {};
};

} // namespace km::hook
