#pragma once
// The game device manager: finds the attached game controllers through DirectInput, reads each one on
// every game tick, posts its button changes to the main window (1326 pressed, 1327 released; WParam
// the record, LParam the 0-based button) and runs the scripts registered for its axes. Controllers
// that arrive later join the list; one that is pulled out keeps its row and reports nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/DebugLog.h"
#include "base/ReportChannel.h"
#include "model/GameDeviceRecord.h"
#include "platform/GameInput.h"
#include "platform/MessageQueue.h"

namespace km {

// Runs the script procedure registered for an axis. Raises an error with the script's message when
// the procedure fails.
class IAxisScriptRunner {
public:
    virtual ~IAxisScriptRunner() = default;
    virtual void RunAxisHandler(const std::string& procedure, const std::string& device,
                                const std::string& axis, std::int32_t value) = 0;
};

class TGameControl {
public:
    TGameControl(IGameInput& input, IMessageQueue& queue, TDebugLog& log, TReportChannel& reports);
    // Releases DirectInput; the records belong to the device list and are not touched.
    ~TGameControl();
    TGameControl(const TGameControl&) = delete;
    TGameControl& operator=(const TGameControl&) = delete;

    // The devices in the order found. The device list owns them once OnNewDevice took them.
    std::vector<THIDJoystick*> Joysticks;
    // Takes each new record (the main window adds its row, which owns it). When it is not assigned the
    // manager keeps the record itself.
    std::function<void(std::unique_ptr<THIDJoystick>)> OnNewDevice;
    IAxisScriptRunner* AxisScript = nullptr;

    // Creates DirectInput and lists the attached controllers; `window` is the one whose focus the
    // devices ignore (background, non-exclusive access).
    void Init(WindowHandle window);
    bool IsActive() const;
    // The first device whose Name equals `name` without regard to case; nullptr when none.
    THIDJoystick* DeviceByName(std::string_view name) const;
    void DebugLog(const std::string& text) const;

    // One game tick: CheckInput for every device. A tick that starts while another runs (a script's
    // dialog pumps messages) does nothing.
    void Tick();
    // Refreshes the device's State from the device; a failed read leaves it as it was.
    bool ReadState(THIDJoystick& device);
    // Reads the state, posts the button changes in ascending order, then runs the axis check.
    void CheckInput(THIDJoystick& device);

    // Watches `axis` for changes larger than `delta`; an unknown axis or delta <= 0 is ignored.
    void RegisterAxisHandler(THIDJoystick& device, std::string_view axis, const std::string& procedure,
                             std::int32_t delta);
    void UnregisterAxisHandler(THIDJoystick& device, std::string_view axis);
    void FireAxisEvent(THIDJoystick& device, const std::string& procedure, std::string_view axis,
                       std::int32_t value);

    // The system's device list changed (a controller plugged in or pulled out): lists the controllers
    // again. New ones join as at start; known ones (same system ID) get a fresh device interface and
    // are read again; missing ones report nothing. During a tick the listing waits until the tick ends.
    void DeviceChange();

private:
    void Enumerate(bool atStart);
    std::unique_ptr<IGameDevice> OpenDevice(const GameGuid& instance);
    void AddDevice(const std::string& name, std::unique_ptr<IGameDevice> device, const GameGuid& guid);
    THIDJoystick* FindBySystemID(const std::string& systemId) const;
    void CheckAxes(THIDJoystick& device);

    IGameInput& input_;
    IMessageQueue& queue_;
    TDebugLog& log_;
    TReportChannel& reports_;
    WindowHandle window_ = 0;
    bool ticking_ = false;
    bool changePending_ = false;
    std::vector<std::unique_ptr<THIDJoystick>> unowned_;
};

} // namespace km
