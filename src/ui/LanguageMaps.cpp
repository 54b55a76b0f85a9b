/*
 * Keeps fixed tables that link a form's component names, or the form's own name, to caption keys,
 * returns each table as a span over its static array, and collects every key a language file may
 * hold. The language file is read elsewhere; these tables only decide which control each key
 * relabels.
 */
#include "ui/LanguageMaps.h"

#include <algorithm>

#include "base/LocalizedMessageDlg.h"
#include "base/Texts.h"

namespace km::ui {

namespace {

// Component names and keys as the language files have always used them (ButtonTriger included).
constexpr TMapEntry kMainWindow[] = {
    {"SetButton", "SetB"},
    {"TabSheet1", "Devices"},
    {"TabSheet2", "Macros"},
    {"GroupBox1", "TestArea"},
    {"Label1", "Device"},
    {"Label2", "Event"},
    {"GroupBox2", "EditMacro"},
    {"Label3", "Name"},
    {"Label4", "Trigger"},
    {"ActionGB", "Action"},
    {"Label13", "Params"},
    {"KeyboardRB", "KeySeq"},
    {"SimConnectRB", "Simconnect"},
    {"SCTextChB", "TextInfo"},
    {"SysCommandRB", "RunApp"},
    {"TabSheet4", "About"},
    {"Label7", "WhatIsIt"},
    {"Label8", "Author"},
    {"Label10", "AuthorName"},
    {"Label9", "Web"},
    {"Label12", "Version"},
    {"Label14", "Donate"},
    {"Label15", "Language"},
    {"TabSheet5", "Help"},
    {"SplashPanel", "PressKey"},
    {"NewMacroAction", "New"},
    {"DeleteMacroAction", "Delete"},
    {"FileExit", "Exit"},
    {"StartEvent", "SimConnectButton"},
    {"MinimizeToTrayCB", "MinimizeToTray"},
    {"StartMinimizedCB", "StartMinimized"},
    {"StartWithWindowsCB", "StartWithWindows"},
    {"TabSheet3", "Script"},
    {"Label16", "ScriptLanguage"},
    {"LoadRoutinesButton", "LoadRoutines"},
    {"ScriptTestGroupBox", "ScriptTest"},
    {"RoutinesGroupBox", "ScriptRoutines"},
    {"ScriptTestButton", "DoTest"},
    {"TestMacroScriptB", "TestMacroScript"},
    {"ScriptedActionTS", "Scripted"},
    {"PredefinedActionTS", "Predefined"},
    {"CheckMacroScriptB", "CheckMacroScript"},
    {"TSMouseCoordinates", "MouseCoordinates"},
    {"TSWindowTitles", "WindowTitles"},
    {"TSGameAxis", "GameAxis"},
    {"TSErrorLog", "ErrorLog"},
    {"SettingsTabSheet", "Settings"},
    {"GeneralGroupBox", "General"},
    {"ScriptToolsTabSheet", "ScriptTools"},
    {"Label21", "ScriptTimeout"},
    {"AllowScriptGUICheckBox", "AllowScriptGUI"},
    {"CompileAllAction", "CompileAll"},
    {"GroupBox5", "ScriptSettings"},
    {"Label5", "ProcBegin"},
    {"Label22", "ProcEnd"},
    {"SendToBufferRB", "SendToBuffer"},
    {"Label23", "BufferResetTimeout"},
    {"ShowBufferChkB", "ShowBufferContent"},
    {"FindAction", "Find"},
    {"ExperimentalGroupBox", "Experimental"},
    {"XPLDuringCompilationCB", "XPlaneDuringCompilation"},
    {"Panel3", "SupportKeymesh"},
    {"ProgramLabel", "Program"},
    {"LayerLabel", "Layer"},
    {"ProgramsLabel", "OnlyInPrograms"},
    {"ChangeLayerRB", "ChangeLayer"},
};

// Several radio buttons share the keys Down and Up, so one value relabels all of them; the
// MouseFormName entry sets the dialog's own caption.
constexpr TMapEntry kMouseDialog[] = {
    {"Label1", "Mouse"},
    {"GroupBox1", "MouseEvent"},
    {MouseFormName, "MouseTrigger"},
    {"Label2", "Wheel"},
    {"Label3", "LeftButton"},
    {"Label4", "MiddleButton"},
    {"Label5", "RightButton"},
    {"RBWheelUp", "TriggerWheelUp"},
    {"RBWheelDown", "TriggerWheelDown"},
    {"RBLeftDown", "Down"},
    {"RBLeftUp", "Up"},
    {"RBMiddleDown", "Down"},
    {"RBMiddleUp", "Up"},
    {"RBRightDown", "Down"},
    {"RBRightUp", "Up"},
    {"CancelBtn", "Cancel"},
};

constexpr TMapEntry kGameDialog[] = {
    {GameFormName, "ButtonTriger"},
    {"Label1", "GameDevice"},
    {"GroupBox1", "DeviceButtons"},
    {"CancelBtn", "Cancel"},
};

constexpr TMapEntry kProgramPickDialog[] = {
    {ProgramPickFormName, "RunningPrograms"},
    {"CancelBtn", "Cancel"},
};

} // namespace

// The static array converts to a span over storage that lasts for the whole program, so the span
// stays valid after return.
TComponentMap ProgramPickDialogMap() {
    return kProgramPickDialog;
}

TComponentMap MainWindowMap() {
    return kMainWindow;
}

TComponentMap MouseDialogMap() {
    return kMouseDialog;
}

TComponentMap GameDialogMap() {
    return kGameDialog;
}

// Deduplicates with a linear search and keeps each key at its first position; for example Cancel,
// found in three maps, appears once, where the mouse map first adds it, unless the text table
// already holds it.
std::vector<std::string> LanguageFileKeys() {
    std::vector<std::string> keys;
    auto add = [&keys](const std::string& key) {
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            keys.push_back(key);
    };
    // A local table with only its defaults loaded supplies the text keys; its texts are never
    // read.
    TTexts texts;
    texts.LoadDefaults();
    for (const auto& entry : texts.Entries())
        add(entry.first);
    // Walks all four maps, with the program-pick map last, after the text keys.
    for (TComponentMap map : {MainWindowMap(), MouseDialogMap(), GameDialogMap(), ProgramPickDialogMap()})
        for (const auto& entry : map)
            add(entry.Key);
    // Message dialog keys come last, so a key already present keeps its earlier place.
    for (const auto& key : MessageDialogExtraKeys())
        add(key);
    return keys;
}

} // namespace km::ui
