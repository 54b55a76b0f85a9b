#pragma once
// Deterministic in-memory ports. Tests advance the clock, pump the queue and read what was injected.
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fakes/FakeGameInput.h"
#include "fakes/FakeInputThread.h"
#include "fakes/FakeInterProcess.h"
#include "fakes/FakeScriptHost.h"
#include "fakes/FakeSimConnect.h"
#include "platform/Platform.h"

namespace km::fakes {

class FakeClock : public IClock {
public:
    std::uint32_t Tick = 100000;
    std::optional<std::uint32_t> MessageTimeOverride; // else the tick count
    TimeOfDay Time{12, 34, 56, 789};

    std::uint32_t TickCount() const override { return Tick; }
    std::uint32_t MessageTime() const override { return MessageTimeOverride.value_or(Tick); }
    TimeOfDay Now() const override { return Time; }
};

class FakeDebugOutput : public IDebugOutput {
public:
    std::vector<std::string> Lines;
    void Write(const std::string& text) override { Lines.push_back(text); }
};

// Calls that start-up and shutdown tests read in order ("RawInput.Register", "Files.Write keymesh.xml").
using Journal = std::vector<std::string>;

// Fails the N-th of the calls that can fail, counted across the fakes that share the plan (the file
// system and the message queue), so that a test can walk a failure over every step of a sequence.
struct FaultPlan {
    int FailAt = 0; // 1-based; 0 fails nothing
    int Count = 0;  // fallible calls so far
    // Counts the call; true when this one is to fail.
    bool NextFails() { return ++Count == FailAt; }
};

class FakeFileSystem : public IFileSystem {
public:
    Journal* Calls = nullptr;
    FaultPlan* Faults = nullptr;
    std::string Folder = "C:\\Keymesh\\";
    std::map<std::string, std::string> Files;
    bool FailWrites = false;
    // Files that exist but cannot be read or copied (locked by another program).
    std::vector<std::string> Unreadable;

    std::string ProgramFolder() const override { return Folder; }
    std::vector<std::string> Folders;
    bool FileExists(const std::string& path) const override { return Files.count(path) != 0; }
    bool FolderExists(const std::string& path) const override;
    bool IsUnreadable(const std::string& path) const;
    std::vector<std::string> ListFiles(const std::string& folder,
                                       const std::string& extension) const override;
    std::optional<std::string> ReadFile(const std::string& path) const override;
    // Journal entries name the file without the program folder.
    void Note(const char* what, const std::string& path) const;
    bool WriteFile(const std::string& path, const std::string& bytes) override;
    bool CopyFile(const std::string& from, const std::string& to) override;
    bool DeleteFile(const std::string& path) override;

private:
    bool Fails() const { return Faults && Faults->NextFails(); }
};

class FakeMessageQueue : public IMessageQueue {
public:
    std::deque<WindowMessage> Messages;
    bool FailPosts = false;
    FaultPlan* Faults = nullptr;

    bool Post(std::uint32_t msg, std::uintptr_t wparam, std::intptr_t lparam) override;
    bool TakeMessage(std::uint32_t msg, WindowMessage& out) override;
    std::vector<WindowMessage> Finished;
    void FinishMessage(const WindowMessage& message) override { Finished.push_back(message); }
    // Takes the oldest message of any number; false when the queue is empty.
    bool TakeNext(WindowMessage& out);
};

class FakeTimers : public ITimers {
public:
    struct Timer {
        std::uint32_t Interval = 0;
        std::uint32_t Due = 0; // clock tick of the next firing
        Callback OnTick;
    };
    explicit FakeTimers(FakeClock& clock) : clock_(clock) {}

