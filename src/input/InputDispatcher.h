#pragma once
// The input dispatcher: keeps the pending Raw Input events, answers the hook library's question
// whether to withhold a key or mouse message, and dispatches input to macros.
//
// Two threads share it. The question path (WM_INPUT, the hook question, the pending events) runs on
// the input thread, which owns the window the hook asks, so that no key waits while the main thread
// is busy; where there is no input thread (tests), on the main thread. Everything else runs on the
// main thread. The question path reads nothing of the macro list itself: it reads an immutable
// snapshot of the triggers that the main thread publishes after every change, and it reaches the main
// thread only by posting (firing, the test area, scan results), so it never waits for it.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/AskedInputs.h"
#include "input/LatestEventSlot.h"
#include "input/LayerState.h"
#include "input/PressedKeys.h"
#include "input/RawInputDevices.h"
#include "input/SnapshotHandover.h"
#include "input/TriggerIndex.h"
#include "platform/InputThread.h"
#include "platform/Keyboard.h"
#include "platform/Platform.h"

namespace km {

class TKeyboardMacro;
class TMacroList;
class TDebugLog;
class TTexts;

// The test area of the main window ("last input event") and the scan's splash panel.
class ITestArea {
public:
    virtual ~ITestArea() = default;
    virtual void ShowTestDevice(std::string_view name) = 0; // TestKeyboardName
    virtual void ShowTestEvent(std::string_view text) = 0;  // TestScanCode
    virtual void HideSplashPanel() = 0;
    // The program in front when the event came (its executable file name; empty: unknown).
    virtual void ShowTestProgram(std::string_view /*program*/) {}
};

// What the question path reads of the macro list and the probes, as they were when it was built.
struct TQuestionSnapshot {
    TTriggerIndex Macros;
    std::vector<std::string> MacroNames; // by position in the macro list, for the log
    TTriggerIndex Probes;
    std::vector<DeviceHandle> ListedDevices; // raw handles of the device list's rows, sorted
    std::vector<int> ListedSlots;            // the layer slot of each of ListedDevices
    hook::AskedInputs Asked;                 // what the hooks ask about while no scan runs
    TProgramNames Programs;                  // the numbers of the programs in both indexes' lists
    std::uint64_t Generation = 0;            // this snapshot's number; 0 for none

    // The layer slot of the device with this raw handle; -1 for a device not listed.
    int SlotOf(DeviceHandle device) const;
};

class TInputDispatcher : public IInputQuestions {
public:
    // Carries out a macro's action (TKeyboardMacro::Fire in the program); errors it raises reach the
    // caller of WmFireMessage or GameButton.
    using MacroFirer = std::function<void(TKeyboardMacro&)>;

    static constexpr std::uint32_t StaleAfterMs = 100;

    TInputDispatcher(Platform& ports, TDebugLog& log, TDeviceList& devices, TMacroList& macros,
                     const TTexts& texts, MacroFirer fire);
    TInputDispatcher(const TInputDispatcher&) = delete;
    TInputDispatcher& operator=(const TInputDispatcher&) = delete;
    ~TInputDispatcher() override;

    // --- The question path (the input thread) ---

    // Oldest first. Removal keeps the order.
    std::vector<TInputEvent> PendingEvents;
    std::uint32_t EmptyMouseCount = 0;

    // WM_INPUT: `time` is the message time (GetMessageTime, or the queued message's time).
    void WmInputMessage(std::intptr_t lparam, std::uint32_t time) override;
    // The hook question (platform/HookProtocol.h): AnswerWithhold withholds the input, AnswerPass lets
    // it pass.
    std::intptr_t WmHookMessage(std::uintptr_t wparam, std::intptr_t lparam) override;
    int FindPendingEvent(std::uint16_t msg, std::intptr_t code) const;
    // Hands the newest pending event to the main thread for the test area, and to a running scan.
    void ShowLastEvent();
    void PurgeStaleEvent();
    void DumpPendingEvents();
    // AskedInputsChanged: publishes to the hooks what to ask about, from the newest snapshot and the
    // scan state.
    void WmAskedInputsMessage() override;
    // The queue whose waiting WM_INPUT messages the question's catch-up pass takes: the input thread's
    // window's, which also carries AskedInputsChanged. The main window's queue until set, and the
    // question path then runs on the main thread.
    void SetInputQueue(IMessageQueue& queue) {
        inputQueue_ = &queue;
        separateInputThread_ = true;
    }
    void ForegroundProgramChanged(std::string_view program) override;

    // --- The main thread ---

    // Probes: triggers whose input is withheld without firing anything.
    std::vector<std::unique_ptr<TKeyboardMacro>> IgnoreList;
    // 0 idle, 1 assign, 2 find. Set by the main thread (SetScanMode); whichever thread captures the
    // next input sets it back to 0, once.
    std::atomic<int> ScanMode{0};
    // Starts (1, 2) or ends (0) a scan; while one runs, the hooks ask about every input.
    void SetScanMode(int mode);
    // Starts a scan (mode as ScanMode) that passes over the keys `down` holds until each is released:
    // the key that started the scan (Enter on the Scan button, Alt+F) never becomes its result.
    void StartScan(int mode, const KeyboardState& down);
    TInputEvent ScannedEvent; // the captured input; its Time is not kept
    bool HookSet = false;
    ITestArea* TestArea = nullptr; // optional

