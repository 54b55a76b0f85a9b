#pragma once
// A main window over the fakes, put together as the program puts it together: the layout built, its
// timers on the fake clock, the form made and started once its window exists. A test file sets up what
// is its own (devices, files, hooks into the form) before Create, and plays the message loop with Pump.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "fakes/FakeModalHost.h"
#include "fakes/FakePlatform.h"
#include "fakes/RawInputSamples.h"
#include "ui/MainWindowLayout.h"
#include "ui/pages/MacroEditorPage.h"
#include "ui/toolkit/Toolkit.h"

namespace km {

// The fake file system's program folder, where keymesh.xml lives.
inline const std::string ProgramFolder = fakes::FakeFileSystem().Folder;
inline const std::string ConfigPath = ProgramFolder + "keymesh.xml";

using fakes::KeyData;
using fakes::MouseData;

struct MainWindowHarness {
    // The handle of the form's window.
    static constexpr WindowHandle Window = 0x500;

    MainWindowHarness() {
        ui::BuildMainForm(view);
        view.AttachTimers(&p.Timers);
    }

    // Makes the form with these command-line parameters and runs its start-up. `modalHost` shows the
    // trigger dialogs (`&modal` for a test that plays them); without one every dialog is cancelled.
    void Create(std::vector<std::string> params = {}, ui::IModalHost* modalHost = nullptr) {
        Make(std::move(params), modalHost);
        Start();
    }
    // The two halves of Create, for a test that wires something into the form before its start-up.
    TKeymeshForm& Make(std::vector<std::string> params = {}, ui::IModalHost* modalHost = nullptr) {
        form = std::make_unique<TKeymeshForm>(p.Ports, p.InputThread, view, std::move(params), modalHost);
        return *form;
    }
    void Start() { form->FormCreate(Window); }

    template <class T>
    T& Get(const char* name) {
        return view.Get<T>(name);
    }

    // A window message handled now; its result.
    std::intptr_t Send(std::uint32_t msg, std::uintptr_t wparam, std::intptr_t lparam) {
        std::intptr_t result = 0;
        form->HandleMessage(msg, wparam, lparam, result);
        return result;
    }
    // Hands the posted messages to the window in their order, as its message loop does.
    void Pump() {
        WindowMessage m;
        while (p.Queue.TakeNext(m))
            Send(m.Msg, m.WParam, m.LParam);
    }

    // The Macros page: New, the selected macro, selecting one.
    TKeyboardMacro& NewMacro() {
        Get<ui::TAction>("NewMacroAction").Execute();
        return *SelectedMacro();
    }
    TKeyboardMacro* SelectedMacro() { return form->MacroEditor->SelectedMacro(); }
    void SelectMacro(TKeyboardMacro& m) {
        auto& list = Get<ui::TListBox>("MacrosLB");
        list.UserSelect(list.Items().IndexOfObject(&m));
    }

    fakes::FakePlatform p;
    fakes::FakeModalHost modal; // outlives the form, which releases its dialogs at the end
    ui::TForm view{"KeymeshForm", TKeymeshForm::FormClassName};
    std::unique_ptr<TKeymeshForm> form;
};

// The fixture of a test file whose cases each start one main window.
class MainWindowTest : public ::testing::Test, public MainWindowHarness {};

} // namespace km
