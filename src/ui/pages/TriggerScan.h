#pragma once
// Assigning a trigger by performing it ("Scan") and finding the macro of a performed trigger ("Find").
// The capture itself is the input dispatcher's: it ends the scan with the next input and posts the
// result, which arrives here.
#include <cstdint>
#include <functional>
#include <string>

#include "ui/toolkit/Form.h"

namespace km {

namespace ui {
class IModalHost;
}
struct Platform;
class TDeviceList;
class TGameTriggerForm;
class THIDJoystick;
class THIDKeyboard;
class TInputDispatcher;
enum class ScanMode : int;
class TKeyboardMacro;
class TMacroEditorPage;
class TMacroList;
class TMouseTriggerForm;
class TTexts;

class TTriggerScan {
public:
    TTriggerScan(ui::TForm& view, TMacroEditorPage& editor, TMacroList& macros, TDeviceList& devices,
                 TInputDispatcher& input, const TTexts& texts, Platform& ports, ui::IModalHost& modal,
                 TMouseTriggerForm& mouseForm, TGameTriggerForm& gameForm);
    TTriggerScan(const TTriggerScan&) = delete;
    TTriggerScan& operator=(const TTriggerScan&) = delete;

    // Asks what to do about a trigger that another macro uses: ui::mrAbort, mrRetry or mrIgnore. The
    // program shows the localized warning box with Ignore focused.
    std::function<int(const std::string& text)> AskAlreadyUsed;

    void Bind();
    void SetButtonClick();
    void FindActionExecute();
    // 1325: WParam the raw handle of the device (keyboard, mouse) or the button index (game button).
    // The device travels by identity: rows shift when a device arrives while the message waits.
    void WmScannedMessage(std::uintptr_t wparam);
    // 1335: as 1325.
    void WmFindMacroMessage(std::uintptr_t wparam);

    // The warning about a trigger that the macro `name` uses.
    static std::string AlreadyUsedText(const TTexts& texts, const std::string& name);

private:
    void StartScan(ScanMode mode);
    // Fills the candidate's trigger from the captured event; false when the user cancelled a dialog.
    bool TakeTrigger(TKeyboardMacro& candidate, std::uintptr_t wparam);
    THIDJoystick* ScannedGameDevice() const;

    ui::TForm& view_;
    TMacroEditorPage& editor_;
    TMacroList& macros_;
    TDeviceList& devices_;
    TInputDispatcher& input_;
    const TTexts& texts_;
    Platform& ports_;
    ui::IModalHost& modal_;
    TMouseTriggerForm& mouseForm_;
    TGameTriggerForm& gameForm_;
};

} // namespace km