    std::uint32_t StartTimer(std::uint32_t intervalMs, Callback onTick) override;
    void StopTimer(std::uint32_t id) override { timers_.erase(id); }
    bool IsRunning(std::uint32_t id) const { return timers_.count(id) != 0; }
    std::size_t RunningCount() const { return timers_.size(); }
    // Moves the clock forward, firing every timer that falls due on the way, in time order.
    void Advance(std::uint32_t ms);

private:
    FakeClock& clock_;
    std::map<std::uint32_t, Timer> timers_;
    std::uint32_t nextId_ = 1;
};

class FakeDesktop : public IDesktop {
public:
    struct Window {
        std::string ClassName, Title;
        WindowHandle Handle;
    };
    std::vector<Window> Windows;
    std::vector<WindowHandle> BroughtToFront;
    bool OwnWindowActive = false;

    WindowHandle FindTopLevel(const std::string& className, const std::string& title) override;
    WindowHandle FindTopLevelOfClass(const std::string& className) override;
    void BringToFront(WindowHandle window) override { BroughtToFront.push_back(window); }
    bool IsOwnWindowActive() override { return OwnWindowActive; }
    ScreenPoint Cursor{10, 20};
    ScreenPoint CursorPosition() override { return Cursor; }
    std::vector<std::string> Titles;
    std::vector<std::string> VisibleWindowTitles() override { return Titles; }
    std::vector<std::string> Programs;
    std::vector<std::string> RunningPrograms() override { return Programs; }
};

class FakeRawInput : public IRawInput {
public:
    Journal* Calls = nullptr;
    std::optional<std::vector<RawDeviceEntry>> Devices = std::vector<RawDeviceEntry>{};
    std::vector<WindowHandle> Registered;
    // Data of WM_INPUT messages by their LParam; a missing LParam reads as a failure.
    std::map<std::intptr_t, RawInputData> Data;

    std::optional<std::vector<RawDeviceEntry>> ListDevices() override;
    // The entry of `Devices` with this handle.
    std::optional<RawDeviceEntry> DeviceInfo(DeviceHandle device) override;
    void Register(WindowHandle target) override;
    bool Read(std::intptr_t lparam, RawInputData& out) override;
    // Stores the data under a new LParam and returns it.
    std::intptr_t Add(const RawInputData& data);

private:
    std::intptr_t nextLParam_ = 1000;
};

class FakeHookLibrary : public IHookLibrary {
public:
    Journal* Calls = nullptr;
    bool SetHookResult = true;
    int SetHookCalls = 0, FreeHookCalls = 0;
    WindowHandle HookWindow = 0;
    std::uint32_t HookMessage = 0;
    std::vector<WindowHandle> DialogHandles;
    // Runs inside SetHook, as the messages that arrive while the input thread sets the hook.
    std::function<void()> WhileSetting;

    bool SetHook(WindowHandle window, std::uint32_t questionMessage) override;
    bool FreeHook() override;
    void SetDialogHandle(WindowHandle dialog) override { DialogHandles.push_back(dialog); }
    // The last set published, and how many times one was.
    hook::AskedInputs Asked;
    int AskedInputsCalls = 0;
    void SetAskedInputs(const hook::AskedInputs& inputs) override {
        Asked = inputs;
        ++AskedInputsCalls;
    }
};

struct InjectedKey {
    std::uint8_t Vk, Scan;
    std::uint32_t Flags;
    std::uintptr_t Extra;
    bool operator==(const InjectedKey&) const = default;
};

// A US keyboard layout: VkKeyScan, MapVirtualKey and ToAscii for the printable ASCII characters.
class FakeKeyboard : public IKeyboard {
public:
    std::vector<InjectedKey> Injected;
    KeyboardState State{};
    bool FailGetState = false;
    int DrainCalls = 0;
    // Called for every injected event, after it was recorded (feeds the input back, as Windows does).
    std::function<void(const InjectedKey&)> OnInject;

    void KeybdEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags, std::uintptr_t extra) override;
    std::uint32_t MapVirtualKey(std::uint32_t code, std::uint32_t mapType) override;
    std::uint16_t VkKeyScan(char ch) override;
    bool GetKeyboardState(KeyboardState& state) override;
    bool SetKeyboardState(const KeyboardState& state) override;
    std::int16_t GetKeyState(int vk) override { return State[vk & 0xFF] & 1; }
    int ToAscii(std::uint32_t vk, std::uint32_t scan, const KeyboardState& state, std::string& out) override;
    void DrainKeyboardMessages() override { ++DrainCalls; }
};

