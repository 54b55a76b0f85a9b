// The main window's part of the SimConnect link: the event list of the macro editor, the "SimConnect"
// action and the link's state in status panels 0 and 2.
#include <vector>

#include "app/MainWindow.h"
#include "app/Services.h"
#include "sim/SimConnectLink.h"
#include "ui/toolkit/Toolkit.h"

namespace km {

void TKeymeshForm::FillSimEventList() {
    // The empty first item means "no event chosen"; the list keeps its items sorted.
    auto& items = view_.Get<ui::TComboBox>("SimconnectCB").Items();
    items.Clear();
    items.Add("");
    std::vector<std::string> names;
    TFSXcontrol::FillEventNames(names);
    for (const auto& name : names)
        items.Add(name);
}

void TKeymeshForm::InitSimConnect() {
    TFSXcontrol& link = *GlobalsObject->FSX;
    link.OnQuit = [this](TFSXcontrol&) { FSXQuit(); };
    link.Init();
    ShowSimConnectStatus();
    if (link.Available())
        StartEventExecute();
    else
        view_.Get<ui::TAction>("StartEvent").SetEnabled(false); // for the rest of the run
}

void TKeymeshForm::StartEventExecute() {
    TFSXcontrol& link = *GlobalsObject->FSX;
    link.Connect(handle_);
    if (link.Connected()) {
        view_.Get<ui::TStatusBar>("StatusBar").SetPanelText(0, Texts["SCConnected"]);
        view_.Get<ui::TAction>("StartEvent").SetEnabled(false);
    }
}

void TKeymeshForm::FSXQuit() {
    view_.Get<ui::TStatusBar>("StatusBar").SetPanelText(0, Texts["FSXQuit"]);
    view_.Get<ui::TAction>("StartEvent").SetEnabled(true);
}

void TKeymeshForm::ShowSimConnectStatus() {
    const TFSXcontrol& link = *GlobalsObject->FSX;
    auto& status = view_.Get<ui::TStatusBar>("StatusBar");
    if (link.Available())
        status.SetPanelText(0, Texts[link.Connected() ? "SCConnected" : "SCNotConnected"]);
    else
        status.SetPanelText(0, Texts["SCNA"]);
    status.SetPanelText(2, Texts[link.Available() ? "SCLoaded" : "SCNotFound"]);
}

} // namespace km
