/*
 * Edits macro records in place from the Macros page. Bind hooks each control to a handler that
 * writes its value straight into the selected macro, and ShowMacro copies a macro back into the
 * controls. The filling_ flag, read through Edited, makes every handler a no-op while controls are
 * being set, so filling never writes back. Handlers for what the input side reads (name, action,
 * layer, programs, layer command) call macros_.Changed. Free helpers build the trigger text, the
 * sorted layer names, an extended program list and a quoted program path.
 */
#include "ui/pages/MacroEditorPage.h"

#include <algorithm>
#include <map>

#include "base/StringUtils.h"
#include "base/Texts.h"
#include "input/InputDispatcher.h"
#include "model/Macro.h"
#include "model/MacroScope.h"
#include "platform/Platform.h"
#include "ui/toolkit/Toolkit.h"

namespace km {

namespace {

// The radio buttons of the predefined actions and the action each one stands for. Action 3 (script)
// has none: the Scripted tab chooses it.
struct ActionRadio {
    const char* Name;
    std::uint8_t Action;
};
// Bind, ShowMacro, Clear and KeyboardRBClick all loop over this table, so each radio listed gets
// the shared click handler and is checked from the macro's action.
constexpr ActionRadio ActionRadios[] = {
    {"KeyboardRB", ActionSEQ},     {"SimConnectRB", ActionSIMC},   {"SysCommandRB", ActionCMD},
    {"SendToBufferRB", ActionBUF}, {"ChangeLayerRB", ActionLAYER},
};

// PageControl2Change compares the active page's name against this to tell the script tab apart.
constexpr const char* ScriptedPage = "ScriptedActionTS";

// Enabled with a selected macro (the SimConnect controls also need the library).
constexpr const char* EditorControls[] = {
    "NameEdit",     "SetButton",    "KeyboardRB",     "SequenceEdit",  "SCTextChB",
    "SCParamsEdit", "SysCommandRB", "SendToBufferRB", "CommandEdit",   "FileOpenButton",
    "LayerCB",      "ProgramsEdit", "ProgramsButton", "ChangeLayerRB", "LayerCommandEdit"};

// The item of a simulator event name, found without regard to case: a configuration written by hand
// may hold "gear_toggle", which the macro sends as it stands, and the list shows it as GEAR_TOGGLE.
int EventItemIndex(const ui::TStrings& items, const std::string& name) {
    // An empty name matches no item, so ShowMacro falls back to the first event.
    if (name.empty())
        return -1;
    for (int i = 0; i < items.Count(); ++i)
        if (SameText(items[i], name))
            return i;
    return -1;
}

} // namespace

std::string TriggerText(const TKeyboardMacro& m, const TTexts& texts, Platform& ports) {
    // Direction 1 reads as up; any other value reads as down.
    const std::string& direction = m.Direction == 1 ? texts["Up"] : texts["Down"];
    // A key code of zero or more wins over every mouse and button field: KeyCode 65 gives "65  ("
    // plus the translated characters plus ")", and a key that cannot be translated leaves empty
    // parentheses.
    if (m.KeyCode >= 0)
        return std::to_string(m.KeyCode) + "  (" +
               TranslateKey(ports.Keyboard, ports.CodePage, static_cast<std::uint16_t>(m.KeyCode))
                   .value_or("") +
               ")";
    switch (m.MouseEvent) {
    case MouseWheel:
        return m.Direction == 1 ? texts["WheelUp"] : texts["WheelDown"];
    case MouseLeft:
        return texts["LeftButton"] + " " + direction;
    case MouseMiddle:
        return texts["MiddleButton"] + " " + direction;
    case MouseRight:
        return texts["RightButton"] + " " + direction;
    default:
        break;
    }
    // Buttons are stored from zero and shown from one, so ButtonIndex 2 shows as button 3.
    if (m.ButtonIndex >= 0)
        return texts["Button"] + " " + std::to_string(m.ButtonIndex + 1) + " " + direction;
    // No key, mouse event or button gives an empty trigger text.
    return {};
}

std::vector<std::string> LayerNamesInUse(const TMacroList& macros) {
    // By lower-case name, the first spelling met kept: layer names compare without regard to case.
    std::map<std::string, std::string> names;
    // For example, layers "Flaps" then "FLAPS" leave one entry, "flaps" mapped to "Flaps".
    for (const auto& m : macros.Items) {
        if (!m->Scope.Layer().empty())
            names.emplace(m->Scope.LayerKey(), m->Scope.Layer());
        // Only change-layer macros add the layer their command names; a command stored on another
        // action is ignored.
        if (m->Action == ActionLAYER)
            if (const auto& command = m->Scope.LayerCommand(); command && !command->Layer.empty())
                names.emplace(LowerCase(command->Layer), command->Layer);
    }
    // Sorting on the upper-case form, with the spelling as tie-break, orders the names without
    // regard to case: "beta" comes after "Alpha".
    std::vector<std::pair<std::string, std::string>> byUpper;
    for (auto& [key, name] : names)
        byUpper.emplace_back(UpperCase(name), std::move(name));
    std::sort(byUpper.begin(), byUpper.end());
    std::vector<std::string> sorted;
    for (auto& entry : byUpper)
        sorted.push_back(std::move(entry.second));
    return sorted;
}

std::string AddProgram(const std::string& list, const std::string& program) {
    TMacroScope scope;
    scope.SetPrograms(list);
    // With an empty program list the program is always appended, whatever AppliesIn answers.
    if (scope.AppliesIn(program) && !scope.Programs().empty())
        return list;
    // Example: "a.exe; " trims to "a.exe", gets a ';' and becomes "a.exe;b.exe"; an empty list
    // gives just "b.exe".
    std::string out = Trim(list);
    if (!out.empty() && out.back() != ';')
        out += ';';
    return out + program;
}

std::string QuotedProgram(const std::string& fileName) {
    const std::string trimmed = Trim(fileName);
    // Returned untouched when blank, free of spaces or already starting with a quote; otherwise
    // the trimmed path is wrapped, so C:\Program Files\x.exe becomes "C:\Program Files\x.exe".
    if (trimmed.empty() || trimmed.find(' ') == std::string::npos || trimmed.front() == '"')
        return fileName;
    return "\"" + trimmed + "\"";
}

TMacroEditorPage::TMacroEditorPage(ui::TForm& view, TMacroList& macros, TInputDispatcher& input,
                                   const TTexts& texts, Platform& ports, ICompileStateView& compileState)
    : view_(view), macros_(macros), input_(input), texts_(texts), ports_(ports), compileState_(compileState) {
}

void TMacroEditorPage::Bind() {
    auto& list = view_.Get<ui::TListBox>("MacrosLB");
    list.OnClick = [this] { MacrosLBClick(); };
    view_.Get<ui::TEdit>("NameEdit").OnChange = [this] { NameEditChange(); };
    // Every action radio shares one handler, which works out the chosen action from whichever
    // radio is checked.
    for (const auto& radio : ActionRadios)
        view_.Get<ui::TRadioButton>(radio.Name).OnClick = [this] { KeyboardRBClick(); };
    view_.Get<ui::TPageControl>("PageControl2").OnChange = [this] { PageControl2Change(); };
    view_.Get<ui::TEdit>("SequenceEdit").OnChange = [this] { SequenceEditChange(); };
    view_.Get<ui::TComboBox>("SimconnectCB").OnChange = [this] { SimconnectCBChange(); };
    view_.Get<ui::TCheckBox>("SCTextChB").OnClick = [this] { SCTextChBClick(); };
    view_.Get<ui::TEdit>("SCParamsEdit").OnChange = [this] { SCParamsEditChange(); };
    view_.Get<ui::TEdit>("CommandEdit").OnChange = [this] { CommandEditChange(); };
    view_.Get<ui::TButton>("FileOpenButton").OnClick = [this] { FileOpenButtonClick(); };
    view_.Get<ui::TComboBox>("LayerCB").OnChange = [this] { LayerCBChange(); };
    view_.Get<ui::TEdit>("ProgramsEdit").OnChange = [this] { ProgramsEditChange(); };
    view_.Get<ui::TButton>("ProgramsButton").OnClick = [this] { ProgramsButtonClick(); };
    view_.Get<ui::TEdit>("LayerCommandEdit").OnChange = [this] { LayerCommandEditChange(); };
    view_.Get<ui::TAction>("NewMacroAction").OnExecute = [this] { NewMacroActionExecute(); };
    view_.Get<ui::TAction>("DeleteMacroAction").OnExecute = [this] { DeleteMacroActionExecute(); };
}

TKeyboardMacro* TMacroEditorPage::SelectedMacro() const {
    const auto& list = view_.Get<ui::TListBox>("MacrosLB");
    const int index = list.ItemIndex();
    // Each entry carries its macro pointer as its object, so the selected index maps straight to
    // the record.
    return index >= 0 ? list.Items().Object<TKeyboardMacro>(index) : nullptr;
}

void TMacroEditorPage::Select(const TKeyboardMacro* macro) {
    auto& list = view_.Get<ui::TListBox>("MacrosLB");
    list.SetItemIndex(macro ? list.Items().IndexOfObject(macro) : -1);
}

void TMacroEditorPage::AddEntry(TKeyboardMacro& macro) {
    // An unnamed macro is listed as NoName; NameEditChange keeps the entry text in step
    // afterwards.
    view_.Get<ui::TListBox>("MacrosLB").Items().Add(macro.Name.empty() ? NoName : macro.Name, &macro);
}

void TMacroEditorPage::MacrosLBClick() {
    // The macro left behind kept its last valid command: say so once, now that the refused text goes.
    if (!refusedCommand_.empty())
        ports_.Dialogs.ShowMessage(refusedCommand_, MessageCaption);
    // ShowMacro clears refusedCommand_, which is why the message has to come first.
    ShowMacro();
}

void TMacroEditorPage::ShowMacro() {
    refusedCommand_.clear();
    TKeyboardMacro* m = SelectedMacro();
    const bool selected = m != nullptr;
    // Filling the controls from the record must not write anything back into it.
    filling_ = true;
    // The guard clears filling_ on every way out of this method, an exception thrown while filling
    // included.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{filling_};

    for (const char* name : EditorControls)
        view_.Get<ui::TControl>(name).SetEnabled(selected);
    view_.Get<ui::TAction>("DeleteMacroAction").SetEnabled(selected);
    // An unset SimulatorAvailable callback counts as unavailable.
    const bool simulator = selected && SimulatorAvailable && SimulatorAvailable();
    view_.Get<ui::TControl>("SimConnectRB").SetEnabled(simulator);
    view_.Get<ui::TControl>("SimconnectCB").SetEnabled(simulator);
    for (const char* name : {"Label18", "MacroOkImage", "MacroErrImage"})
        view_.Get<ui::TControl>(name).SetVisible(selected);

    if (!selected) {
        Clear();
    } else {
        auto& name = view_.Get<ui::TEdit>("NameEdit");
        name.SetText(m->Name);
        // A macro with no linked device shows its name in red.
        name.SetFontColor(m->Device ? ui::clDefault : ui::clRed);
        for (const auto& radio : ActionRadios)
            view_.Get<ui::TRadioButton>(radio.Name).SetChecked(m->Action == radio.Action);
        // Send-to-buffer is offered only when the trigger is a key, that is KeyCode 0 or more.
        view_.Get<ui::TControl>("SendToBufferRB").SetEnabled(m->KeyCode >= 0);
        view_.Get<ui::TRichEdit>("MacroScriptRichEdit").SetText(m->ScriptSource);
        // The Scripted tab is page 1 and any other action shows page 0; a change event this may
        // raise finds Edited null, so the action is not touched.
        view_.Get<ui::TPageControl>("PageControl2").SetActivePageIndex(m->Action == ActionSCR ? 1 : 0);
        view_.Get<ui::TEdit>("SequenceEdit").SetText(m->Sequence);
        auto& events = view_.Get<ui::TComboBox>("SimconnectCB");
        const int eventIndex = EventItemIndex(events.Items(), m->SCEvent);
        // An unknown or empty event name shows the first event, or none when the list is empty;
        // SCEvent itself stays as stored because filling_ blocks SimconnectCBChange.
        events.SetItemIndex(eventIndex >= 0 ? eventIndex : (events.Items().Count() > 0 ? 0 : -1));
        view_.Get<ui::TEdit>("EditKeyboardName").SetText(m->DeviceName);
        view_.Get<ui::TEdit>("CommandEdit").SetText(m->Command);
        ShowTrigger(*m);
        view_.Get<ui::TCheckBox>("SCTextChB").SetChecked(m->SCText);
        view_.Get<ui::TEdit>("SCParamsEdit").SetText(m->SCParams);
        view_.Get<ui::TLabel>("SCParCounLabel").SetCaption(std::to_string(m->ParamCount()));
        auto& layers = view_.Get<ui::TComboBox>("LayerCB");
        layers.Items().Clear();
        // The layer choices are rebuilt on each show, so layers set on other macros appear here.
        for (const auto& name : LayerNamesInUse(macros_))
            layers.Items().Add(name);
        layers.SetText(m->Scope.LayerText());
        view_.Get<ui::TEdit>("ProgramsEdit").SetText(m->Scope.ProgramsText());
        view_.Get<ui::TEdit>("LayerCommandEdit").SetText(m->Scope.LayerCommandText());
        // An empty problem restores the normal colour and clears the hint, in step with
        // refusedCommand_ cleared above.
        ShowLayerCommandState(std::string());
    }
    // The images made visible above: the script workflow shows which one applies.
    compileState_.ShowCompileState(m);
}

void TMacroEditorPage::ShowTrigger(const TKeyboardMacro& m) {
    view_.Get<ui::TEdit>("EditScanCode").SetText(TriggerText(m, texts_, ports_));
}

void TMacroEditorPage::Clear() {
    for (const char* edit : {"NameEdit", "SequenceEdit", "EditKeyboardName", "EditScanCode", "SCParamsEdit",
                             "CommandEdit", "ProgramsEdit", "LayerCommandEdit"})
        view_.Get<ui::TEdit>(edit).SetText("");
    view_.Get<ui::TComboBox>("LayerCB").SetText("");
    ShowLayerCommandState(std::string());
    view_.Get<ui::TEdit>("NameEdit").SetFontColor(ui::clDefault);
    auto& events = view_.Get<ui::TComboBox>("SimconnectCB");
    // With no macro selected the event list still shows its first entry, as ShowMacro does for an
    // unknown event.
    events.SetItemIndex(events.Items().Count() > 0 ? 0 : -1);
    for (const auto& radio : ActionRadios)
        view_.Get<ui::TRadioButton>(radio.Name).SetChecked(false);
    view_.Get<ui::TCheckBox>("SCTextChB").SetChecked(false);
    view_.Get<ui::TRichEdit>("MacroScriptRichEdit").SetText("");
    view_.Get<ui::TLabel>("SCParCounLabel").SetCaption("0");
    view_.Get<ui::TPageControl>("PageControl2").SetActivePageIndex(0);
}

void TMacroEditorPage::NameEditChange() {
    TKeyboardMacro* m = Edited();
    if (!m)
        return;
    m->Name = view_.Get<ui::TEdit>("NameEdit").Text();
    macros_.Changed(); // the input thread logs a firing by the name it holds
    auto& list = view_.Get<ui::TListBox>("MacrosLB");
    const int index = list.Items().IndexOfObject(m);
    // Only the entry text changes; when the macro is not listed the list stays as it is.
    if (index >= 0)
        list.Items().Set(index, m->Name.empty() ? NoName : m->Name);
}

void TMacroEditorPage::KeyboardRBClick() {
    TKeyboardMacro* m = Edited();
    if (!m)
        return;
    // The first checked radio decides; with none checked the macro keeps its action.
    for (const auto& radio : ActionRadios)
        if (view_.Get<ui::TRadioButton>(radio.Name).Checked()) {
            // The check runs only when switching into the change-layer action, not when a macro
            // that has it is clicked again.
            if (radio.Action == ActionLAYER && m->Action != ActionLAYER) {
                // A change layer macro needs its command first: one without would do nothing.
                TKeyboardMacro asLayer;
                // A throwaway record with the new action and m's direction and mouse event lets
                // the check see the action about to be set, leaving m unchanged if it fails.
                asLayer.Action = ActionLAYER;
                asLayer.Direction = m->Direction;
                asLayer.MouseEvent = m->MouseEvent;
                const std::string problem = LayerCommandProblem(asLayer, m->Scope.LayerCommandText());
                if (!problem.empty()) {
                    ports_.Dialogs.ShowMessage(problem, MessageCaption);
                    ShowMacro(); // the radio buttons show the action the macro kept
                    return;
                }
            }
            m->Action = radio.Action;
            macros_.Changed(); // whether the key changes a layer is the question path's to know
            return;
        }
}

void TMacroEditorPage::PageControl2Change() {
    TKeyboardMacro* m = Edited();
    // Only a switch onto the script tab sets an action; going back to the first tab keeps the
    // script action until a radio is clicked.
    auto* page = view_.Get<ui::TPageControl>("PageControl2").ActivePage();
    if (!m || !page || page->Name() != ScriptedPage)
        return;
    m->Action = ActionSCR;
    macros_.Changed();
    // No radio button stands for the script action: leaving one checked would show a choice that is
    // no longer the macro's, and clicking it again would change nothing.
    filling_ = true;
    // filling_ is raised around the unchecking so that any click event it raises finds no edited
    // macro.
    for (const auto& radio : ActionRadios)
        view_.Get<ui::TRadioButton>(radio.Name).SetChecked(false);
    filling_ = false;
}

void TMacroEditorPage::SequenceEditChange() {
    if (TKeyboardMacro* m = Edited())
        m->Sequence = view_.Get<ui::TEdit>("SequenceEdit").Text();
}

void TMacroEditorPage::SimconnectCBChange() {
    if (TKeyboardMacro* m = Edited())
        m->SCEvent = view_.Get<ui::TComboBox>("SimconnectCB").Text();
}

void TMacroEditorPage::SCTextChBClick() {
    if (TKeyboardMacro* m = Edited())
        m->SCText = view_.Get<ui::TCheckBox>("SCTextChB").Checked();
}

void TMacroEditorPage::SCParamsEditChange() {
    TKeyboardMacro* m = Edited();
    if (!m)
        return;
    // SetParams takes the new text, and the label shows the count the macro reports rather than
    // one counted here.
    m->SetParams(view_.Get<ui::TEdit>("SCParamsEdit").Text());
    view_.Get<ui::TLabel>("SCParCounLabel").SetCaption(std::to_string(m->ParamCount()));
}

void TMacroEditorPage::CommandEditChange() {
    if (TKeyboardMacro* m = Edited())
        m->Command = view_.Get<ui::TEdit>("CommandEdit").Text();
}

void TMacroEditorPage::LayerCBChange() {
    if (TKeyboardMacro* m = Edited()) {
        m->Scope.SetLayer(view_.Get<ui::TComboBox>("LayerCB").Text());
        macros_.Changed(); // the probes follow their macros' layers
    }
}

void TMacroEditorPage::ProgramsEditChange() {
    if (TKeyboardMacro* m = Edited()) {
        m->Scope.SetPrograms(view_.Get<ui::TEdit>("ProgramsEdit").Text());
        macros_.Changed();
    }
}

void TMacroEditorPage::ProgramsButtonClick() {
    // With no PickProgram callback the button does nothing.
    if (!Edited() || !PickProgram)
        return;
    const auto picked = PickProgram(ports_.Desktop.RunningPrograms());
    // A cancelled pick or a blank name adds nothing.
    if (!picked || Trim(*picked).empty())
        return;
    auto& edit = view_.Get<ui::TEdit>("ProgramsEdit");
    // Only the edit's text is set; the change handler this raises stores the list in the macro's
    // scope.
    edit.SetText(AddProgram(edit.Text(), Trim(*picked)));
}

void TMacroEditorPage::LayerCommandEditChange() {
    TKeyboardMacro* m = Edited();
    if (!m)
        return;
    // A command that could not work is refused: the macro keeps its last valid one, and the text
    // stays red, with the reason as its hint, until it is put right.
    const std::string text = view_.Get<ui::TEdit>("LayerCommandEdit").Text();
    // The problem text doubles as the refused state: empty means accepted.
    refusedCommand_ = LayerCommandProblem(*m, text);
    if (refusedCommand_.empty()) {
        m->Scope.SetLayerCommand(text);
        macros_.Changed(); // the question path carries the command out
    }
    ShowLayerCommandState(refusedCommand_);
}

std::string TMacroEditorPage::LayerCommandProblem(const TKeyboardMacro& m, const std::string& text) const {
    // Invalid names the trimmed text in its message, HoldWithoutRelease has a fixed message, and
    // None gives the empty string that callers take as accepted.
    switch (CheckLayerCommand(m, text)) {
    case LayerCommandFault::Invalid:
        return FormatLenient(texts_["LayerCommandInvalidS"], {Trim(text)});
    case LayerCommandFault::HoldWithoutRelease:
        return texts_["LayerHoldNeedsPress"];
    case LayerCommandFault::None:
        break;
    }
    return {};
}

void TMacroEditorPage::ShowLayerCommandState(const std::string& problem) {
    auto& edit = view_.Get<ui::TEdit>("LayerCommandEdit");
    edit.SetFontColor(problem.empty() ? ui::clDefault : ui::clRed);
    edit.SetHint(problem);
}

void TMacroEditorPage::FileOpenButtonClick() {
    if (!Edited())
        return;
    // A cancelled dialog leaves the command exactly as it was (quotes included or not).
    const auto picked = ports_.Dialogs.OpenFileName(CommandFilter, "exe");
    if (!picked)
        return;
    // As with the programs button, only the edit is set, and its change handler writes the command
    // into the macro.
    view_.Get<ui::TEdit>("CommandEdit").SetText(QuotedProgram(*picked));
}

void TMacroEditorPage::NewMacroActionExecute() {
    auto macro = std::make_unique<TKeyboardMacro>();
    macro->Name = NewMacroName;
    macro->ScriptControl = ScriptControl;
    TKeyboardMacro* added = macros_.Add(std::move(macro)); // raises the list's change notice
    // The list entry only points at the record that the macro list stores, so it is added after
    // Add returns that record.
    AddEntry(*added);
    // Select runs no handler, so ShowMacro is called directly.
    Select(added);
    ShowMacro();
    auto& name = view_.Get<ui::TEdit>("NameEdit");
    // Focus with the whole default name selected lets the user type over it at once.
    name.SetFocus();
    name.SelectAll();
}

void TMacroEditorPage::DeleteMacroActionExecute() {
    TKeyboardMacro* m = SelectedMacro();
    if (!m)
        return;
    // While an action runs, the record may be the one running: it goes when the run has returned.
    macros_.WhenIdle([this, m] {
        auto& list = view_.Get<ui::TListBox>("MacrosLB");
        // The entry is looked up by pointer when the task runs, not by the index at the time of
        // the click.
        const int index = list.Items().IndexOfObject(m);
        if (index >= 0)
            list.Items().Delete(index);
        // With the selection cleared first, the ShowMacro after Remove finds no macro and empties
        // the editor instead of reading the removed record.
        list.SetItemIndex(-1);
        macros_.Remove(m); // raises the list's change notice
        ShowMacro();
    });
}

} // namespace km
