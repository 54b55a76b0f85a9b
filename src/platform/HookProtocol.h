#pragma once
// The protocol between Winhook.dll and the window it asks, in one place for the three that speak it:
// the hook library, the input dispatcher and the test host. Without <windows.h>, so that the portable
// core can include it.
#include <cstdint>

namespace km::hook {

// The question: sent synchronously to the window given to SetHook. WParam is the window message
// number of the input; LParam for a key KeyQuestionDetail below, for the mouse one of the values below.
constexpr std::uint32_t QuestionMessage = 1324;

// The answer is the question's message result: AnswerWithhold keeps the input from the program that
// would receive it; anything else, and no answer in time, lets it pass.
constexpr std::intptr_t AnswerWithhold = -1;
constexpr std::intptr_t AnswerPass = 0;

// LParam of a key question: the virtual-key code in bits 0-7 and, in bits 16-30, how many auto-repeated
// presses the one message stands for (the system merges repeats that the program reads too slowly; 1 for
// every other key message). A count of 0 is read as 1, and a larger one is clamped.
constexpr std::intptr_t KeyQuestionDetail(unsigned vk, unsigned repeat) {
    const unsigned count = repeat == 0 ? 1u : repeat > 0x7FFFu ? 0x7FFFu : repeat;
    return static_cast<std::intptr_t>((vk & 0xFFu) | (count << 16));
}
constexpr unsigned QuestionKey(std::intptr_t lparam) {
    return static_cast<unsigned>(lparam & 0xFF);
}
constexpr unsigned QuestionRepeat(std::intptr_t lparam) {
    const unsigned count = static_cast<unsigned>((lparam >> 16) & 0x7FFF);
    return count == 0 ? 1u : count;
}

// LParam of a mouse question: asked, or only reported (input for Keymesh's own pop-up windows, which
// the library never withholds whatever the answer).
constexpr std::intptr_t MouseAsked = 0;
constexpr std::intptr_t MouseReportOnly = 1;

// The longest a question holds the input of the program that asks: after it the input passes. A
// question takes about half a millisecond across processes, but a loaded machine may not run Keymesh's
// input thread for a while: under Wine with ten runnable processes on two cores, questions outlasted
// 100 ms and trigger keys passed (and their macros still fired, late). 300 ms, the system's own classic
// limit for low-level hooks, keeps those keys, while a hung Keymesh still costs each program at most one
// such wait: after one unanswered question the library stops asking until Keymesh shows a sign of life.
constexpr std::uint32_t QuestionTimeoutMs = 300;

// The named mapping in which Keymesh keeps what the hooks read: where the questions go, the dialog, the
// heartbeat, the inputs to ask about. Its name is this prefix and a random number drawn by each SetHook
// (the session), so that no program can make or hold it before Keymesh does. Programs of Keymesh's
// user at its integrity level or above can read it; nobody can write it but Keymesh, through the handle
// that made it. The hooks in other programs find the current name in the user's own registry (below).
constexpr wchar_t StateMappingPrefix[] = L"Local\\KeymeshHookState-";
// The session's number in the mapping's name: 16 hexadecimal digits.
constexpr unsigned SessionDigits = 16;
// Where the current mapping's name is published: a volatile key of the user's registry, one value per
// logon session (the mapping's name is local to it). Only the user's programs at medium integrity or
// above may write there, and a new Keymesh always may: a name left by a Keymesh that crashed is simply
// replaced.
constexpr wchar_t StateDirectoryKey[] = L"Software\\Keymesh\\Hook";
constexpr wchar_t StateDirectoryValuePrefix[] = L"State";
// A session's mapping name: the prefix and the number in hexadecimal.
struct StateMappingName {
    wchar_t Text[sizeof StateMappingPrefix / sizeof(wchar_t) + SessionDigits] = {};
    explicit StateMappingName(std::uint64_t session) {
        unsigned n = 0;
        for (const wchar_t* p = StateMappingPrefix; *p; ++p)
            Text[n++] = *p;
        for (int shift = 4 * (SessionDigits - 1); shift >= 0; shift -= 4)
            Text[n++] = L"0123456789ABCDEF"[(session >> shift) & 15];
    }
};
// The registry value of a logon session ("State1"): mapping names are local to a logon session, the
// user's registry is not.
struct DirectoryValueName {
    wchar_t Text[sizeof StateDirectoryValuePrefix / sizeof(wchar_t) + 10] = {};
    explicit DirectoryValueName(std::uint32_t logonSession) {
        unsigned n = 0;
        for (const wchar_t* p = StateDirectoryValuePrefix; *p; ++p)
            Text[n++] = *p;
        wchar_t digits[10];
        unsigned count = 0;
        do {
            digits[count++] = static_cast<wchar_t>(L'0' + logonSession % 10);
            logonSession /= 10;
        } while (logonSession);
        while (count)
            Text[n++] = digits[--count];
    }
};
// How old Keymesh's heartbeat may grow before the hooks of a program look whether a newer Keymesh
// has published its state: a Keymesh that was killed never clears its window, and its successor's hooks
// may run in the same copy of the library. Keymesh's input thread beats every few tens of milliseconds.
constexpr std::uint32_t StaleHeartbeatMs = 1000;
// The hooks of one program look at most this often while Keymesh's heartbeat is stale.
constexpr std::uint32_t SessionLookupIntervalMs = 100;

// Mouse input in the set of inputs Keymesh wants to be asked about, one bit each.
constexpr std::uint32_t AskLeftButton = 1;
constexpr std::uint32_t AskRightButton = 2;
constexpr std::uint32_t AskMiddleButton = 4;
constexpr std::uint32_t AskWheel = 8;
constexpr std::uint32_t AskAllMouse = AskLeftButton | AskRightButton | AskMiddleButton | AskWheel;

// The inputs Keymesh wants to be asked about: a bit per virtual-key code and the mouse bits above.
// Everything else passes in the program that takes it, without a question. Keymesh publishes it to
// the hook library, which reads one 32-bit word at a time: a key's bit changes on its own, never
// together with another's.
struct AskedInputs {
    static constexpr unsigned KeyWords = 256 / 32;
    std::uint32_t Keys[KeyWords] = {};
    std::uint32_t Mouse = 0;

