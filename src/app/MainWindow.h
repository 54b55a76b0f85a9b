#pragma once
// The main window's logic: start-up and shutdown order, settings, tray behaviour, timers, and the
// main thread's window messages (Raw Input and the hook's questions go to the input thread's window).
// It owns every service; subsystem work lives in collaborators.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Services.h"
#include "base/LocalizedMessageDlg.h"
#include "base/Texts.h"
#include "input/InputDispatcher.h"
#include "model/DeviceList.h"
#include "model/Macro.h"
#include "model/Settings.h"
#include "ui/Localizer.h"
#include "ui/ScriptPage.h"

namespace km {

namespace ui {
class TForm;
class IModalHost;
} // namespace ui
class TKyxBuffer;
class TMacroEditorPage;
class TTriggerScan;
class TDevicesPage;
class TSettingsPage;
class IAutoStart;
class TScriptToolsPage;
class TMouseTriggerForm;
class TProgramPickForm;
class TGameTriggerForm;
class THIDJoystick;
class IAxisScriptRunner;

class TKeymeshForm : private ITestArea {
public:
    static constexpr const char* FormClassName = "TKeymeshForm";
    static constexpr const char* FormCaption = "Keymesh";
    static constexpr const char* ApplicationTitle = "Keymesh for FS";
    static constexpr const char* TrayHint = "Keymesh"; // the layout's, before any layer is shown
    // The status bar panel that shows the keystroke buffer.
    static constexpr int BufferPanel = 4;

    // `inputThread` receives Raw Input and answers the hook; FormDestroy ends it before freeing what it
    // reads. `modal` shows the trigger dialogs; without one every dialog is cancelled at once.
    TKeymeshForm(Platform& ports, IInputThread& inputThread, ui::TForm& view, std::vector<std::string> params,
                 ui::IModalHost* modal = nullptr);
    // Runs FormDestroy unless a session end ran it already.
    ~TKeymeshForm();
    TKeymeshForm(const TKeymeshForm&) = delete;
    TKeymeshForm& operator=(const TKeymeshForm&) = delete;

    // Runs once the real window exists (its handle is the target of Raw Input and hook questions).
    void FormCreate(WindowHandle handle);
    // The window always agrees to close: frees the hook and saves the configuration (once per run).
    bool FormCloseQuery();
    // Frees rows, macros, pending events, probes, and Globals last (which writes the diagnostic log).
    // Runs once; the form's handlers do nothing afterwards.
    void FormDestroy();
    // Windows is ending the session (log-off, shut-down): the process may be ended as soon as this
    // returns, so the whole close runs now (hook, configuration, log) without a question to the user,
    // and the window closes.
    void EndSession();
    // The form's own window messages; false for any other message.
    bool HandleMessage(std::uint32_t msg, std::uintptr_t wparam, std::intptr_t lparam, std::intptr_t& result);

    void AddToErrorLog(const std::string& line);
    void UpdateTrayIcon();
    void ApplicationEvents1Minimize();
    void TrayIcon1DblClick();
    void Timer1Timer();
    void Timer2Timer();
    void BufferChanged(TKyxBuffer& buffer);
    void ShowMacro();
    // Refills the "Window titles" list of the Script tools page: a snapshot taken when it is opened.
    void ListWindowTitles();
    // The "SimConnect" action: connects to the simulator and shows the link's state.
    void StartEventExecute();
    // The link's OnQuit: the simulator went away; the action connects again once it is back.
    void FSXQuit();
    // Status panels 0 and 2 from the link's state (also after a change of language).
    void ShowSimConnectStatus();
    void DebugLog(const std::string& message);
    // Appends a macro to MacrosLB (which owns it) under its name.
    TKeyboardMacro* AddMacro(std::unique_ptr<TKeyboardMacro> macro);

    // Game devices and devices that come and go (MainWindowDevices.cpp).
    // OnNewDevice of the game device manager: the device gets a unique name and a row, which owns it.
    void AddGameDevice(std::unique_ptr<THIDJoystick> joystick);
    void BuildAxisGrid();
    void RefreshAxisGrid();
    // WM_INPUT_DEVICE_CHANGE: a keyboard or mouse arrived (WParam 1) or was removed (2); LParam its handle.
    void InputDeviceChange(std::uintptr_t wparam, std::intptr_t lparam);
    // WM_DEVICECHANGE: the system's devices changed; the game controllers are listed again.
    void GameDeviceChange();

