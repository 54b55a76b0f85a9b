#pragma once
// The protocol between Winhook.dll and the window it asks, in one place for the three that speak it:
// the hook library, the input dispatcher and the test host. Without <windows.h>, so that the portable
// core can include it.
#include <cstdint>

namespace km::hook {

// The question: sent synchronously to the window given to SetHook. WParam is the window message
// number of the input; LParam the virtual-key code of a key, or one of the mouse values below.
constexpr std::uint32_t QuestionMessage = 1324;

// The answer is the question's message result: AnswerWithhold keeps the input from the program that
// would receive it; anything else, and no answer in time, lets it pass.
constexpr std::intptr_t AnswerWithhold = -1;
constexpr std::intptr_t AnswerPass = 0;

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
// heartbeat, the inputs to ask about. Every program can read it; nobody can write it but Keymesh, through
// the handle that made it.
constexpr wchar_t StateMappingName[] = L"Local\\KeymeshHookState";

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

} // namespace km::msg