    bool Key(unsigned vk) const { return ((Keys[(vk & 255) / 32] >> (vk % 32)) & 1u) != 0; }
    void AddKey(unsigned vk) { Keys[(vk & 255) / 32] |= 1u << (vk % 32); }
    void AddEverything() {
        for (auto& word : Keys)
            word = ~0u;
        Mouse = AskAllMouse;
    }
    void Add(const AskedInputs& other) {
        for (unsigned i = 0; i < KeyWords; ++i)
            Keys[i] |= other.Keys[i];
        Mouse |= other.Mouse;
    }
    bool operator==(const AskedInputs&) const = default;
};

// The system's virtual-key and window message numbers that the hook's rules and the mouse table use.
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

constexpr bool IsKeyMessage(std::uint32_t message) {
    return message == wm::KeyDown || message == wm::KeyUp || message == wm::SysKeyDown ||
           message == wm::SysKeyUp;
}
// Whether a key question and a key event are the same transition: the same direction, whether or not
// either is the WM_SYS variant (the hook does not read Ctrl's state, which decides it under Alt).
constexpr bool SameKeyTransition(std::uint32_t question, std::uint32_t event) {
    const bool questionUp = question == wm::KeyUp || question == wm::SysKeyUp;
    const bool eventUp = event == wm::KeyUp || event == wm::SysKeyUp;
    return IsKeyMessage(question) && IsKeyMessage(event) && questionUp == eventUp;
}

// A mouse message as a question: the message number asked (a double-click is the second press of its
// button, and Raw Input reports it as a press), the button's virtual-key code for pairing press and
// release (0 for the wheel, which has no release), and its bit in AskedInputs::Mouse. Number 0: a
// message Keymesh is never asked about (movement and everything else).
// ClientTwin: for a press or release in a window's frame or title bar (non-client area), the same
// transition in the client area, 0 for every other message. Raw Input does not tell the two areas apart,
// so a non-client question is matched against the events of its client twin.
struct MouseQuestion {
    std::uint32_t Number = 0;
    unsigned Button = 0;
    bool Release = false;
    std::uint32_t AskBit = 0;
    std::uint32_t ClientTwin = 0;
};

namespace detail {
struct MouseRow {
    std::uint32_t Message;
    MouseQuestion Question;
};
// Every mouse message the hooks ask about, once.
inline constexpr MouseRow MouseRows[] = {
    {wm::LButtonDown, {wm::LButtonDown, vk::LButton, false, AskLeftButton}},
    {wm::LButtonUp, {wm::LButtonUp, vk::LButton, true, AskLeftButton}},
    {wm::LButtonDblClk, {wm::LButtonDown, vk::LButton, false, AskLeftButton}},
    {wm::RButtonDown, {wm::RButtonDown, vk::RButton, false, AskRightButton}},
    {wm::RButtonUp, {wm::RButtonUp, vk::RButton, true, AskRightButton}},
    {wm::RButtonDblClk, {wm::RButtonDown, vk::RButton, false, AskRightButton}},
    {wm::MButtonDown, {wm::MButtonDown, vk::MButton, false, AskMiddleButton}},
    {wm::MButtonUp, {wm::MButtonUp, vk::MButton, true, AskMiddleButton}},
    {wm::MButtonDblClk, {wm::MButtonDown, vk::MButton, false, AskMiddleButton}},
    {wm::MouseWheel, {wm::MouseWheel, 0, false, AskWheel}},
    {wm::NcLButtonDown, {wm::NcLButtonDown, vk::LButton, false, AskLeftButton, wm::LButtonDown}},
    {wm::NcLButtonUp, {wm::NcLButtonUp, vk::LButton, true, AskLeftButton, wm::LButtonUp}},
    {wm::NcLButtonDblClk, {wm::NcLButtonDown, vk::LButton, false, AskLeftButton}},
    {wm::NcRButtonDown, {wm::NcRButtonDown, vk::RButton, false, AskRightButton, wm::RButtonDown}},
    {wm::NcRButtonUp, {wm::NcRButtonUp, vk::RButton, true, AskRightButton, wm::RButtonUp}},
    {wm::NcRButtonDblClk, {wm::NcRButtonDown, vk::RButton, false, AskRightButton}},
    {wm::NcMButtonDown, {wm::NcMButtonDown, vk::MButton, false, AskMiddleButton, wm::MButtonDown}},
    {wm::NcMButtonUp, {wm::NcMButtonUp, vk::MButton, true, AskMiddleButton, wm::MButtonUp}},
    {wm::NcMButtonDblClk, {wm::NcMButtonDown, vk::MButton, false, AskMiddleButton}},
};

// The rows of one run of consecutive message numbers, indexed by number, made at compile time: the
// mouse hook runs for every mouse message in every program (movement too), and the question path for
// every question, so a lookup is one range check and one read.
template <std::uint32_t First, std::uint32_t Last>
struct MouseRun {
    MouseQuestion At[Last - First + 1] = {};
    constexpr MouseRun() {
        for (const MouseRow& row : MouseRows)
            if (row.Message >= First && row.Message <= Last)
                At[row.Message - First] = row.Question;
    }
    static constexpr bool Holds(std::uint32_t message) { return message - First <= Last - First; }
};
inline constexpr MouseRun<wm::NcLButtonDown, wm::NcMButtonDblClk> NonClientRun{};
inline constexpr MouseRun<wm::LButtonDown, wm::MouseWheel> ClientRun{};

constexpr bool EveryRowInARun() {
    for (const MouseRow& row : MouseRows)
        if (!NonClientRun.Holds(row.Message) && !ClientRun.Holds(row.Message))
            return false;
    return true;
}
static_assert(EveryRowInARun(), "a mouse row outside the runs would never be found");
} // namespace detail

constexpr MouseQuestion MouseQuestionOf(std::uint32_t message) {
    if (detail::ClientRun.Holds(message))
        return detail::ClientRun.At[message - wm::LButtonDown];
    if (detail::NonClientRun.Holds(message))
        return detail::NonClientRun.At[message - wm::NcLButtonDown];
    return {};
}

} // namespace km::hook

