#include "app/MainWindow.h"

#include "actions/KeystrokeBuffer.h"
#include "app/CommandLine.h"
#include "app/ServiceMacroActions.h"
#include "base/StringUtils.h"
#include "gamedev/GameDeviceManager.h"
#include "model/DeviceNames.h"
#include "scripting/ScriptEngine.h"
#include "sim/SimConnectLink.h"
#include "sim/XPlaneLink.h"
#include "ui/toolkit/Toolkit.h"

namespace km {

namespace {
constexpr int MaxErrorLogLines = 100;
constexpr const char* HelpFileName = "Help.rtf";
constexpr const char* ScriptToolsPage = "ScriptToolsTabSheet";
} // namespace

TKeymeshForm::TKeymeshForm(Platform& ports, ui::TForm& view, std::vector<std::string> params)
    : Localizer(ports.Files), ports_(ports), view_(view), params_(std::move(params)) {}

void TKeymeshForm::FormCreate(WindowHandle handle) {
    handle_ = handle;
    view_.Get<ui::TLabel>("VersionLabel").SetCaption(VersionText);
    BufferNotification = true;

    GlobalsObject = std::make_unique<TKyxGlobals>(ports_, this);
    GlobalsObject->MainWindow = handle;
    GlobalsObject->OnReport = [this](const std::string& line) { AddToErrorLog(line); };
    GlobalsObject->ScriptEngine->SetSiteWindow(handle);
    TScriptPage::Hooks scriptHooks;
    scriptHooks.SelectedMacro = [this] { return SelectedMacro(); };
    scriptHooks.Fire = [this](TKeyboardMacro& macro) { macro.Fire(*GlobalsObject->MacroActions); };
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

    Input = std::make_unique<TInputDispatcher>(
        ports_, *GlobalsObject, Devices, Macros, Texts,
        [this](TKeyboardMacro& macro) { macro.Fire(*GlobalsObject->MacroActions); });
    Input->TestArea = this;
    ShowStatusFileName();
    Input->HookSet = false;
    Input->ScanMode = 0;

    FillSimEventList();
    GlobalsObject->Buffer->OnChange = [this](TKyxBuffer& buffer) { BufferChanged(buffer); };

    // Raw Input and the hook's questions go to the input thread's window, where there is one.
    WindowHandle inputWindow = handle;
    if (InputThread) {
        Input->SetInputQueue(InputThread->Queue());
        InputThread->Attach(*Input);
        inputWindow = InputThread->Window();
    }

    EnumerateDevices(ports_.RawInput, Devices, *GlobalsObject);
    TGameControl& games = *GlobalsObject->GameControl;
    games.OnNewDevice = [this](std::unique_ptr<THIDJoystick> joystick) {
        AddGameDevice(std::move(joystick));
    };
    axisScript_ = MakeAxisScript();
    games.AxisScript = axisScript_.get();
    games.Init(handle);
    ShowLanguageAndRows();
    RegisterRawInput(ports_.RawInput, inputWindow);
    LoadHelp();
    LoadConfiguration();

    Input->InstallHook(inputWindow);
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
}

bool TKeymeshForm::FormCloseQuery() {
    if (closed_ || destroyed_)
        return true;
    closed_ = true;
    if (Input && Input->HookSet)
        ports_.Hook.FreeHook();
    SaveXmlConfig(quiet_);
    return true;
}

void TKeymeshForm::EndSession() {
    quiet_ = true;
    FormCloseQuery();
    FormDestroy();
    view_.Close();
}

TKeymeshForm::~TKeymeshForm() {
    FormDestroy();
}

void TKeymeshForm::FormDestroy() {
    if (destroyed_)
        return;
    destroyed_ = true;
    // The hook is free already (FormCloseQuery); the input thread goes before anything it reads.
    if (InputThread)
        InputThread->Stop();
    // The list controls hold pointers to the records: empty them before the records go.
    view_.Get<ui::TListView>("ListView1").Clear();
    view_.Get<ui::TListBox>("MacrosLB").Items().Clear();
    Devices.Rows.clear();
    Macros.Items.clear();
    if (Input) {
        if (!GlobalsObject->DebugCategories.empty() && !Input->PendingEvents.empty())
            Input->DumpPendingEvents();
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
    case km::msg::Input:
        Input->WmInputMessage(lparam, ports_.Clock.MessageTime());
        return false; // the system's default handling of WM_INPUT still runs
    case km::msg::HookQuestion:
        result = Input->WmHookMessage(wparam, lparam);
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

void TKeymeshForm::BindHandlers() {
    view_.OnCloseQuery = [this] { return FormCloseQuery(); };
    view_.OnMinimize = [this] { ApplicationEvents1Minimize(); };
    auto& tray = view_.Get<ui::TTrayIcon>("TrayIcon1");
    tray.OnClick = [this] { TrayIcon1DblClick(); };
    tray.OnDblClick = [this] { TrayIcon1DblClick(); };
    view_.Get<ui::TAction>("FileExit").OnExecute = [this] { view_.Close(); };
    view_.Get<ui::TAction>("StartEvent").OnExecute = [this] { StartEventExecute(); };
    view_.Get<ui::TTimer>("Timer1").OnTimer = [this] { Timer1Timer(); };
    view_.Get<ui::TTimer>("Timer2").OnTimer = [this] { Timer2Timer(); };
    view_.Get<ui::TListView>("ListView1").OnEdited = [this](int index, std::string& caption) {
        ListView1Edited(static_cast<std::size_t>(index), caption);
    };
    auto& minimizeToTray = view_.Get<ui::TCheckBox>("MinimizeToTrayCB");
    minimizeToTray.OnClick = [this, &minimizeToTray] {
        MinimizeToTray = minimizeToTray.Checked();
        UpdateTrayIcon();
    };
    auto& startMinimized = view_.Get<ui::TCheckBox>("StartMinimizedCB");
    startMinimized.OnClick = [this, &startMinimized] { StartMinimized = startMinimized.Checked(); };
    auto& showBuffer = view_.Get<ui::TCheckBox>("ShowBufferChkB");
    showBuffer.OnClick = [this, &showBuffer] { BufferNotification = showBuffer.Checked(); };
    auto& xplDuringCompilation = view_.Get<ui::TCheckBox>("XPLDuringCompilationCB");
    xplDuringCompilation.OnClick = [this, &xplDuringCompilation] {
        GlobalsObject->XPL->DuringCompilation = xplDuringCompilation.Checked();
    };
    auto& bufferReset = view_.Get<ui::TEdit>("BufferResetTOEdit");
    bufferReset.OnChange = [this, &bufferReset] {
        GlobalsObject->Buffer->SetResetInterval(StrToIntOpt(bufferReset.Text()).value_or(0));
    };
    auto& pages = view_.Get<ui::TPageControl>("PageControl1");
    pages.OnChange = [this, &pages] {
        ShowMacro();
        if (pages.ActivePage() && pages.ActivePage()->Name() == ScriptToolsPage) {
            view_.Get<ui::TTimer>("Timer2").SetEnabled(true);
            ListWindowTitles();
        }
    };
    view_.Get<ui::TTabSheet>("TabSheet5").OnShow = [this] {
        view_.Get<ui::TTimer>("Timer2").SetEnabled(true);
        ListWindowTitles();
    };
    view_.Get<ui::TListBox>("MacrosLB").OnClick = [this] { ShowMacro(); };
    view_.Get<ui::TComboBox>("LangComboBox").OnChange = [this] { LangComboBoxChange(); };
    ScriptPage->BindHandlers();
}

TKeyboardMacro* TKeymeshForm::SelectedMacro() const {
    auto& list = view_.Get<ui::TListBox>("MacrosLB");
    return list.ItemIndex() >= 0 ? list.Items().Object<TKeyboardMacro>(list.ItemIndex()) : nullptr;
}

void TKeymeshForm::DebugLog(const std::string& message) {
    GlobalsObject->DebugLog(message, "GEN");
}

void TKeymeshForm::AddToErrorLog(const std::string& line) {
    auto& lines = view_.Get<ui::TMemo>("ErrorLogMemo").Lines();
    lines.Insert(0, FormatTimeOfDay(ports_.Clock.Now(), false) + ": " + line);
    while (lines.Count() > MaxErrorLogLines)
        lines.Delete(lines.Count() - 1);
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
    view_.Get<ui::TStatusBar>("StatusBar").SetPanelText(3, shown);
}

std::string TKeymeshForm::ProgramPath(const std::string& fileName) const {
    return ports_.Files.ProgramFolder() + fileName;
}

void TKeymeshForm::ShowLanguageAndRows() {
    auto& list = view_.Get<ui::TListView>("ListView1");
    list.Clear();
    for (const auto& device : Devices.Rows) {
        // A game device shows its name beside its instance identity.
        const bool game = KindOf(*device) == DeviceKind::Game;
        list.AddItem(device->Name, {"", game ? device->Name + " - " + device->SystemID : device->SystemID},
                     device.get());
    }
    ShowDeviceTexts();
}

void TKeymeshForm::LoadHelp() {
    auto& help = view_.Get<ui::TRichEdit>("RichEdit1");
    if (auto rtf = ports_.Files.ReadFile(HelpFileName))
        help.SetRtf(*rtf);
    else
        help.SetText("File Help.rtf not found.");
}

void TKeymeshForm::ListView1Edited(std::size_t row, std::string& newName) {
    if (row >= Devices.Count())
        return;
    newName = AcceptDeviceRename(Devices, row, newName);
    THIDKeyboard& device = Devices[row];
    if (newName != device.Name) {
        device.Name = newName;
        RelinkMacros(device, Macros);
        Input->MacrosChanged();
        ShowMacro();
    }
}

TKeyboardMacro* TKeymeshForm::AddMacro(std::unique_ptr<TKeyboardMacro> macro) {
    TKeyboardMacro* added = Macros.Add(std::move(macro));
    view_.Get<ui::TListBox>("MacrosLB").Items().Add(added->Name.empty() ? "(no name)" : added->Name, added);
    return added;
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
    auto& pages = view_.Get<ui::TPageControl>("PageControl1");
    auto& x = view_.Get<ui::TEdit>("EditX");
    auto& y = view_.Get<ui::TEdit>("EditY");
    if (!pages.ActivePage() || pages.ActivePage()->Name() != ScriptToolsPage) {
        view_.Get<ui::TTimer>("Timer2").SetEnabled(false);
        x.SetText("-");
        y.SetText("-");
        return;
    }
    auto* tools = view_.Get<ui::TPageControl>("PageControl3").ActivePage();
    if (tools && tools->Name() == "TSMouseCoordinates") {
        ScreenPoint pos = ports_.Desktop.CursorPosition();
        x.SetText(std::to_string(pos.X));
        y.SetText(std::to_string(pos.Y));
    }
    if (tools && tools->Name() == "TSGameAxis" && GlobalsObject->GameControl->IsActive())
        RefreshAxisGrid();
}

void TKeymeshForm::ListWindowTitles() {
    auto& lines = view_.Get<ui::TMemo>("WindowTitlesMemo").Lines();
    lines.Clear();
    for (const auto& title : ports_.Desktop.VisibleWindowTitles())
        lines.Add(title);
}

void TKeymeshForm::ShowTestDevice(std::string_view name) {
    view_.Get<ui::TEdit>("TestKeyboardName").SetText(std::string(name));
}

void TKeymeshForm::ShowTestEvent(std::string_view text) {
    view_.Get<ui::TEdit>("TestScanCode").SetText(std::string(text));
}

void TKeymeshForm::HideSplashPanel() {
    view_.Get<ui::TPanel>("SplashPanel").SetVisible(false);
}

} // namespace km
