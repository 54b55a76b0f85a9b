#pragma once
// Everything that crosses between the input thread (TQuestionPath) and the main thread
// (TInputDispatcher), besides the messages each posts to the other's window. Neither side ever waits
// for the other here: the triggers go over as immutable snapshots, single events through sequence-locked
// slots, and the few states that both change (the scan, the active layers) are atomics. Each member
// says which thread may call it.
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "input/AskedInputs.h"
#include "input/LatestEventSlot.h"
#include "input/LayerState.h"
#include "input/ProgramNames.h"
#include "input/RawInputDevices.h"
#include "input/SnapshotHandover.h"
#include "input/TriggerIndex.h"
#include "platform/Keyboard.h"
#include "platform/MessageQueue.h"

namespace km {

// What the question path reads of the macro list and the probes, as they were when it was built.
struct TQuestionSnapshot {
    TTriggerIndex Macros;
    std::vector<std::string> MacroNames; // by position in the macro list, for the log
    TTriggerIndex Probes;
    std::vector<DeviceHandle> ListedDevices; // raw handles of the device list's rows, sorted
    std::vector<int> ListedSlots;            // the layer slot of each of ListedDevices
    hook::AskedInputs Asked;                 // what the hooks ask about while no scan runs
    TProgramNames Programs;                  // the numbers of the programs in both indexes' lists
    std::uint64_t Generation = 0;            // this snapshot's number; 0 for none

    // The layer slot of the device with this raw handle; -1 for a device not listed.
    int SlotOf(DeviceHandle device) const;
};

// A running scan takes the next input of a listed device as a trigger: Assign gives it to the macro
// being edited, Find selects the macro it fires. Its number travels as the WParam of InputScanned.
enum class ScanMode : int { Idle = 0, Assign = 1, Find = 2 };

class TInputHandover {
public:
    // `mainQueue` is the main window's: where the input thread posts what the main thread shows or does.
    explicit TInputHandover(IMessageQueue& mainQueue) : mainQueue_(mainQueue) {}
    TInputHandover(const TInputHandover&) = delete;
    TInputHandover& operator=(const TInputHandover&) = delete;

    // --- The triggers: written by the main thread, read by the input thread ---
    void PublishSnapshot(TQuestionSnapshot snapshot) { snapshots_.Publish(std::move(snapshot)); }
    // Input thread: the newest snapshot (null before the first); valid until its next call.
    const TQuestionSnapshot* CurrentSnapshot() { return snapshots_.Current(); }

    // --- The asked inputs: the main thread marks them stale, the input thread publishes them ---
    // Main thread, before it posts AskedInputsChanged: should the message be refused, the next Raw Input
    // event publishes.
    void MarkAskedStale() { askedStale_.store(true, std::memory_order_release); }
    bool AskedStale() const { return askedStale_.load(std::memory_order_acquire); }
    // Input thread, before it publishes.
    void ClearAskedStale() { askedStale_.store(false, std::memory_order_release); }

    // --- The test area's newest event: from the input thread to the main thread ---
    // Each InputShown wakes the main thread, which redraws the test area; a key of the program in front
    // that comes meanwhile waits for the CPU the redraw takes. So the area follows the input at most
    // every ShownIntervalMs, which the eye cannot tell from every event.
    static constexpr std::uint32_t ShownIntervalMs = 100;
    // Input thread: refreshes the slot; posts InputShown unless one was posted less than ShownIntervalMs
    // before the event's time (ShowDeferredEvent posts it then) or is still on its way (the main thread
    // takes the newest event when it comes).
    void ShowEvent(const TInputEvent& e);
    // Input thread, on its heartbeat: posts the event that ShowEvent held back, once its interval is over.
    void ShowDeferredEvent(std::uint32_t now);
    // Main thread, on InputShown: the newest event.
    TInputEvent TakeShownEvent();

    // --- The scan: started by the main thread, ended by whichever thread captures the input ---
    ScanMode Scan() const { return scan_.load(std::memory_order_acquire); }
    // Main thread: notes the keys `held` holds (they are passed over until released), then starts.
    void StartScan(ScanMode mode, const KeyboardState& held);
    // Main thread: runs the scan again with the keys still held since it first started.
    void ResumeScan(ScanMode mode) { scan_.store(mode, std::memory_order_release); }
    // Either thread: ends the scan; returns the mode it ended (Idle: another capture came first).
    ScanMode EndScan() { return scan_.exchange(ScanMode::Idle, std::memory_order_acq_rel); }
    // Input thread: true for a key held since the scan started and not released since; its release
    // is passed over too, and ends the hold.
    bool HeldSinceScanStart(const TInputEvent& e);
    // Input thread: hands the captured event to the main thread (InputScanned).
    void HandScanned(const TInputEvent& e, ScanMode mode);
    // Main thread, on InputScanned.
    TInputEvent ScannedEvent() const { return scanned_.Load(); }

    // --- The program in front: learnt by the input thread, read by the main thread ---
    // Input thread: only when the window in front changes to another program, never per input.
    void PublishForeground(std::string program) { foreground_.Publish(std::move(program)); }
    // Main thread: empty while unknown.
    std::string ForegroundProgram();

    // --- The active layers: either thread (see LayerState.h) ---
    TLayerState& Layers() { return layers_; }
    // Carries out a layer key or a layer button's command on the device in `slot`. Returns the layer
    // that the press holds (the base layer: none).
    LayerId ApplyLayerCommand(LayerCommandCode command, LayerId layer, int slot);
    // Sets the active layer and tells the main thread when it changed.
    void SetActiveLayer(int slot, LayerId layer);
    // The end of a held layer: back to `back` (the layer another key still holds, or the base layer)
    // while `layer` is still active; tells the main thread when the active layer changed.
    void EndLayer(int slot, LayerId layer, LayerId back = BaseLayer);

private:
    void PostShown(std::uint32_t time);
    void PostLayerChanged(int slot, LayerId layer);

    IMessageQueue& mainQueue_;
    TSnapshotHandover<TQuestionSnapshot> snapshots_;
    std::atomic<bool> askedStale_{false};
    TLatestEventSlot latest_;
    std::atomic<bool> shownPosted_{false};
    // Input thread only: the time of the last InputShown posted (none yet: the first event posts), and
    // whether the slot holds an event posted since.
    std::uint32_t lastShownPost_ = 0;
    bool shownPostedOnce_ = false;
    bool shownDeferred_ = false;
    std::atomic<ScanMode> scan_{ScanMode::Idle};
    // Keys held when the running scan started and not released since (non-zero): written by the main
    // thread before it sets the mode, cleared by the input thread on their release.
    std::array<std::atomic<std::uint8_t>, 256> heldAtScanStart_{};
    TLatestEventSlot scanned_;
    TSnapshotHandover<std::string> foreground_;
    std::string foregroundSeen_; // main thread: the newest one taken
    TLayerState layers_;
};

} // namespace km