    // 1334: fires the macro whose Id the WParam carries, if it still exists.
    void WmFireMessage(std::uintptr_t wparam);
    // InputShown: the test area shows the newest input event.
    void WmInputShownMessage();
    // InputScanned: completes the scan (mode in WParam) with the event the question path captured.
    void WmInputScannedMessage(std::uintptr_t wparam);
    // 1326 / 1327: WParam the game device record, LParam the 0-based button. A WParam that is no record
    // of the device list is ignored.
    void WmJoyButtonDown(std::uintptr_t wparam, std::intptr_t lparam) { JoyButton(wparam, lparam, true); }
    void WmJoyButtonUp(std::uintptr_t wparam, std::intptr_t lparam) { JoyButton(wparam, lparam, false); }
    void GameButton(const THIDKeyboard& device, int index, bool down);
    void InstallHook(WindowHandle window);

    // Rebuilds the probes and the trigger look-up; after any change of the macro list or a trigger.
    void BuildIgnoreList();
    // Rebuilds the trigger look-up of the macros only: after a change of the macro list, a trigger or a
    // macro's name that does not call BuildIgnoreList (loading, relinking after a rename, adding a
    // macro). Either hands the question path a new snapshot.
    void MacrosChanged();

    // The 1334 WParam that names `macro`.
    static std::uintptr_t FireParam(const TKeyboardMacro& macro);

    // Each device's active layer (shared with the question path) and the layer names.
    TLayerState Layers;
    // The program in front as the input thread last learnt it; empty while unknown.
    std::string ForegroundProgram();
    // The device called `deviceName` (without regard to ASCII case) gets `layer` as its active layer
    // (empty: the base layer); false for a name no device has.
    bool SetLayer(std::string_view deviceName, std::string_view layer);
    // The active layer's name of the device called `deviceName` (empty: the base layer); nothing for a
    // name no device has.
    std::optional<std::string> GetLayer(std::string_view deviceName);
    // "Pad: Fn" for every listed device whose active layer is not the base layer, separated by "; ";
    // empty when all are in their base layers.
    std::string ActiveLayersText();

private:
    bool Logging() const;
    void Log(const std::string& line) const;
    void JoyButton(std::uintptr_t wparam, std::intptr_t lparam, bool down);
    void RemovePendingEvent(std::size_t index);
    // PurgeStaleEvent after a question that claimed the pending event at index `claimed` (-1: none).
    void PurgeAfterQuestion(int claimed);
    void CatchUpRawInput(std::uint16_t msg, std::intptr_t code);
    // The question path's part of a LAYER macro: the device's layer changes before its next input is
    // asked about. Returns the layer that the press holds (the base layer: none).
    LayerId ApplyLayerCommand(const TTriggerIndex::Match& match, int slot);
    void PostLayerChanged(int slot, LayerId layer);
    // The macro of a game button in force: the main thread's resolution of the same rule.
    TKeyboardMacro* ResolveGameButton(const THIDKeyboard& device, int index, std::uint8_t direction,
                                      LayerId active);
    THIDKeyboard* DeviceNamed(std::string_view name) const;
    void PostScanResult(int mode, std::uintptr_t wparam);
    // The test area's newest event, handed to the main thread.
    void ShowEvent(const TInputEvent& e);
    // The question path's side of the asked inputs: publishes them when they changed.
    void PublishAskedInputs(const TQuestionSnapshot* snapshot);
    // Has the question path publish the asked inputs again: at once where it runs on this thread,
    // otherwise through its queue.
    void RequestAskedInputs();
    // The test area's text for an event, into the reused buffer testText_.
    void FormatEvent(const TInputEvent& e);
    void AppendText(std::string_view key);
    void AppendKeyChar(std::uint16_t code);
    int DeviceRow(DeviceHandle handle) const;

    Platform& ports_;
    TDebugLog& log_;
    TDeviceList& devices_;
    TMacroList& macros_;
    const TTexts& texts_;
    MacroFirer fire_;
    IMessageQueue* inputQueue_;
    bool separateInputThread_ = false;
    // Question path: the inputs the hooks were last told to ask about. Raw Input events of other inputs
    // are not kept: no question will come for them.
    hook::AskedInputs published_;
    bool publishedOnce_ = false;
    std::atomic<bool> askedStale_{false}; // an AskedInputsChanged message is on its way
    // Main thread: the probes' look-up of the last BuildIgnoreList, copied into every snapshot.
    TTriggerIndex probeIndex_;
    TSnapshotHandover<TQuestionSnapshot> snapshots_;
    // Question path to main thread: the newest event for the test area (and whether an InputShown
    // message is on its way), and the event a scan captured.
    TLatestEventSlot latest_;
    std::atomic<bool> shownPosted_{false};
    TLatestEventSlot scanned_;
    // Question path: the presses it withheld, and the program in front, with its number in the
    // snapshot of generation foregroundIdOf_ (resolved again for a newer snapshot or another program).
    TPressedKeys pressed_;
    TProgramKey foreground_;
    ProgramId foregroundId_ = NoProgram;
    std::uint64_t foregroundIdOf_ = 0;
    // Main thread: the program names' numbers behind every snapshot, and the snapshots' count.
    TProgramNames programNames_;
    std::uint64_t generation_ = 0;
    // Question path to main thread: the program in front, for the test area and game buttons.
    TSnapshotHandover<std::string> foregroundForMain_;
    std::string foregroundSeen_; // main thread: the newest one taken
    // Main thread: game buttons held down that hold a layer, by device identity and button.
    struct GameHold {
        std::string SystemID;
        int Button;
        LayerId Layer;
    };
    std::vector<GameHold> gameHolds_;
    // Keys held when the running scan started and not released since (non-zero): written by the main
    // thread before it sets ScanMode, cleared by the input thread on their release.
    std::array<std::atomic<std::uint8_t>, 256> heldAtScanStart_{};
    // Main thread.
    std::string testText_;
    std::string keyChars_;
    KeyboardState keyState_{};
};

// The client-area twin of a non-client mouse button message (161 -> 513, ...); others unchanged.
std::uint16_t ClientAreaMessage(std::uint16_t message);

} // namespace km
