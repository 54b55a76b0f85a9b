/*
 * Wraps DirectInput 8 for game controllers. Create makes the DirectInput object and must come
 * first: until it succeeds, AttachedControllers returns an empty list and CreateDevice returns
 * null. AttachedControllers lists instance GUIDs and names, and CreateDevice opens one of them as
 * a Win32GameDevice that releases its interface when destroyed. GUIDs and the joystick state cross
 * into the core as its own types, copied field by field or byte for byte.
 */
#include "win32/Win32GameInput.h"

#include <windows.h>

#define DIRECTINPUT_VERSION 0x0800
#include <dinput.h>

#include <cstring>

#include "win32/TextConversion.h"

namespace km::win32 {

namespace {

GUID ToGuid(const GameGuid& g) {
    GUID guid;
    guid.Data1 = g.Data1;
    guid.Data2 = g.Data2;
    guid.Data3 = g.Data3;
    std::memcpy(guid.Data4, g.Data4.data(), sizeof guid.Data4);
    return guid;
}

GameGuid FromGuid(const GUID& guid) {
    GameGuid g;
    g.Data1 = guid.Data1;
    g.Data2 = guid.Data2;
    g.Data3 = guid.Data3;
    std::memcpy(g.Data4.data(), guid.Data4, sizeof guid.Data4);
    return g;
}

// ReadState copies the state byte for byte into TJoyState, which holds only while the two records
// have the same size and layout.
static_assert(sizeof(DIJOYSTATE2) == sizeof(TJoyState), "the state record is DIJOYSTATE2");
static_assert(sizeof(DIDEVCAPS) == 44, "capabilities of DirectInput 8");

class Win32GameDevice : public IGameDevice {
public:
    explicit Win32GameDevice(IDirectInputDevice8W* device) : device_(device) {}
    // Owns one reference to the device, unacquired and released once here, which is why copying is
    // deleted.
    ~Win32GameDevice() override {
        device_->Unacquire();
        device_->Release();
    }
    Win32GameDevice(const Win32GameDevice&) = delete;
    Win32GameDevice& operator=(const Win32GameDevice&) = delete;

    // c_dfDIJoystick2 is the data format that matches DIJOYSTATE2, the record ReadState asks for.
    bool SetJoystickFormat() override { return SUCCEEDED(device_->SetDataFormat(&c_dfDIJoystick2)); }
    bool SetBackgroundNonExclusive(WindowHandle window) override {
        return SUCCEEDED(device_->SetCooperativeLevel(reinterpret_cast<HWND>(window),
                                                      DISCL_BACKGROUND | DISCL_NONEXCLUSIVE));
    }
    std::optional<std::int32_t> ButtonCount() override {
        DIDEVCAPS caps{};
        caps.dwSize = sizeof caps;
        if (FAILED(device_->GetCapabilities(&caps)))
            return std::nullopt;
        return static_cast<std::int32_t>(caps.dwButtons);
    }
    bool Poll() override { return SUCCEEDED(device_->Poll()); }
    bool Acquire() override { return SUCCEEDED(device_->Acquire()); }
    bool ReadState(TJoyState& state) override {
        DIJOYSTATE2 raw;
        if (FAILED(device_->GetDeviceState(sizeof raw, &raw)))
            return false;
        std::memcpy(static_cast<void*>(&state), &raw, sizeof raw);
        return true;
    }

private:
    IDirectInputDevice8W* device_;
};

BOOL CALLBACK CollectController(LPCDIDEVICEINSTANCEW instance, LPVOID context) {
    auto& list = *static_cast<std::vector<GameDeviceInstance>*>(context);
    // The name field is fixed-size and need not end in a zero.
    const wchar_t* name = instance->tszInstanceName;
    // wcsnlen stops at MAX_PATH, the field's length, when no zero ends the name.
    const std::size_t length = wcsnlen(name, MAX_PATH);
    list.push_back({FromGuid(instance->guidInstance), WideToUtf8(std::wstring(name, length))});
    return DIENUM_CONTINUE;
}

} // namespace

Win32GameInput::~Win32GameInput() {
    Release();
}

std::uint32_t Win32GameInput::Create() {
    // Creating again first drops any earlier object.
    Release();
    void* created = nullptr;
    const HRESULT result = DirectInput8Create(GetModuleHandleW(nullptr), DIRECTINPUT_VERSION,
                                              IID_IDirectInput8W, &created, nullptr);
    // Returns 0 on success and the failing HRESULT as a number otherwise. A success that produced
    // no object is reported as E_POINTER.
    if (FAILED(result) || !created)
        return static_cast<std::uint32_t>(FAILED(result) ? result : E_POINTER);
    input_ = static_cast<IDirectInput8W*>(created);
    return 0;
}

void Win32GameInput::Release() {
    if (input_) {
        input_->Release();
        input_ = nullptr;
    }
}

std::vector<GameDeviceInstance> Win32GameInput::AttachedControllers() {
    std::vector<GameDeviceInstance> list;
    if (input_)
        input_->EnumDevices(DI8DEVCLASS_GAMECTRL, CollectController, &list, DIEDFL_ATTACHEDONLY);
    return list;
}

std::unique_ptr<IGameDevice> Win32GameInput::CreateDevice(const GameGuid& instance) {
    if (!input_)
        return nullptr;
    IDirectInputDevice8W* device = nullptr;
    if (FAILED(input_->CreateDevice(ToGuid(instance), &device, nullptr)) || !device)
        return nullptr;
    return std::make_unique<Win32GameDevice>(device);
}

} // namespace km::win32
