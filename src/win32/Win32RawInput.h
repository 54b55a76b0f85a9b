#pragma once
#include <cstdint>
#include <vector>

#include "platform/RawInput.h"

namespace km::win32 {

class Win32RawInput : public IRawInput {
public:
    Win32RawInput();

    std::optional<std::vector<RawDeviceEntry>> ListDevices() override;
    std::optional<RawDeviceEntry> DeviceInfo(DeviceHandle device) override;
    // Keyboards (usage page 1, usage 6) and mice (page 1, usage 2), also while in the background, with
    // notices of arrival and removal (WM_INPUT_DEVICE_CHANGE).
    void Register(WindowHandle target) override;
    bool Read(std::intptr_t lparam, RawInputData& out) override;

private:
    // Reused for every message: Read runs for each key stroke and mouse movement of every device.
    // 8-byte elements keep the pointer-sized fields of the data aligned.
    std::vector<std::uint64_t> buffer_;
};

} // namespace km::win32
