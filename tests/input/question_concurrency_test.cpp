// The question path on a thread of its own while the main thread edits the macros, handles the posted
// messages and logs: meant to run under ThreadSanitizer (preset tsan), where any unsynchronised access
// between the two fails the test, and checked for answers that only a consistent snapshot can give.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "input/InputDispatcher.h"
#include "input/SnapshotHandover.h"
#include "input_world.h"

namespace km {
namespace {

// A window's queue that both threads use, as PostMessage allows.
class LockedQueue : public IMessageQueue {
public:
    bool Post(std::uint32_t msg, std::uintptr_t wparam, std::intptr_t lparam) override {
        Push({msg, wparam, lparam, 0});
        return true;
    }
    void Push(const WindowMessage& message) {
        std::lock_guard lock(mutex_);
        messages_.push_back(message);
    }
    bool TakeMessage(std::uint32_t msg, WindowMessage& out) override {
        std::lock_guard lock(mutex_);
        for (auto it = messages_.begin(); it != messages_.end(); ++it)
            if (it->Msg == msg) {
                out = *it;
                messages_.erase(it);
                return true;
            }
        return false;
    }
    void FinishMessage(const WindowMessage&) override {}
    bool TakeNext(WindowMessage& out) {
        std::lock_guard lock(mutex_);
        if (messages_.empty())
            return false;
        out = messages_.front();
        messages_.pop_front();
        return true;
    }

private:
    std::mutex mutex_;
    std::deque<WindowMessage> messages_;
};

// The input thread of this test: its window's queue is one that both threads use; the test's own thread
// plays the input thread and calls the attached question path.
class LockedInputThread : public IInputThread {
public:
    LockedQueue Messages;
    IInputQuestions* Questions = nullptr;
    WindowHandle Window() const override { return 0x600; }
    IMessageQueue& Queue() override { return Messages; }
    void Attach(IInputQuestions& questions) override { Questions = &questions; }
    void Stop() override {}
};

// Records the fired macros' sequences (each types its Id).
class RecordingActions : public IMacroActions {
public:
    std::vector<std::string> Typed;
    void SendSequence(const std::string& sequence) override { Typed.push_back(sequence); }
    void StartProgram(const std::string&, const std::string&) override {}
    void SendSimEvent(const std::string&, std::uint32_t) override {}
    void SendSimText(const std::string&) override {}
    void AppendKeyToBuffer(std::uint32_t) override {}
    void RunScript(IScriptControl*, const std::string&) override {}
};

TEST(SnapshotHandoverTest, TheReaderSeesWholeSnapshotsInPublishOrder) {
    struct Version {
        int Number;
        std::vector<int> Items; // every item equals Number
    };
    constexpr int Versions = 20000;
    TSnapshotHandover<Version> handover;
    std::atomic<bool> failed{false};
    std::thread reader([&] {
        int last = -1;
        while (last < Versions - 1) {
            const Version* v = handover.Current();
            if (!v)
                continue;
            for (int item : v->Items)
                if (item != v->Number)
                    failed = true;
            if (v->Number < last)
                failed = true;
            last = v->Number;
        }
    });
    std::mt19937 random(15);
    for (int n = 0; n < Versions; ++n)
        handover.Publish(Version{n, std::vector<int>(random() % 40, n)});
    reader.join();
    EXPECT_FALSE(failed);
}

class QuestionConcurrencyTest : public ::testing::Test, protected InputWorld {
protected:
    static constexpr DeviceHandle KbdA = 11, KbdB = 12;
    static constexpr std::uint16_t Anchor = 'Z'; // always a down trigger on KbdB, never edited
    static constexpr std::uint16_t Free = 'Q';   // never a trigger
    static constexpr std::uint16_t Churn[] = {'A', 'B', 'C', 'D'};

    LockedQueue mainQueue;
    // The input thread's window's queue holds WM_INPUT waiting for the catch-up pass, and the main
    // thread's notices of new asked inputs.
    LockedInputThread inputThread;
    LockedQueue& inputQueue = inputThread.Messages;
    Platform ports = p.PortsWithQueue(mainQueue);
    RecordingActions actions;
    struct Area : ITestArea {
        int Shown = 0;
        void ShowTestDevice(std::string_view) override {}
        void ShowTestEvent(std::string_view) override { ++Shown; }
        void HideSplashPanel() override {}
    } area;
    TInputDispatcher d{ports, inputThread, globals, devices, macros, actions, texts, &area};

    QuestionConcurrencyTest() {
        for (auto [name, handle] : {std::pair{"Kbd1", KbdA}, std::pair{"Kbd2", KbdB}}) {
            auto device = std::make_unique<THIDKeyboard>(std::string("\\\\?\\HID#") + name, handle);
            device->Name = name;
            devices.Add(std::move(device));
        }
    }

    TKeyboardMacro& AddMacro(const std::string& name, std::uint16_t key, int direction) {
        auto m = std::make_unique<TKeyboardMacro>();
        m->Name = name;
        m->Device = devices.FindByHandle(KbdB);
        m->KeyCode = key;
        m->Direction = static_cast<std::uint8_t>(direction);
        m->Sequence = std::to_string(m->Id);
        return *macros.Add(std::move(m));
    }

