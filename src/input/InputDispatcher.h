#pragma once
// The input dispatcher: keeps the pending Raw Input events, answers the hook library's question
// whether to withhold a key or mouse message, and dispatches input to macros.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "input/TriggerIndex.h"
#include "input/RawInputDevices.h"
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
};

class TInputDispatcher {
public:
    // Carries out a macro's action (TKeyboardMacro::Fire in the program); errors it raises reach the
    // caller of WmFireMessage or GameButton.
    using MacroFirer = std::function<void(TKeyboardMacro&)>;

    static constexpr std::uint32_t StaleAfterMs = 100;

    TInputDispatcher(Platform& ports, TDebugLog& log, TDeviceList& devices, TMacroList& macros,
                     const TTexts& texts, MacroFirer fire);
    TInputDispatcher(const TInputDispatcher&) = delete;
    TInputDispatcher& operator=(const TInputDispatcher&) = delete;
    ~TInputDispatcher();

    // Oldest first. Removal keeps the order.
    std::vector<TInputEvent> PendingEvents;
    // Probes: triggers whose input is withheld without firing anything.
    std::vector<std::unique_ptr<TKeyboardMacro>> IgnoreList;
    std::uint32_t EmptyMouseCount = 0;
    int ScanMode = 0; // 0 idle, 1 assign, 2 find
    TInputEvent ScannedEvent;
    bool HookSet = false;
    ITestArea* TestArea = nullptr; // optional

    // WM_INPUT: `time` is the message time (GetMessageTime, or the queued message's time).
    void WmInputMessage(std::intptr_t lparam, std::uint32_t time);
    // The hook question (platform/HookProtocol.h): AnswerWithhold withholds the input, AnswerPass lets
    // it pass.
    std::intptr_t WmHookMessage(std::uintptr_t wparam, std::intptr_t lparam);
    // 1334: fires the macro whose Id the WParam carries, if it still exists.
    void WmFireMessage(std::uintptr_t wparam);
    // 1326 / 1327: WParam the game device record, LParam the 0-based button. A WParam that is no record
    // of the device list is ignored.
    void WmJoyButtonDown(std::uintptr_t wparam, std::intptr_t lparam) { JoyButton(wparam, lparam, true); }
    void WmJoyButtonUp(std::uintptr_t wparam, std::intptr_t lparam) { JoyButton(wparam, lparam, false); }
    void GameButton(const THIDKeyboard& device, int index, bool down);
    void InstallHook(WindowHandle window);

    int FindPendingEvent(std::uint16_t msg, std::intptr_t code) const;
    void ShowLastEvent();
    void PurgeStaleEvent();
    // Rebuilds the probes and the trigger look-up; after any change of the macro list or a trigger.
    void BuildIgnoreList();
    // Rebuilds the trigger look-up of the macros only: after a change of the macro list or a trigger
    // that does not call BuildIgnoreList (loading, relinking after a rename, adding a macro).
    void MacrosChanged();
    void DumpPendingEvents();

    // The 1334 WParam that names `macro`.
    static std::uintptr_t FireParam(const TKeyboardMacro& macro);

private:
    bool Logging() const;
    void Log(const std::string& line) const;
    void JoyButton(std::uintptr_t wparam, std::intptr_t lparam, bool down);
    void RemovePendingEvent(std::size_t index);
    // PurgeStaleEvent after a question that claimed the pending event at index `claimed` (-1: none).
    void PurgeAfterQuestion(int claimed);
    void CatchUpRawInput();
    void PostScanResult(std::uintptr_t wparam);
    // The test area's text for an event, into the reused buffer testText_.
    void FormatEvent(const TInputEvent& e);
    void AppendText(std::string_view key, bool lowerCase = false);
    void AppendKeyChar(std::uint16_t code);
    int DeviceRow(DeviceHandle handle) const;

    Platform& ports_;
    TDebugLog& log_;
    TDeviceList& devices_;
    TMacroList& macros_;
    const TTexts& texts_;
    MacroFirer fire_;
    TTriggerIndex macroIndex_;
    TTriggerIndex probeIndex_;
    std::string testText_;
    std::string keyChars_;
    KeyboardState keyState_{};
};

// The client-area twin of a non-client mouse button message (161 -> 513, ...); others unchanged.
std::uint16_t ClientAreaMessage(std::uint16_t message);

} // namespace km