class FakeShell : public IShell {
public:
    struct Call {
        WindowHandle Owner;
        std::string Program, Arguments;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> Calls;
    void Open(WindowHandle owner, const std::string& program, const std::string& arguments) override {
        Calls.push_back({owner, program, arguments});
    }
};

class FakeDialogs : public IDialogs {
public:
    std::vector<std::string> Messages; // "caption: text"
    std::vector<std::string> Errors;
    // Runs inside ShowMessage, as the messages that arrive while a box is up.
    std::function<void()> WhileShown;
    void ShowMessage(const std::string& text, const std::string& caption) override {
        Messages.push_back(caption + ": " + text);
        if (WhileShown)
            WhileShown();
    }
    void ShowError(const std::string& text) override { Errors.push_back(text); }
    // What the next file dialog answers (nothing: the user cancels); the filters it was opened with.
    std::optional<std::string> PickedFile;
    std::vector<std::string> FileFilters;
    std::optional<std::string> OpenFileName(const std::string& filter,
                                            const std::string& defaultExt) override {
        FileFilters.push_back(filter + " (" + defaultExt + ")");
        return PickedFile;
    }
    // Every message dialog shown; each answers MessageDialogAnswer, or its default button when unset.
    std::vector<MessageDialogRequest> MessageDialogs;
    std::optional<MessageButton> MessageDialogAnswer;
    MessageButton ShowMessageDialog(const MessageDialogRequest& request) override {
        MessageDialogs.push_back(request);
        return MessageDialogAnswer.value_or(request.Default);
    }
};

// Windows-1252 restricted to Latin-1: enough to see that conversions happen at the right places.
// Of the other code pages it knows ISO-8859-1 (28591), US-ASCII (20127) and windows-1252 (of whose
// block 0x80-0x9F only the euro sign; the other bytes there are refused); no other.
class FakeCodePage : public ICodePage {
public:
    std::string AnsiToUtf8(const std::string& ansi) override;
    std::string Utf8ToAnsi(const std::string& utf8) override;
    std::optional<std::string> CodePageToUtf8(std::uint32_t codePage, std::string_view bytes) override;
};

struct FakePlatform {
    FakePlatform() { Files.Calls = RawInput.Calls = Hook.Calls = &Calls; }
    FakePlatform(const FakePlatform&) = delete;
    FakePlatform& operator=(const FakePlatform&) = delete;

    Journal Calls;
    FakeClock Clock;
    FakeDebugOutput Debug;
    FakeFileSystem Files;
    FakeMessageQueue Queue;
    FakeTimers Timers{Clock};
    FakeDesktop Desktop;
    FakeRawInput RawInput;
    FakeHookLibrary Hook;
    FakeKeyboard Keyboard;
    FakeShell Shell;
    FakeDialogs Dialogs;
    FakeCodePage CodePage;
    FakeScriptHost Scripts;
    FakeScriptSystem ScriptSystem;
    FakeInterProcess InterProcess{Clock};
    FakeSimConnect SimConnect;
    FakeGameInput GameInput;

    // The input thread, with its window's queue: Raw Input and the hook's questions go there.
    FakeMessageQueue InputQueue;
    FakeInputThread InputThread{RawInput, Clock, InputQueue};

    // These fakes as the ports, but for the main thread's queue: a test of the input path may want one
    // that keeps nothing or that another thread can post to.
    Platform PortsWithQueue(IMessageQueue& queue) {
        return {Clock, Debug,   Files,    queue,   Timers,       Desktop,      RawInput,   Hook,     Keyboard,
                Shell, Dialogs, CodePage, Scripts, ScriptSystem, InterProcess, SimConnect, GameInput};
    }
    Platform Ports = PortsWithQueue(Queue);
};

} // namespace km::fakes