    // Languages (MainWindowLanguage.cpp).
    // Applies a language to the whole user interface: help page, captions of the main window and the
    // trigger dialogs, the text tables, and every text shown from them.
    void ApplyLanguage(const std::string& name);
    // The user chose a language on the Settings page.
    void LangComboBoxChange();
    // A modal message with the title and button captions of the current language; returns the button
    // pressed (Cancel when the dialog was closed without one).
    MessageButton LocalizedMessageDlg(const std::string& message, MessageKind kind,
                                      std::vector<MessageButton> buttons, MessageButton defaultButton);

    // Settings and state.
    std::string IniFileName = "keymesh.ini";
    std::string XmlFileName = "keymesh.xml";
    std::string LanguageName;
    bool MinimizeToTray = false;
    bool StartMinimized = false;
    bool BufferNotification = true;
    TTexts Texts;
    // The message dialog's titles and captions that Texts has no entry for; empty until a language
    // file gives them.
    TTexts DialogTexts = MakeMessageDialogTexts();
    ui::TLocalizer Localizer;
    TDeviceList Devices; // the rows of ListView1
    TMacroList Macros;   // the entries of MacrosLB
    std::unique_ptr<TKyxGlobals> GlobalsObject;
    std::unique_ptr<TInputDispatcher> Input;
    // The trigger dialogs, made at start-up and kept for the whole run.
    std::unique_ptr<TMouseTriggerForm> MouseTriggerForm;
    std::unique_ptr<TGameTriggerForm> GameTriggerForm;
    std::unique_ptr<TProgramPickForm> ProgramPickForm;
    // The pages' logic, made once the services exist (FormCreate).
    std::unique_ptr<TMacroEditorPage> MacroEditor;
    std::unique_ptr<TTriggerScan> Scan;
    std::unique_ptr<TDevicesPage> DevicesPage;
    std::unique_ptr<TSettingsPage> SettingsPage;
    std::unique_ptr<TScriptToolsPage> ScriptToolsPage;
    std::unique_ptr<TScriptPage> ScriptPage; // compile and test commands, compile status
    // The entry that starts Keymesh with Windows, for the Settings page; set before FormCreate. None: the
    // box shows off and refuses changes.
    IAutoStart* AutoStart = nullptr;

    // The title the task bar shows for the program ("Keymesh for FS" at start).
    const std::string& ApplicationTitleText() const { return applicationTitle_; }
    void SetApplicationTitle(const std::string& title);
    std::function<void(const std::string&)> OnApplicationTitle; // the program shows it

    // Whether the window should be shown when the message loop starts (hidden in the tray otherwise).
    bool ShowAtStart() const { return !closed_ && !(StartMinimized && MinimizeToTray); }

private:
    // ITestArea: the "last input event" fields and the scan's splash panel.
    void ShowTestDevice(std::string_view name) override;
    void ShowTestEvent(std::string_view text) override;
    void ShowTestProgram(std::string_view program) override;
    void HideSplashPanel() override;

    void BindHandlers();
    void CreatePages();
    // Fires a macro (the script page's Test button): edits that would free it wait for the end.
    void FireMacro(TKeyboardMacro& macro);
    void LoadDefaultTexts();
    void ApplyCommandLine();
    void LoadHelp();
    void FillSimEventList();
    void InitSimConnect();
    void LoadConfiguration();
    void ApplySettings(const TGeneralSettings& settings, std::size_t macrosBefore);
    TGeneralSettings GatherSettings() const;
    // Without `quietly`, a failure is shown in a message box.
    void SaveXmlConfig(bool quietly);
    void ShowStatusTexts();
    void ShowStatusFileName();
    std::string ProgramPath(const std::string& fileName) const;

    // After the list changed while running: rows, trigger look-up, probes and the axis monitor.
    void DevicesChanged();
    // Runs axis handlers in the script engine's running control.
    std::unique_ptr<IAxisScriptRunner> MakeAxisScript();

    Platform& ports_;
    IInputThread& inputThread_;
    ui::TForm& view_;
    ui::IModalHost* modal_;
    std::unique_ptr<ui::IModalHost> noModal_;
    std::unique_ptr<IAxisScriptRunner> axisScript_;
    bool started_ = false;     // FormCreate has run
    bool hookRefused_ = false; // SetHook failed: the status bar says so
    std::vector<std::string> params_;
    WindowHandle handle_ = 0;
    bool closed_ = false;          // FormCloseQuery ran
    bool closeAfterStart_ = false; // a close came while FormCreate ran; done at its end
    // LoadConfiguration has run: a save before it would replace the user's file with an empty one.
    bool configurationRead_ = false;
    bool destroyed_ = false; // FormDestroy ran
    bool quiet_ = false;     // the session is ending: no message boxes
    // The configuration file failed to load and no copy of it could be kept: it is not replaced.
    bool keepConfigFile_ = false;
    std::string applicationTitle_ = ApplicationTitle;
};

} // namespace km
