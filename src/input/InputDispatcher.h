#pragma once
// The input dispatcher: the main thread's side of the input path. It fires the macros whose triggers
// the question path found, shows the test area's newest input, completes scans, fires game buttons,
// keeps the probes (the ignore list) and hands the question path a new snapshot of the triggers after
// every change.
//
// Runs on the main thread only. It owns the question path (QuestionPath.h), which it hands to the
// input thread when it is made and never calls afterwards: what the two share is in TInputHandover,
// and each reaches the other only by posting to its window.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/InputHandover.h"
#include "input/QuestionPath.h"
#include "platform/InputThread.h"
#include "platform/Keyboard.h"
#include "platform/Platform.h"

namespace km {

class TKeyboardMacro;
class TMacroList;
class IMacroActions;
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

class TInputDispatcher {
public:
    // From here on the input thread hands its Raw Input and hook questions to the question path. A
    // macro fires through `macros.Fire` with `actions`; errors its action raises reach the caller of
    // WmFireMessage or GameButton. `testArea` is optional. The input thread must have stopped before the
    // dispatcher goes.
    TInputDispatcher(Platform& ports, IInputThread& inputThread, TDebugLog& log, TDeviceList& devices,
                     TMacroList& macros, IMacroActions& actions, const TTexts& texts,
                     ITestArea* testArea = nullptr);
    TInputDispatcher(const TInputDispatcher&) = delete;
    TInputDispatcher& operator=(const TInputDispatcher&) = delete;
    ~TInputDispatcher();

    // The question path, for the main thread only while the input thread does not run it: after Stop
    // (the pending events into the log at the end), and in tests that run both sides on one thread.
    TQuestionPath& Questions() { return questions_; }

    // Sets the hook to ask the input thread's window; once.
    void InstallHook();
    bool HookSet() const { return hookSet_; }

    // Probes: triggers whose input is withheld without firing anything.
    const std::vector<std::unique_ptr<TKeyboardMacro>>& IgnoreList() const { return ignoreList_; }
    // Rebuilds the probes and the trigger look-up; after any change of the macro list, a trigger or a
    // macro's device (relinking after a rename among them).
    void BuildIgnoreList();
    // Rebuilds the trigger look-up of the macros only: after a change that leaves every probe as it was
    // (a macro's name, adding a macro without a trigger). Either hands the question path a new snapshot.
    void MacrosChanged();

    // Starts a scan that passes over the keys `held` holds until each is released: the key that started
    // the scan (Enter on the Scan button, Alt+F) never becomes its result. While it runs the hooks ask
    // about every input; the first input of a listed device or a game button ends it.
    void StartScan(ScanMode mode, const KeyboardState& held);
    ScanMode GetScanMode() const { return shared_.Scan(); }
    // The input the last scan captured; its Time is not kept.
    const TInputEvent& ScannedEvent() const { return scannedEvent_; }

    // FireMacro: fires the macro whose Id the WParam carries, if it still exists.
    void WmFireMessage(std::uintptr_t wparam);
    // InputShown: the test area shows the newest input event.
    void WmInputShownMessage();
    // InputScanned: completes the scan (mode in WParam) with the event the question path captured.
    void WmInputScannedMessage(std::uintptr_t wparam);
    // JoyButtonDown / JoyButtonUp: WParam the game device record, LParam the 0-based button. A WParam
    // that is no record of the device list is ignored.
    void WmJoyButtonDown(std::uintptr_t wparam, std::intptr_t lparam) { JoyButton(wparam, lparam, true); }
    void WmJoyButtonUp(std::uintptr_t wparam, std::intptr_t lparam) { JoyButton(wparam, lparam, false); }
    void GameButton(const THIDKeyboard& device, int index, bool down);

    // The FireMacro WParam that names `macro`.
    static std::uintptr_t FireParam(const TKeyboardMacro& macro);

    // Layers and the program in front (InputDispatcherLayers.cpp).
    // The program in front as the input thread last learnt it; empty while unknown.
    std::string ForegroundProgram() { return shared_.ForegroundProgram(); }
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
    // The macro of a game button in force.
    TKeyboardMacro* ResolveGameButton(const THIDKeyboard& device, int index, std::uint8_t direction,
                                      LayerId active);
    THIDKeyboard* DeviceNamed(std::string_view name) const;
    void PostScanResult(ScanMode mode, std::uintptr_t wparam);
    // Has the question path publish the asked inputs again, through its window's queue.
    void RequestAskedInputs();
    // The test area's text for an event, into the reused buffer testText_.
    void FormatEvent(const TInputEvent& e);
    void AppendText(std::string_view key);
    void AppendKeyChar(std::uint16_t code);
    int DeviceRow(DeviceHandle handle) const;

    Platform& ports_;
    IInputThread& inputThread_;
    TDebugLog& log_;
    TDeviceList& devices_;
    TMacroList& macros_;
    IMacroActions& actions_;
    const TTexts& texts_;
    ITestArea* testArea_;
    TInputHandover shared_;
    TQuestionPath questions_;
    bool hookSet_ = false;
    std::vector<std::unique_ptr<TKeyboardMacro>> ignoreList_;
    // The probes' look-up of the last BuildIgnoreList, copied into every snapshot.
    TTriggerIndex probeIndex_;
    // The program names' numbers behind every snapshot, and the snapshots' count.
    TProgramNames programNames_;
    std::uint64_t generation_ = 0;
    TInputEvent scannedEvent_;
    // Game buttons held down that hold a layer, by device identity and button.
    struct GameHold {
        std::string SystemID;
        int Button;
        LayerId Layer;
    };
    std::vector<GameHold> gameHolds_;
    std::string testText_;
    std::string keyChars_;
    KeyboardState keyState_{};
};

} // namespace km
