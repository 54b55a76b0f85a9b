/*
 * Makes game devices reachable from scripts: each view passes button and axis reads to its
 * joystick record, and passes axis-handler registration to the manager along with that record. The
 * link finds a record by name and builds its view on the first lookup.
 */
#include "scripting/GameScriptLinks.h"

#include "gamedev/GameDeviceManager.h"

namespace km {

std::int32_t TGameScriptDevice::ButtonState(std::int32_t number) {
    return device_->ButtonState(number);
}

std::int32_t TGameScriptDevice::AxisValue(const std::string& axis) {
    return device_->AxisValue(axis);
}

void TGameScriptDevice::RegisterAxisHandler(const std::string& axis, const std::string& procName,
                                            std::int32_t delta) {
    games_.RegisterAxisHandler(*device_, axis, procName, delta);
}

void TGameScriptDevice::UnregisterAxisHandler(const std::string& axis) {
    games_.UnregisterAxisHandler(*device_, axis);
}

IScriptGameDevice* TGameScriptLink::DeviceByName(const std::string& name) {
    THIDJoystick* device = games_.DeviceByName(name);
    if (!device)
        return nullptr;
    // A record not seen before gets an empty slot here, which is filled below; later lookups
    // return that same view.
    auto& view = views_[device];
    if (!view)
        view = std::make_unique<TGameScriptDevice>(games_, device);
    return view.get();
}

} // namespace km
