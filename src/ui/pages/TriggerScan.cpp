#include "ui/pages/TriggerScan.h"

#include "base/StringUtils.h"
#include "base/Texts.h"
#include "input/InputDispatcher.h"
#include "input/TriggerIndex.h"
#include "model/GameDeviceRecord.h"
#include "model/Macro.h"
#include "model/MacroScope.h"
#include "platform/Platform.h"
#include "ui/dialogs/GameTriggerForm.h"
#include "ui/dialogs/MouseTriggerForm.h"
#include "ui/pages/MacroEditorPage.h"
#include "ui/toolkit/ModalHost.h"
#include "ui/toolkit/Toolkit.h"

namespace km {

namespace {

// Tells the hook library which dialog is open for the time of a modal run, so that the scanned mouse
// can click it; cleared however the run ends.
class DialogHandleScope {
public:
    DialogHandleScope(IHookLibrary& hook, WindowHandle dialog) : hook_(hook) {
        hook_.SetDialogHandle(dialog);
    }
    ~DialogHandleScope() { hook_.SetDialogHandle(0); }
    DialogHandleScope(const DialogHandleScope&) = delete;
    DialogHandleScope& operator=(const DialogHandleScope&) = delete;

private:
    IHookLibrary& hook_;
};

} // namespace

TTriggerScan::TTriggerScan(ui::TForm& view, TMacroEditorPage& editor, TMacroList& macros,
                           TDeviceList& devices, TInputDispatcher& input, const TTexts& texts,
                           Platform& ports, ui::IModalHost& modal, TMouseTriggerForm& mouseForm,
                           TGameTriggerForm& gameForm)
    : view_(view), editor_(editor), macros_(macros), devices_(devices), input_(input), texts_(texts),
      ports_(ports), modal_(modal), mouseForm_(mouseForm), gameForm_(gameForm) {}

void TTriggerScan::Bind() {
    view_.Get<ui::TButton>("SetButton").OnClick = [this] { SetButtonClick(); };
    view_.Get<ui::TAction>("FindAction").OnExecute = [this] { FindActionExecute(); };
}

std::string TTriggerScan::AlreadyUsedText(const TTexts& texts, const std::string& name) {
    return FormatLenient(texts["AlreadyUsedS"], {name}) + "\r\n\r\n" +
           FormatLenient(texts["AUIgnoreS"], {name}) + "\r\n" + texts["AURetry"] + "\r\n" + texts["AUAbort"];
}

void TTriggerScan::SetButtonClick() {
    StartScan(ScanMode::Assign);
}

void TTriggerScan::FindActionExecute() {
    StartScan(ScanMode::Find);
}

void TTriggerScan::StartScan(ScanMode mode) {
    KeyboardState down{};
    if (!ports_.Keyboard.GetKeyboardState(down))
        down.fill(0);
    input_.StartScan(mode, down);
    auto& splash = view_.Get<ui::TPanel>("SplashPanel");
    splash.SetVisible(true);
    // The key that ends the scan also reaches Keymesh's own window: on the panel it presses nothing
    // (on the Scan button, Space or Enter would start the next scan).
    splash.SetFocus();
}

THIDJoystick* TTriggerScan::ScannedGameDevice() const {
    const DeviceHandle record = input_.ScannedEvent().Device;
    for (const auto& row : devices_.Rows)
        if (reinterpret_cast<DeviceHandle>(row.get()) == record && KindOf(*row) == DeviceKind::Game)
            return static_cast<THIDJoystick*>(row.get());
    return nullptr;
}

bool TTriggerScan::TakeTrigger(TKeyboardMacro& candidate, std::uintptr_t wparam) {
    const TInputEvent& scanned = input_.ScannedEvent();
    if (scanned.Msg == msg::JoyButtonDown) {
        THIDJoystick* device = ScannedGameDevice();
        if (!device)
            return false;
        candidate.Device = device;
        candidate.MouseEvent = MouseNone;
        candidate.KeyCode = -1;
        candidate.ButtonIndex = static_cast<std::int32_t>(wparam);
        candidate.Direction = scanned.Down == 1 ? 0 : 1;
        // Only the buttons that the device's state carries can fire: the dialog offers those.
        const int buttons = device->UsableButtons();
        gameForm_.LoadMacro(candidate, device->Name, buttons);
        DialogHandleScope dialog(ports_.Hook, modal_.WindowOf(gameForm_.View()));
        if (modal_.ShowModal(gameForm_.View()) != ui::mrOk)
            return false;
        gameForm_.StoreMacro(candidate, buttons);
        return true;
    }
    // The device that left the list while the message waited is refused (handle 0 is no raw device).
    THIDKeyboard* listed = wparam != 0 ? devices_.FindByHandle(static_cast<DeviceHandle>(wparam)) : nullptr;
    if (!listed)
        return false;
    THIDKeyboard& device = *listed;
    candidate.Device = &device;
    if (scanned.Kind == EventKindMouse) {
        mouseForm_.Prepare(device.Name, scanned);
        DialogHandleScope dialog(ports_.Hook, modal_.WindowOf(mouseForm_.View()));
        if (modal_.ShowModal(mouseForm_.View()) != ui::mrOk)
            return false;
        mouseForm_.StoreMacro(candidate);
        candidate.KeyCode = -1;
        candidate.ButtonIndex = -1;
        return true;
    }
    // A scanned key is always a "down" trigger, whichever transition ended the scan.
    candidate.MouseEvent = MouseNone;
    candidate.KeyCode = scanned.Code;
    candidate.Direction = 0;
    candidate.ButtonIndex = -1;
    return true;
}

void TTriggerScan::WmScannedMessage(std::uintptr_t wparam) {
    // The focus was on the splash panel, which the capture has hidden.
    view_.Get<ui::TButton>("SetButton").SetFocus();
    TKeyboardMacro* edited = editor_.SelectedMacro();
    if (!edited)
        return;
    TKeyboardMacro candidate;
    if (!TakeTrigger(candidate, wparam))
        return;
    // The dialog ran the program's messages: the edited macro must still be there and selected.
    if (editor_.SelectedMacro() != edited)
        return;
    // A held layer ends with its key's release: "hold:" keeps a trigger that has one.
    candidate.Action = edited->Action;
    if (CheckLayerCommand(candidate, edited->Scope.LayerCommandText()) ==
        LayerCommandFault::HoldWithoutRelease) {
        ports_.Dialogs.ShowMessage(texts_["LayerHoldNeedsPress"], editor_.MessageCaption);
        return;
    }

    const auto& entries = view_.Get<ui::TListBox>("MacrosLB").Items();
    const int selected = view_.Get<ui::TListBox>("MacrosLB").ItemIndex();
    for (int i = 0; i < entries.Count(); ++i) {
        TKeyboardMacro* other = entries.Object<TKeyboardMacro>(i);
        // Macros of another layer, or of programs that are never in front together, share a trigger.
        if (i == selected || !other || !candidate.Matches(*other) || !ScopesOverlap(*edited, *other))
            continue;
        const int answer =
            AskAlreadyUsed ? AskAlreadyUsed(AlreadyUsedText(texts_, other->Name)) : ui::mrAbort;
        if (answer == ui::mrRetry) {
            // The edited macro keeps its trigger until the new scan ends: two macros never share one.
            StartScan(ScanMode::Assign);
            return;
        }
        if (answer != ui::mrIgnore)
            return;
        other->DeviceName.clear();
        other->Device = nullptr;
        other->KeyCode = -1;
        other->ButtonIndex = -1;
        other->MouseEvent = MouseNone;
        break;
    }

    edited->DeviceName = candidate.Device->Name;
    edited->Device = candidate.Device;
    edited->KeyCode = candidate.KeyCode;
    edited->MouseEvent = candidate.MouseEvent;
    edited->Direction = candidate.Direction;
    edited->ButtonIndex = candidate.ButtonIndex;
    macros_.Changed();
    editor_.ShowMacro();
}

void TTriggerScan::WmFindMacroMessage(std::uintptr_t wparam) {
    const TInputEvent& scanned = input_.ScannedEvent();
    const bool gameButton = scanned.Msg == msg::JoyButtonDown;
    const THIDKeyboard* gameDevice = gameButton ? ScannedGameDevice() : nullptr;
    auto& list = view_.Get<ui::TListBox>("MacrosLB");
    list.SetFocus();
    for (int i = 0; i < list.Items().Count(); ++i) {
        const TKeyboardMacro* m = list.Items().Object<TKeyboardMacro>(i);
        if (!m)
            continue;
        const bool found = gameButton ? gameDevice && m->Device == gameDevice &&
                                            m->ButtonIndex == static_cast<std::int32_t>(wparam) &&
                                            m->Direction == (scanned.Down == 1 ? 0 : 1)
                                      : EventMatchesMacro(scanned, *m);
        if (!found)
            continue;
        list.SetItemIndex(i);
        editor_.ShowMacro();
        return;
    }
}

} // namespace km