    RawInputData KeyData(DeviceHandle device, std::uint16_t vk, bool down) {
        RawInputData data;
        data.Type = RimTypeKeyboard;
        data.Device = device;
        data.Keyboard.VKey = vk;
        data.Keyboard.Message = down ? msg::KeyDown : msg::KeyUp;
        return data;
    }
};

TEST_F(QuestionConcurrencyTest, AnswersComeFromWholeSnapshotsWhileTheMainThreadEditsAndLogs) {
    const std::int32_t anchorId = AddMacro("Anchor", Anchor, 0).Id;
    d.BuildIgnoreList();
    globals.StartDebug("");
    constexpr int Questions = 6000;

    IInputQuestions& questions = *inputThread.Questions;
    std::atomic<bool> done{false};
    std::vector<std::string> wrong; // input thread only, read after the join
    std::thread input([&] {
        std::mt19937 random(1);
        for (int n = 0; n < Questions; ++n) {
            WindowMessage notice;
            if (random() % 8 == 0 && inputQueue.TakeMessage(msg::AskedInputsChanged, notice))
                questions.WmAskedInputsMessage();
            const bool down = n % 2 == 0;
            const std::uint16_t key = random() % 3 == 0   ? Anchor
                                      : random() % 2 == 0 ? Free
                                                          : Churn[random() % 4];
            const DeviceHandle device = key == Free ? KbdA : KbdB;
            const std::intptr_t raw = p.RawInput.Add(KeyData(device, key, down));
            if (random() % 4 == 0)
                inputQueue.Push({msg::Input, 0, raw, p.Clock.Tick}); // behind the question
            else
                questions.WmInputMessage(raw, p.Clock.Tick);
            const std::intptr_t answer = questions.WmHookMessage(down ? msg::KeyDown : msg::KeyUp, key);
            // The anchor's press fires it and its release meets its probe, in every snapshot.
            if (key == Anchor && answer != -1)
                wrong.push_back("the anchor passed");
            if (key == Free && answer != 0)
                wrong.push_back("a key without a macro was withheld");
        }
        done = true;
    });
    // Two more threads that only log, as the links may from their callbacks.
    std::vector<std::thread> loggers;
    for (int t = 0; t < 2; ++t)
        loggers.emplace_back([&, t] {
            for (int n = 0; n < 500 && !done; ++n)
                globals.DebugLog("logger " + std::to_string(t), "GEN");
        });

    // The main thread: edits the churn macros, scans, handles what the question path posts.
    std::mt19937 random(2);
    std::set<std::int32_t> everFired{anchorId};
    std::vector<TKeyboardMacro*> churn;
    auto pump = [&] {
        WindowMessage m;
        while (mainQueue.TakeNext(m)) {
            if (m.Msg == msg::FireMacro)
                d.WmFireMessage(m.WParam);
            else if (m.Msg == msg::InputShown)
                d.WmInputShownMessage();
            else if (m.Msg == msg::InputScanned)
                d.WmInputScannedMessage(m.WParam);
        }
    };
    while (!done) {
        switch (random() % 5) {
        case 0: { // a new macro on a churn key
            TKeyboardMacro& m = AddMacro("Churn", Churn[random() % 4], static_cast<int>(random() % 2));
            churn.push_back(&m);
            everFired.insert(m.Id);
            d.BuildIgnoreList();
            break;
        }
        case 1: // a deleted macro
            if (!churn.empty()) {
                TKeyboardMacro* m = churn[random() % churn.size()];
                std::erase(churn, m);
                std::erase_if(macros.Items, [m](const auto& item) { return item.get() == m; });
                d.BuildIgnoreList();
            }
            break;
        case 2: // a trigger changed in place, as a scan does
            if (!churn.empty()) {
                churn[random() % churn.size()]->KeyCode = Churn[random() % 4];
                d.BuildIgnoreList();
            }
            break;
        case 3:
            d.StartScan(static_cast<ScanMode>(1 + random() % 2), {});
            globals.DebugLog("main thread", "GEN");
            break;
        default:
            pump();
        }
    }
    input.join();
    for (auto& t : loggers)
        t.join();
    pump();

    EXPECT_TRUE(wrong.empty()) << wrong.size() << " wrong answers, the first: " << wrong.front();
    for (const std::string& id : actions.Typed)
        EXPECT_TRUE(everFired.count(std::stoi(id))) << "fired a macro that never existed: " << id;
    EXPECT_GT(area.Shown, 0);
    // Both threads (and the loggers) filled the log past its bound: one file of exactly 5001 lines
    // after the warning.
    ASSERT_EQ(p.Files.Files.count("debug_full.log"), 1u);
    const std::string& full = p.Files.Files["debug_full.log"];
    EXPECT_EQ(std::count(full.begin(), full.end(), '\n'), 5002);
    EXPECT_FALSE(globals.DebugLines);
}

} // namespace
} // namespace km
