#include "app/MainWindow.h"

#include "actions/KeystrokeBuffer.h"
#include "app/CommandLine.h"
#include "app/ServiceMacroActions.h"
#include "base/StringUtils.h"
#include "gamedev/GameDeviceManager.h"
#include "model/DeviceNames.h"
#include "scripting/KeymeshApi.h"
#include "scripting/ScriptEngine.h"
#include "sim/SimConnectLink.h"
#include "sim/XPlaneLink.h"
#include "ui/dialogs/GameTriggerForm.h"
#include "ui/dialogs/MouseTriggerForm.h"
#include "ui/dialogs/ProgramPickForm.h"
#include "ui/pages/DevicesPage.h"
#include "ui/pages/MacroEditorPage.h"
#include "ui/pages/ScriptToolsPage.h"
#include "ui/pages/SettingsPage.h"
#include "ui/pages/TriggerScan.h"
#include "ui/toolkit/ModalHost.h"
#include "ui/toolkit/Toolkit.h"

namespace km {

namespace {
constexpr const char* HelpFileName = "Help.rtf";
constexpr const char* DonationPage = "https://keymesh.example.org/support";

// Without a window system to show them in, dialogs are cancelled as soon as they are asked for.
class NoModalHost : public ui::IModalHost {
public:
    WindowHandle WindowOf(ui::TForm&) override { return 0; }
    ui::TModalResult ShowModal(ui::TForm&) override { return ui::mrCancel; }
    void Release(ui::TForm&) override {}
};
} // namespace

TKeymeshForm::TKeymeshForm(Platform& ports, IInputThread& inputThread, ui::TForm& view,
                           std::vector<std::string> params, ui::IModalHost* modal)
    : Localizer(ports.Files), ports_(ports), inputThread_(inputThread), view_(view), modal_(modal),
      params_(std::move(params)) {
    if (!modal_) {
        noModal_ = std::make_unique<NoModalHost>();
        modal_ = noModal_.get();
    }
    // From the start: start-up runs message loops of its own (its boxes, the hook's set-up on the
    // input thread), in which another program's WM_CLOSE can arrive, an installer's for one.
    view_.OnCloseQuery = [this] { return FormCloseQuery(); };
}

void TKeymeshForm::FormCreate(WindowHandle handle) {
    handle_ = handle;
    // The project's version, handed to this file alone by the build (the top CMakeLists.txt).
    view_.Get<ui::TLabel>("VersionLabel").SetCaption(KEYMESH_VERSION);
    BufferNotification = true;

    GlobalsObject = std::make_unique<TKyxGlobals>(ports_, this);
    GlobalsObject->MainWindow = handle;
    GlobalsObject->OnReport = [this](const std::string& line) { AddToErrorLog(line); };
    GlobalsObject->ScriptEngine->SetSiteWindow(handle);
    TScriptPage::Hooks scriptHooks;
    scriptHooks.SelectedMacro = [this] { return MacroEditor->SelectedMacro(); };
    scriptHooks.Fire = [this](TKeyboardMacro& macro) { FireMacro(macro); };
    scriptHooks.ReportProblem = [this](const std::string& line) {
        GlobalsObject->ReportError(line);
        DebugLog(line);
    };
    scriptHooks.Caption = ApplicationTitle;
    scriptHooks.ConfirmWarning = [this](const std::string& text) {
        return LocalizedMessageDlg(text, MessageKind::Warning, {MessageButton::Yes, MessageButton::Cancel},
                                   MessageButton::Yes) == MessageButton::Yes;
    };
    ScriptPage = std::make_unique<TScriptPage>(view_, *GlobalsObject->ScriptEngine, Texts, ports_.Dialogs,
                                               std::move(scriptHooks));
    ScriptPage->AllMacrosCompiled = false;
    LoadDefaultTexts();
    IniFileName = "keymesh.ini";
    XmlFileName = "keymesh.xml";
    ApplyCommandLine();

    MouseTriggerForm = std::make_unique<TMouseTriggerForm>(ports_.Dialogs);
    GameTriggerForm = std::make_unique<TGameTriggerForm>(ports_.Dialogs);
    ProgramPickForm = std::make_unique<TProgramPickForm>();

    // From here on Raw Input and the hook's questions, which go to the input thread's window, reach
    // the question path.
    Input = std::make_unique<TInputDispatcher>(ports_, inputThread_, *GlobalsObject, Devices, Macros,
                                               *GlobalsObject->MacroActions, Texts,
                                               static_cast<ITestArea*>(this));
    GlobalsObject->Api->SetDeviceLayer = [this](const std::string& device, const std::string& layer) {
        return Input && Input->SetLayer(device, layer);
    };
    GlobalsObject->Api->GetDeviceLayer = [this](const std::string& device) -> std::optional<std::string> {
        return Input ? Input->GetLayer(device) : std::nullopt;
    };
    CreatePages();
    ShowStatusFileName();

    FillSimEventList();
    GlobalsObject->Buffer->OnChange = [this](TKyxBuffer& buffer) { BufferChanged(buffer); };

    EnumerateDevices(ports_.RawInput, Devices, *GlobalsObject);
    TGameControl& games = *GlobalsObject->GameControl;
    games.OnNewDevice = [this](std::unique_ptr<THIDJoystick> joystick) {
        AddGameDevice(std::move(joystick));
    };
    axisScript_ = MakeAxisScript();
    games.AxisScript = axisScript_.get();
    games.Init(handle);
    DevicesPage->ShowRows();
    RegisterRawInput(ports_.RawInput, inputThread_.Window());
    LoadHelp();
    LoadConfiguration();

    Input->InstallHook();
    if (!Input->HookSet()) {
        // Without the hook no key is asked about: every key reaches the programs as typed.
        hookRefused_ = true;
        AddToErrorLog(Texts["HookNotSet"]);
        ShowStatusFileName();
    }
    Input->BuildIgnoreList();
    ShowMacro();

    InitSimConnect();
    // The compile-errors box may show before the window does.
    ScriptPage->CompileAllActionExecute();
    if (games.IsActive()) {
        BuildAxisGrid();
        view_.Get<ui::TTimer>("Timer1").SetEnabled(true);
    }
    BindHandlers();
    started_ = true;
    if (closeAfterStart_)
        view_.Close();
}

bool TKeymeshForm::FormCloseQuery() {
    if (closed_ || destroyed_)
        return true;
    if (!started_) {
        // Closing now would skip the save or, before the configuration is read, write an empty one:
        // the close is carried out as soon as the start is done.
        closeAfterStart_ = true;
        return false;
    }
    closed_ = true;
    if (Input && Input->HookSet())
        ports_.Hook.FreeHook();
    SaveXmlConfig(quiet_);
    return true;
}

void TKeymeshForm::EndSession() {
    quiet_ = true;
    if (!started_) {
        // Start-up is still on the stack (one of its message loops delivered this): tearing the form
        // down under it would pull everything from under the start. What was read is saved; the
        // system ends the process.
        SaveXmlConfig(true);
        closeAfterStart_ = true;
        return;
    }
    FormCloseQuery();
    FormDestroy();
    view_.Close();
}

TKeymeshForm::~TKeymeshForm() {
    view_.OnCloseQuery = nullptr; // the view outlives the form
    FormDestroy();
}

void TKeymeshForm::FormDestroy() {
    if (destroyed_)
        return;
    destroyed_ = true;
    // Before anything is freed: a session end runs this inside the message loop, where another
    // program's call of the automation object can still arrive (and a script's, from a message box).
    if (GlobalsObject)
        GlobalsObject->ScriptEngine->DisconnectApi();
    // The hook is free already (FormCloseQuery); the input thread goes before anything it reads.
    inputThread_.Stop();
    // The dialogs' windows go before the dialogs.
    if (MouseTriggerForm)
        modal_->Release(MouseTriggerForm->View());
    if (GameTriggerForm)
        modal_->Release(GameTriggerForm->View());
    if (ProgramPickForm)
        modal_->Release(ProgramPickForm->View());
    // The list controls hold pointers to the records: empty them before the records go.
    view_.Get<ui::TListView>("ListView1").Clear();
    view_.Get<ui::TListBox>("MacrosLB").Items().Clear();
    Devices.Rows.clear();
    Macros.Items.clear();
    if (Input) {
        // The input thread has stopped: its pending events can be read here.
        if (!Input->Questions().PendingEvents().empty())
            Input->Questions().DumpPendingEvents();
        Input.reset(); // the pending events and the probes
    }
    ScriptPage.reset();
    GlobalsObject.reset(); // last: writes the diagnostic log
}

bool TKeymeshForm::HandleMessage(std::uint32_t msg, std::uintptr_t wparam, std::intptr_t lparam,
                                 std::intptr_t& result) {
    if (!Input)
        return false;
    result = 0;
    switch (msg) {
    case km::msg::QueryEndSession:
        // Agreed at once; the configuration is saved already, in case the end comes without
        // WM_ENDSESSION. Saving is no question to the user, and the end may still be cancelled.
        SaveXmlConfig(true);
        result = 1;
        return true;
    case km::msg::EndSession:
        if (wparam != 0)
            EndSession();
        return true;
    case km::msg::FireMacro:
        Input->WmFireMessage(wparam);
        return true;
    case km::msg::InputShown:
        Input->WmInputShownMessage();
        return true;
    case km::msg::InputScanned:
        Input->WmInputScannedMessage(wparam);
        return true;
    case km::msg::LayerChanged:
        ShowStatusFileName();
        return true;
    case km::msg::MacrosChanged:
        Input->WmMacrosChangedMessage();
        return true;
    case km::msg::Scanned:
        Scan->WmScannedMessage(wparam);
        return true;
    case km::msg::FindMacro:
        Scan->WmFindMacroMessage(wparam);
        return true;
    case km::msg::JoyButtonDown:
        Input->WmJoyButtonDown(wparam, lparam);
        return true;
    case km::msg::JoyButtonUp:
        Input->WmJoyButtonUp(wparam, lparam);
        return true;
    case km::msg::InputDeviceChange:
        InputDeviceChange(wparam, lparam);
        return true;
    case km::msg::DeviceChange:
        GameDeviceChange();
        return false;         // the system's default answer (TRUE) still applies
    case km::msg::SimConnect: // SimConnectMessage: records wait
        GlobalsObject->FSX->ReceiveMessages();
        return true;
    default:
        return false;
    }
}

void TKeymeshForm::CreatePages() {
    MacroEditor = std::make_unique<TMacroEditorPage>(view_, Macros, *Input, Texts, ports_, *ScriptPage);
    MacroEditor->SimulatorAvailable = [this] { return GlobalsObject->FSX->Available(); };
    MacroEditor->ScriptControl = &GlobalsObject->ScriptEngine->RunControl();
    MacroEditor->MessageCaption = ApplicationTitle;
    MacroEditor->PickProgram =
        [this](const std::vector<std::string>& programs) -> std::optional<std::string> {
        ProgramPickForm->Prepare(programs);
        if (modal_->ShowModal(ProgramPickForm->View()) != ui::mrOk)
            return std::nullopt;
        return ProgramPickForm->Picked();
    };
    Scan = std::make_unique<TTriggerScan>(view_, *MacroEditor, Macros, Devices, *Input, Texts, ports_,
                                          *modal_, *MouseTriggerForm, *GameTriggerForm);
    Scan->AskAlreadyUsed = [this](const std::string& text) {
        switch (LocalizedMessageDlg(text, MessageKind::Warning,
                                    {MessageButton::Abort, MessageButton::Retry, MessageButton::Ignore},
                                    MessageButton::Ignore)) {
        case MessageButton::Retry:
            return static_cast<int>(ui::mrRetry);
        case MessageButton::Ignore:
            return static_cast<int>(ui::mrIgnore);
        default:
            return static_cast<int>(ui::mrAbort);
        }
    };
    DevicesPage = std::make_unique<TDevicesPage>(view_, Devices, Macros, Texts);
    DevicesPage->OnMacrosRelinked = [this] {
        // At once rather than on the change notice's turn: a key of the device may already be on its way,
        // and a macro linked now needs its probe as much as its trigger.
        Input->BuildIgnoreList();
        ShowMacro();
    };
    SettingsPage = std::make_unique<TSettingsPage>(
        view_,
        TSettingsTargets{MinimizeToTray, StartMinimized, BufferNotification, *GlobalsObject->Buffer,
                         *GlobalsObject->XPL, AutoStart ? *AutoStart : NoAutoStart::Instance()},
        Texts);
    SettingsPage->OnMinimizeToTrayChanged = [this] { UpdateTrayIcon(); };
    SettingsPage->OnLanguageChosen = [this](const std::string&) { LangComboBoxChange(); };
    ScriptToolsPage = std::make_unique<TScriptToolsPage>(view_, ports_);
    ScriptToolsPage->OnGameAxisTick = [this] {
        if (GlobalsObject->GameControl->IsActive())
            RefreshAxisGrid();
    };
}

void TKeymeshForm::FireMacro(TKeyboardMacro& macro) {
    Macros.Fire(macro, *GlobalsObject->MacroActions);
}

void TKeymeshForm::BindHandlers() {
    view_.OnMinimize = [this] { ApplicationEvents1Minimize(); };
    auto& tray = view_.Get<ui::TTrayIcon>("TrayIcon1");
    tray.OnClick = [this] { TrayIcon1DblClick(); };
    tray.OnDblClick = [this] { TrayIcon1DblClick(); };
    view_.Get<ui::TAction>("FileExit").OnExecute = [this] { view_.Close(); };
    view_.Get<ui::TAction>("StartEvent").OnExecute = [this] { StartEventExecute(); };
    view_.Get<ui::TTimer>("Timer1").OnTimer = [this] { Timer1Timer(); };
    view_.Get<ui::TPageControl>("PageControl1").OnChange = [this] {
        ShowMacro();
        ScriptToolsPage->PageShown();
    };
    // About page: the home page link and the donation panel open in the browser; a failure shows nothing.
    auto& link = view_.Get<ui::TLabel>("Label11");
    link.OnClick = [this, &link] { ports_.Shell.Open(handle_, link.Caption(), ""); };
    view_.Get<ui::TPanel>("Panel3").OnClick = [this] { ports_.Shell.Open(handle_, DonationPage, ""); };
    MacroEditor->Bind();
    Scan->Bind();
    DevicesPage->Bind();
    SettingsPage->Bind();
    ScriptToolsPage->Bind();
    ScriptPage->BindHandlers();
}

void TKeymeshForm::DebugLog(const std::string& message) {
    GlobalsObject->DebugLog(message, "GEN");
}

void TKeymeshForm::AddToErrorLog(const std::string& line) {
    ScriptToolsPage->AddToErrorLog(FormatTimeOfDay(ports_.Clock.Now(), false) + ": " + line);
}

void TKeymeshForm::LoadDefaultTexts() {
    const std::string langFolder = ports_.Files.ProgramFolder() + "lang";
    if (ports_.Files.FolderExists(langFolder)) {
        auto& languages = view_.Get<ui::TComboBox>("LangComboBox").Items();
        languages.Clear();
        for (const auto& file : ports_.Files.ListFiles(langFolder, ".lng"))
            languages.Add(file.substr(0, file.size() - 4));
    }
    Texts.LoadDefaults();
}

void TKeymeshForm::ApplyCommandLine() {
    TCommandLine commandLine = ParseCommandLine(params_);
    if (commandLine.Debug)
        GlobalsObject->StartDebug(commandLine.DebugCategories);
    if (commandLine.BaseName) {
        IniFileName = *commandLine.BaseName + ".ini";
        XmlFileName = *commandLine.BaseName + ".xml";
    }
}

void TKeymeshForm::ShowStatusFileName() {
    std::string shown = XmlFileName;
    if (!ports_.Files.FileExists(ProgramPath(XmlFileName)) &&
        ports_.Files.FileExists(ProgramPath(IniFileName)))
        shown = IniFileName;
    // Devices away from their base layer follow the file name, and stand in the tray tip.
    const std::string layers = Input ? Input->ActiveLayersText() : std::string();
    if (!layers.empty())
        shown += "    " + layers;
    auto& status = view_.Get<ui::TStatusBar>("StatusBar");
    status.SetPanelText(3, hookRefused_ ? Texts["KeybHookERR"] + "    " + shown : shown);
    status.SetPanelTextColor(3, hookRefused_ ? ui::clRed : ui::clDefault);
    view_.Get<ui::TTrayIcon>("TrayIcon1")
        .SetHint(layers.empty() ? TrayHint : std::string(TrayHint) + " - " + layers);
}

std::string TKeymeshForm::ProgramPath(const std::string& fileName) const {
    return ports_.Files.ProgramFolder() + fileName;
}

void TKeymeshForm::LoadHelp() {
    auto& help = view_.Get<ui::TRichEdit>("RichEdit1");
    if (auto rtf = ports_.Files.ReadFile(HelpFileName))
        help.SetRtf(*rtf);
    else
        help.SetText("File Help.rtf not found.");
}

TKeyboardMacro* TKeymeshForm::AddMacro(std::unique_ptr<TKeyboardMacro> macro) {
    TKeyboardMacro* added = Macros.Add(std::move(macro));
    MacroEditor->AddEntry(*added);
    return added;
}

void TKeymeshForm::ShowMacro() {
    MacroEditor->ShowMacro();
}

void TKeymeshForm::UpdateTrayIcon() {
    view_.Get<ui::TTrayIcon>("TrayIcon1").SetVisible(MinimizeToTray);
}

void TKeymeshForm::ApplicationEvents1Minimize() {
    if (MinimizeToTray)
        view_.Hide();
}

void TKeymeshForm::TrayIcon1DblClick() {
    view_.BringToFront();
}

void TKeymeshForm::BufferChanged(TKyxBuffer& buffer) {
    if (!BufferNotification)
        return;
    // While the window is open the status bar shows the content as it changes.
    view_.Get<ui::TStatusBar>("StatusBar").SetPanelText(BufferPanel, buffer.Content());
    if (MinimizeToTray) {
        auto& tray = view_.Get<ui::TTrayIcon>("TrayIcon1");
        tray.BalloonTitle.clear();
        tray.BalloonFlags = ui::TTrayIcon::TBalloonFlags::None;
        // The notification area holds 255 characters; a cut inside a UTF-8 sequence would show garbage.
        tray.BalloonHint = std::string(LeadingUtf16Units(buffer.Content(), 255));
        tray.BalloonTimeout = 3000;
        tray.ShowBalloonHint();
    } else {
        SetApplicationTitle(buffer.Content() + " Keymesh");
    }
}

void TKeymeshForm::SetApplicationTitle(const std::string& title) {
    applicationTitle_ = title;
    if (OnApplicationTitle)
        OnApplicationTitle(title);
}

void TKeymeshForm::Timer1Timer() {
    TGameControl& games = *GlobalsObject->GameControl;
    if (games.IsActive())
        games.Tick();
}

void TKeymeshForm::Timer2Timer() {
    ScriptToolsPage->Timer2Timer();
}

void TKeymeshForm::ListWindowTitles() {
    ScriptToolsPage->ListWindowTitles();
}

void TKeymeshForm::ShowTestDevice(std::string_view name) {
    view_.Get<ui::TEdit>("TestKeyboardName").SetText(std::string(name));
}

void TKeymeshForm::ShowTestEvent(std::string_view text) {
    view_.Get<ui::TEdit>("TestScanCode").SetText(std::string(text));
}

void TKeymeshForm::ShowTestProgram(std::string_view program) {
    view_.Get<ui::TEdit>("TestProgramName").SetText(std::string(program));
}

void TKeymeshForm::HideSplashPanel() {
    view_.Get<ui::TPanel>("SplashPanel").SetVisible(false);
}

} // namespace km