namespace km::msg {

// Keymesh's own messages to its main window (the question goes to the input thread's window), from the
// hook library, the game device manager, the SimConnect library and itself.
constexpr std::uint32_t SimConnect = 1026;
constexpr std::uint32_t HookQuestion = hook::QuestionMessage;
constexpr std::uint32_t Scanned = 1325;
constexpr std::uint32_t JoyButtonDown = 1326;
constexpr std::uint32_t JoyButtonUp = 1327;
constexpr std::uint32_t FireMacro = 1334;
constexpr std::uint32_t FindMacro = 1335;
// From the input thread, which answers the questions, to the main window: the newest input event waits
// for the test area; a scan captured an event (WParam the scan mode).
constexpr std::uint32_t InputShown = 1336;
constexpr std::uint32_t InputScanned = 1337;
// From the main thread to the input thread: a new trigger snapshot or scan state waits, and with it
// perhaps another set of inputs to ask about.
constexpr std::uint32_t AskedInputsChanged = 1338;
// A device's active layer changed (WParam the device's layer slot, LParam the layer's number); the
// status bar shows it.
constexpr std::uint32_t LayerChanged = 1339;
// The main window to itself: the macro list changed; the input dispatcher rebuilds its look-ups once for
// every change made since.
constexpr std::uint32_t MacrosChanged = 1340;

} // namespace km::msg
