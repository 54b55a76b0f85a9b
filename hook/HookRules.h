#pragma once
// The decisions of the hook library without the calls to the system: which message number a key
// transition posts, which mouse messages are asked about, which inputs pass without a question, which
// windows are Keymesh's pop-ups, when a program asks again after a question went unanswered, and when
// it looks for a newer Keymesh. The hook library includes it and only adds the calls (the windows, the
// tick count, the published state, the question itself); native tests walk the rules as tables.
//
// Every program the library is loaded into keeps one TProgramInput in its own memory: nothing here is
// shared between programs. Several threads of one program may run the hooks at once, so the state is
// atomic; no rule waits, locks or allocates.
#include <atomic>
#include <cstdint>

#include "platform/HookProtocol.h"

namespace km::hook {

// A key transition as the keyboard hook sees it: its key code and flags, nothing else. The hook reads
// no keyboard state: with its hooks of programs of the other bitness (and of Store apps) running on
// Keymesh's input thread, a state read there would be the input thread's own, not the program's.
struct KeyTransition {
    unsigned Vk = 0;
    bool Released = false; // bit 31 of the hook's flags
    bool AltDown = false;  // bit 29 of the hook's flags
};

inline bool IsAltKey(unsigned key) {
    return key == vk::Alt || key == vk::LAlt || key == vk::RAlt;
}
inline bool IsControlKey(unsigned key) {
    return key == vk::Control || key == vk::LControl || key == vk::RControl;
}

// The repeat count of a key transition: bits 0-15 of the hook's flags (auto-repeats the system merged
// into one message while the program read slowly).
inline unsigned RepeatCountOf(std::uint32_t flags) {
    return flags & 0xFFFFu;
}

// The window a mouse input goes to, as far as telling Keymesh's pop-ups goes.
struct TargetWindow {
    std::uint32_t Process = 0;    // the process that made the window; 0 when there is no window
    bool InTriggerDialog = false; // its top-level window is the trigger dialog or owned by it
    bool Owned = false;           // its top-level window has an owner
};

// Mouse input for Keymesh's pop-up windows is only reported, never withheld: the trigger dialog (and
// whatever it owns, such as its error box) and any other owned window of Keymesh's (message boxes of
// the main window). These windows assign and confirm triggers; if a click there could fire a macro and
// be eaten, a mouse whose button is already a trigger could not press their buttons. The main window
// has no owner and is asked like any other program. The window's process decides, not the process the
// hook runs in: the hooks of programs of the other bitness run in Keymesh's process too, and their
// dialogs are owned windows as well.
inline bool IsKeymeshPopup(const TargetWindow& window, std::uint32_t keymeshProcess) {
    return window.Process != 0 && window.Process == keymeshProcess &&
           (window.InTriggerDialog || window.Owned);
}

// How a question ended.
enum class QuestionEnd {
    Answered,   // Keymesh answered (withhold or pass)
    Unanswered, // time-out, a hung Keymesh or a vanished window
    Refused     // the system would not deliver it (a program of lower integrity than Keymesh)
};

class TProgramInput {
public:
    // The message number the system posts for a key transition, as far as the flags tell it: Alt
    // held, and F10, give the WM_SYS variants; Alt itself gives WM_SYSKEYUP only when no other key was
    // pressed since its press; Ctrl released while Alt is held gives WM_SYSKEYUP. With Ctrl held too
    // the system posts the plain variants, which the flags do not show: Keymesh matches a key question
    // with its event by key and direction (km::hook::SameKeyTransition), and the direction is always
    // right. Must see every key transition of the program, asked or not.
    std::uint32_t KeyMessage(const KeyTransition& key) {
        bool sys;
        if (IsAltKey(key.Vk)) {
            if (key.Released) {
                sys = altPressedAlone_.exchange(false, std::memory_order_acq_rel);
            } else {
                sys = true;
                altPressedAlone_.store(true, std::memory_order_release);
            }
        } else {
            if (IsControlKey(key.Vk))
                sys = key.Released && key.AltDown;
            else
                sys = key.Vk == vk::F10 || key.AltDown;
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

// When the hooks of a program look up the state Keymesh published: with no state at hand (the first
// input, or the session at hand was freed) and while the heartbeat of the one at hand is stale (a
// Keymesh that was killed never clears its window, and a new one may have set its hooks meanwhile),
// at most every SessionLookupIntervalMs. A lookup is a registry read: never on every input of a
// healthy session.
class TSessionWatch {
public:
    bool ShouldLookUp(bool haveState, std::uint32_t heartbeat, std::uint32_t now) {
        // Tick counts wrap: differences tell which is newer.
        if (haveState &&
            static_cast<std::int32_t>(now - heartbeat) <= static_cast<std::int32_t>(StaleHeartbeatMs))
            return false;
        std::uint32_t last = lastLookup_.load(std::memory_order_acquire);
        if (last != Never &&
            static_cast<std::int32_t>(now - last) < static_cast<std::int32_t>(SessionLookupIntervalMs))
            return false;
        // One thread of the program looks; the others go on with what they have.
        return lastLookup_.compare_exchange_strong(last, now == Never ? now + 1 : now,
                                                   std::memory_order_acq_rel);
    }

private:
    static constexpr std::uint32_t Never = 0;
    std::atomic<std::uint32_t> lastLookup_{Never};
};

} // namespace km::hook
