#include "win32/Win32RawInput.h"

#include <windows.h>

#include "win32/TextConversion.h"

namespace km::win32 {

namespace {

constexpr UINT Failed = static_cast<UINT>(-1);

std::optional<std::vector<RAWINPUTDEVICELIST>> DeviceList() {
    // A device plugged in between the count and the fetch makes the buffer too small: ask again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        UINT count = 0;
        if (GetRawInputDeviceList(nullptr, &count, sizeof(RAWINPUTDEVICELIST)) == Failed) {
            return std::nullopt;
        }
        std::vector<RAWINPUTDEVICELIST> list(count);
        const UINT got = GetRawInputDeviceList(list.data(), &count, sizeof(RAWINPUTDEVICELIST));
        if (got != Failed) {
            list.resize(got);
            return list;
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<std::string> DeviceName(HANDLE device) {
    UINT chars = 0;
    if (GetRawInputDeviceInfoW(device, RIDI_DEVICENAME, nullptr, &chars) == Failed || chars == 0) {
        return std::nullopt;
    }
    std::wstring name(chars, L'\0');
    if (GetRawInputDeviceInfoW(device, RIDI_DEVICENAME, name.data(), &chars) == Failed) {
        return std::nullopt;
    }
    name.resize(name.find(L'\0') == std::wstring::npos ? name.size() : name.find(L'\0'));
    return WideToUtf8(name);
}

// The entry of one device; `listedType` stands when the device information cannot be read.
std::optional<RawDeviceEntry> Entry(HANDLE device, DWORD listedType) {
    auto name = DeviceName(device);
    if (!name) {
        return std::nullopt;
    }
    RID_DEVICE_INFO info{};
    info.cbSize = sizeof info;
    UINT size = sizeof info;
    const bool haveInfo = GetRawInputDeviceInfoW(device, RIDI_DEVICEINFO, &info, &size) != Failed;
    return RawDeviceEntry{reinterpret_cast<DeviceHandle>(device), haveInfo ? info.dwType : listedType,
                          std::move(*name)};
}

} // namespace

Win32RawInput::Win32RawInput() : buffer_((sizeof(RAWINPUT) + 7) / 8) {}

std::optional<std::vector<RawDeviceEntry>> Win32RawInput::ListDevices() {
    const auto list = DeviceList();
    if (!list) {
        return std::nullopt;
    }
    std::vector<RawDeviceEntry> devices;
    for (const RAWINPUTDEVICELIST& entry : *list) {
        if (auto device = Entry(entry.hDevice, entry.dwType)) {
            devices.push_back(std::move(*device));
        }
    }
    return devices;
}

std::optional<RawDeviceEntry> Win32RawInput::DeviceInfo(DeviceHandle device) {
    return Entry(reinterpret_cast<HANDLE>(device), RIM_TYPEHID);
}

void Win32RawInput::Register(WindowHandle target) {
    const HWND hwnd = reinterpret_cast<HWND>(target);
    RAWINPUTDEVICE devices[2] = {
        {1, 6, RIDEV_INPUTSINK | RIDEV_DEVNOTIFY, hwnd},
        {1, 2, RIDEV_INPUTSINK | RIDEV_DEVNOTIFY, hwnd},
    };
    if (RegisterRawInputDevices(devices, 2, sizeof(RAWINPUTDEVICE))) {
        return;
    }
    // A system without device notices still delivers the input.
    for (auto& device : devices) {
        device.dwFlags = RIDEV_INPUTSINK;
    }
    RegisterRawInputDevices(devices, 2, sizeof(RAWINPUTDEVICE));
}

bool Win32RawInput::Read(std::intptr_t lparam, RawInputData& out) {
    const HRAWINPUT input = reinterpret_cast<HRAWINPUT>(lparam);
    UINT size = 0;
    if (GetRawInputData(input, RID_INPUT, nullptr, &size, sizeof(RAWINPUTHEADER)) != 0 ||
        size < sizeof(RAWINPUTHEADER)) {
        return false;
    }
    if (size > buffer_.size() * sizeof(buffer_[0])) {
        buffer_.resize((size + 7) / 8); // only for an unusually large message; kept for the next one
    }
    const UINT announced = size;
    if (GetRawInputData(input, RID_INPUT, buffer_.data(), &size, sizeof(RAWINPUTHEADER)) != announced) {
        return false;
    }
    const auto& raw = *reinterpret_cast<const RAWINPUT*>(buffer_.data());
    out = {};
    out.Type = raw.header.dwType;
    out.Device = reinterpret_cast<DeviceHandle>(raw.header.hDevice);
    const std::size_t dataSize = announced - sizeof(RAWINPUTHEADER);
    switch (raw.header.dwType) {
    case RIM_TYPEKEYBOARD: {
        if (dataSize < sizeof(RAWKEYBOARD)) {
            return false;
        }
        const RAWKEYBOARD& k = raw.data.keyboard;
        out.Keyboard = {k.MakeCode, k.Flags, k.VKey, k.Message, k.ExtraInformation};
        break;
    }
    case RIM_TYPEMOUSE: {
        if (dataSize < sizeof(RAWMOUSE)) {
            return false;
        }
        const RAWMOUSE& m = raw.data.mouse;
        out.Mouse = {m.usFlags, m.usButtonFlags, m.usButtonData, m.lLastX, m.lLastY, m.ulExtraInformation};
        break;
    }
    default:
        break; // other kinds: the core needs no more than type and device
    }
    return true;
}

} // namespace km::win32
