#pragma once
// The Macros page: the macro list and the editor of the selected macro. Every edit is written straight
// into the macro record; there is no apply step.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/toolkit/Form.h"

namespace km {

struct Platform;
class TInputDispatcher;
class TKeyboardMacro;
class TMacroList;
class IScriptControl;
class TTexts;

// The compile state that the editor shows with the selected macro (its script, and the routines on
// the Script page); the script workflow owns both.
class ICompileStateView {
public:
    virtual ~ICompileStateView() = default;
    // `selected` is null when no macro is selected.
    virtual void ShowCompileState(TKeyboardMacro* selected) = 0;
};

class TMacroEditorPage {
public:
    static constexpr const char* NoName = "(no name)";
    static constexpr const char* NewMacroName = "New Macro";
    static constexpr const char* CommandFilter = "Applications|*.exe|All files|*.*";

    TMacroEditorPage(ui::TForm& view, TMacroList& macros, TInputDispatcher& input, const TTexts& texts,
                     Platform& ports, ICompileStateView& compileState);
    TMacroEditorPage(const TMacroEditorPage&) = delete;
    TMacroEditorPage& operator=(const TMacroEditorPage&) = delete;

    // Whether the simulator link can be used (its controls are enabled only then).
    std::function<bool()> SimulatorAvailable;
    // The running script control that new macros get.
    IScriptControl* ScriptControl = nullptr;
    // Offers the running programs' executable names; the one picked, or nothing when cancelled.
    std::function<std::optional<std::string>(const std::vector<std::string>& programs)> PickProgram;

    // Sets the handlers of the page's controls.
    void Bind();

    // The record of the selected MacrosLB entry; null when nothing is selected.
    TKeyboardMacro* SelectedMacro() const;
    // Selects the entry of `macro` (null: none) without running any handler.
    void Select(const TKeyboardMacro* macro);
    // Appends an entry for a macro that the list already holds.
    void AddEntry(TKeyboardMacro& macro);
    // Refreshes the whole editor from the selected macro. Filling the controls runs none of their edit
    // handlers: setting the parameter text would otherwise restart the macro's parameter rotation.
    void ShowMacro();

    // The caption of the editor's message boxes.
    std::string MessageCaption = "Keymesh";

    void MacrosLBClick();
    void NameEditChange();
    void KeyboardRBClick();
    void PageControl2Change();
    void SequenceEditChange();
    void SimconnectCBChange();
    void SCTextChBClick();
    void SCParamsEditChange();
    void CommandEditChange();
    void FileOpenButtonClick();
    void LayerCBChange();
    void ProgramsEditChange();
    void ProgramsButtonClick();
    void LayerCommandEditChange();
    void NewMacroActionExecute();
    void DeleteMacroActionExecute();

private:
    // The selected macro, unless the editor is being filled from it.
    TKeyboardMacro* Edited() const { return filling_ ? nullptr : SelectedMacro(); }
    void ShowTrigger(const TKeyboardMacro& m);
    // Why `text` cannot be the layer command of `m`, as the user reads it; empty when it can.
    std::string LayerCommandProblem(const TKeyboardMacro& m, const std::string& text) const;
    void ShowLayerCommandState(const std::string& problem);
    // The reason the command typed last was not taken, until it is put right or another macro shown.
    std::string refusedCommand_;
    void Clear();

    ui::TForm& view_;
    TMacroList& macros_;
    TInputDispatcher& input_;
    const TTexts& texts_;
    Platform& ports_;
    ICompileStateView& compileState_;
    bool filling_ = false;
};

// The trigger as the editor shows it: "65  (a)", "Button 3 down", "Left button up", "Wheel down", ...
// The key's characters come from the current keyboard state; none when it cannot be read.
std::string TriggerText(const TKeyboardMacro& m, const TTexts& texts, Platform& ports);

// The layer names that macros belong to or that layer commands name, each once, sorted.
std::vector<std::string> LayerNamesInUse(const TMacroList& macros);
// The program list with `program` added at its end, unless the list names it already.
std::string AddProgram(const std::string& list, const std::string& program);

// The command for a program chosen in the file dialog: a path with a blank is put in double quotes,
// so that the whole path is the program and the user can add parameters after the closing quote.
std::string QuotedProgram(const std::string& fileName);

} // namespace km
