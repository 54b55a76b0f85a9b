// A stand-in dinput8.dll for tests: DirectInput 8 (Unicode interface) offering the game controllers of
// the pads file (GamepadFile.h). Only what Keymesh uses is implemented: enumeration of game
// controllers, device creation, the standard joystick format, cooperative level, capabilities, poll,
// acquire and the state read. A controller that leaves the file is unplugged: its devices report input
// lost, as DirectInput's do. Like the system, it tells the process's top-level windows with
// WM_DEVICECHANGE (DBT_DEVNODES_CHANGED) when the set of attached controllers changes.
#include <windows.h>

#include <dbt.h>
// Must be defined before dinput.h so the header declares the version 8 interfaces.
// DirectInput8Create also compares the caller's version with it.
#define DIRECTINPUT_VERSION 0x0800
#include <dinput.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "GamepadFile.h"

namespace standin {
namespace {

// Prints in uppercase hex with no prefix. Eight digits fit easily in 16 characters.
std::string Hex(unsigned long value) {
    char text[16];
    wsprintfA(text, "%lX", value);
    return text;
}

// Each device is bound to a pad index and keeps no copy of that pad, so file changes show on the
// next call. Calls must come in order: SetDataFormat, then Acquire, then Poll or GetDeviceState.
class Device final : public IDirectInputDevice8W {
public:
    explicit Device(int pad) : pad_(pad) {}

    // IUnknown
    STDMETHOD(QueryInterface)(REFIID riid, void** out) override {
        if (!out)
            return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDirectInputDevice8W)) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The count is atomic so that AddRef and Release on different threads never lose a step. It
    // starts at 1 for the creator, and the object deletes itself at zero.
    STDMETHOD_(ULONG, AddRef)() override { return ++refs_; }
    STDMETHOD_(ULONG, Release)() override {
        const ULONG left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }

    // IDirectInputDevice8W: what Keymesh calls.
    STDMETHOD(GetCapabilities)(LPDIDEVCAPS caps) override {
        // The caller must set dwSize exactly. Axes and POVs are fixed at 6 and 1; only the
        // attached flag and the button count come from the file.
        if (!caps || caps->dwSize != sizeof(DIDEVCAPS))
            return DIERR_INVALIDPARAM;
        const Pad pad = Current();
        caps->dwFlags = pad.Attached ? DIDC_ATTACHED : 0;
        caps->dwDevType = DI8DEVTYPE_JOYSTICK | (DI8DEVTYPEJOYSTICK_STANDARD << 8);
        caps->dwAxes = 6;
        caps->dwButtons = pad.Buttons;
        caps->dwPOVs = 1;
        return DI_OK;
    }
    STDMETHOD(SetDataFormat)(LPCDIDATAFORMAT format) override {
        // Only the size of the format is checked, and the format cannot be changed while acquired.
        // The logged header fields let tests check what was passed.
        if (!format || format->dwDataSize != sizeof(DIJOYSTATE2) || acquired_)
            return DIERR_INVALIDPARAM;
        formatSet_ = true;
        LogCall("SetDataFormat " + std::to_string(format->dwSize) + " " + std::to_string(format->dwObjSize) +
                " " + Hex(format->dwFlags) + " " + std::to_string(format->dwNumObjs) + " " +
                std::to_string(format->dwDataSize));
        return DI_OK;
    }
    STDMETHOD(SetCooperativeLevel)(HWND window, DWORD flags) override {
        // The flags are only logged. Success depends only on the window existing.
        LogCall("SetCooperativeLevel " + std::to_string(flags) +
                (IsWindow(window) ? " window" : " no window"));
        return IsWindow(window) ? DI_OK : DIERR_INVALIDPARAM;
    }
    STDMETHOD(Acquire)() override {
        if (!formatSet_)
            return DIERR_INVALIDPARAM;
        if (!Current().Attached)
            return DIERR_UNPLUGGED;
        const bool was = acquired_;
        acquired_ = true;
        // Acquiring twice returns S_FALSE. An unplugged pad cannot be acquired until its pad line
        // returns.
        return was ? S_FALSE : DI_OK;
    }
    STDMETHOD(Unacquire)() override {
        acquired_ = false;
        return DI_OK;
    }
    // Polling changes nothing here, so it reports DI_NOEFFECT. A lost pad drops the acquisition,
    // so the caller has to Acquire again.
    STDMETHOD(Poll)() override {
        if (!acquired_)
            return DIERR_NOTACQUIRED;
        if (!Current().Attached) {
            acquired_ = false;
            return DIERR_INPUTLOST;
        }
        return DI_NOEFFECT;
    }
    STDMETHOD(GetDeviceState)(DWORD size, LPVOID data) override {
        if (!data || size != sizeof(DIJOYSTATE2))
            return DIERR_INVALIDPARAM;
        if (!acquired_)
            return DIERR_NOTACQUIRED;
        const Pad pad = Current();
        if (!pad.Attached) {
            acquired_ = false;
            return DIERR_INPUTLOST;
        }
        // All 68 slots are 272 bytes, which is exactly sizeof(DIJOYSTATE2), so the file's slots
        // are copied as they stand.
        std::memcpy(data, pad.Slots.data(), sizeof(DIJOYSTATE2));
        return DI_OK;
    }

    // The rest of the interface: not offered.
    STDMETHOD(EnumObjects)(LPDIENUMDEVICEOBJECTSCALLBACKW, LPVOID, DWORD) override { return E_NOTIMPL; }
    STDMETHOD(GetProperty)(REFGUID, LPDIPROPHEADER) override { return E_NOTIMPL; }
    STDMETHOD(SetProperty)(REFGUID, LPCDIPROPHEADER) override { return E_NOTIMPL; }
    STDMETHOD(GetDeviceData)(DWORD, LPDIDEVICEOBJECTDATA, LPDWORD, DWORD) override { return E_NOTIMPL; }
    STDMETHOD(SetEventNotification)(HANDLE) override { return E_NOTIMPL; }
    STDMETHOD(GetObjectInfo)(LPDIDEVICEOBJECTINSTANCEW, DWORD, DWORD) override { return E_NOTIMPL; }
    STDMETHOD(GetDeviceInfo)(LPDIDEVICEINSTANCEW) override { return E_NOTIMPL; }
    STDMETHOD(RunControlPanel)(HWND, DWORD) override { return E_NOTIMPL; }
    STDMETHOD(Initialize)(HINSTANCE, DWORD, REFGUID) override { return E_NOTIMPL; }
    STDMETHOD(CreateEffect)(REFGUID, LPCDIEFFECT, LPDIRECTINPUTEFFECT*, LPUNKNOWN) override {
        return E_NOTIMPL;
    }
    STDMETHOD(EnumEffects)(LPDIENUMEFFECTSCALLBACKW, LPVOID, DWORD) override { return E_NOTIMPL; }
    STDMETHOD(GetEffectInfo)(LPDIEFFECTINFOW, REFGUID) override { return E_NOTIMPL; }
    STDMETHOD(GetForceFeedbackState)(LPDWORD) override { return E_NOTIMPL; }
    STDMETHOD(SendForceFeedbackCommand)(DWORD) override { return E_NOTIMPL; }
    STDMETHOD(EnumCreatedEffectObjects)(LPDIENUMCREATEDEFFECTOBJECTSCALLBACK, LPVOID, DWORD) override {
        return E_NOTIMPL;
    }
    STDMETHOD(Escape)(LPDIEFFESCAPE) override { return E_NOTIMPL; }
    STDMETHOD(SendDeviceData)(DWORD, LPCDIDEVICEOBJECTDATA, LPDWORD, DWORD) override { return E_NOTIMPL; }
    STDMETHOD(EnumEffectsInFile)(LPCWSTR, LPDIENUMEFFECTSINFILECALLBACK, LPVOID, DWORD) override {
        return E_NOTIMPL;
    }
    STDMETHOD(WriteEffectToFile)(LPCWSTR, DWORD, LPDIFILEEFFECT, DWORD) override { return E_NOTIMPL; }
    STDMETHOD(BuildActionMap)(LPDIACTIONFORMATW, LPCWSTR, DWORD) override { return E_NOTIMPL; }
    STDMETHOD(SetActionMap)(LPDIACTIONFORMATW, LPCWSTR, DWORD) override { return E_NOTIMPL; }
    STDMETHOD(GetImageInfo)(LPDIDEVICEIMAGEINFOHEADERW) override { return E_NOTIMPL; }

private:
    // Rereads the whole file on each call, so every Poll or GetDeviceState costs one file read.
    Pad Current() const { return ReadPads().Pad[static_cast<std::size_t>(pad_)]; }

    std::atomic<ULONG> refs_{1};
    int pad_;
    bool formatSet_ = false;
    bool acquired_ = false;
};

// EnumWindows covers top-level windows of every process; only this process's windows are told.
// Posting keeps a busy window from blocking the watcher.
BOOL CALLBACK TellWindow(HWND window, LPARAM) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId())
        PostMessageW(window, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
    return TRUE;
}

// Tells the process's top-level windows when controllers come or go, as the system does.
DWORD WINAPI WatchPads(LPVOID) {
    // Compares only the attached masks every 50 ms, so pressing a button never triggers a message.
    // The thread runs for the life of the process.
    unsigned last = ReadPads().AttachedMask();
    for (;;) {
        Sleep(50);
        const unsigned now = ReadPads().AttachedMask();
        if (now == last)
            continue;
        last = now;
        EnumWindows(TellWindow, 0);
    }
}

class DirectInput final : public IDirectInput8W {
public:
    STDMETHOD(QueryInterface)(REFIID riid, void** out) override {
        if (!out)
            return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDirectInput8W)) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHOD_(ULONG, AddRef)() override { return ++refs_; }
    STDMETHOD_(ULONG, Release)() override {
        const ULONG left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }

    // On failure *out is left null. A pad that is not attached when the device is created gives
    // DIERR_DEVICENOTREG. The new device has one reference, owned by the caller.
    STDMETHOD(CreateDevice)(REFGUID guid, LPDIRECTINPUTDEVICE8W* out, LPUNKNOWN outer) override {
        if (!out || outer)
            return DIERR_INVALIDPARAM;
        *out = nullptr;
        const int pad = PadOfGuid(guid);
        if (pad < 0 || !ReadPads().Pad[static_cast<std::size_t>(pad)].Attached)
            return DIERR_DEVICENOTREG;
        *out = new Device(pad);
        return DI_OK;
    }
    STDMETHOD(EnumDevices)
    (DWORD type, LPDIENUMDEVICESCALLBACKW callback, LPVOID context, DWORD flags) override {
        if (!callback)
            return DIERR_INVALIDPARAM;
        LogCall("EnumDevices " + std::to_string(type) + " " + std::to_string(flags));
        // Other device classes succeed with no callbacks. Flags are logged but do not filter,
        // since only attached pads are listed anyway.
        if (type != DI8DEVCLASS_ALL && type != DI8DEVCLASS_GAMECTRL)
            return DI_OK;
        const Pads pads = ReadPads();
        for (int i = 0; i < MaxPads; ++i) {
            const Pad& pad = pads.Pad[static_cast<std::size_t>(i)];
            if (!pad.Attached)
                continue;
            DIDEVICEINSTANCEW instance{};
            instance.dwSize = sizeof instance;
            instance.guidInstance = PadGuid(i);
            instance.guidProduct = PadGuid(i);
            instance.dwDevType = DI8DEVTYPE_JOYSTICK | (DI8DEVTYPEJOYSTICK_STANDARD << 8);
            // The fixed-size name field, filled to the brim when the name is that long: no zero at its end.
            std::memset(instance.tszInstanceName, 0, sizeof instance.tszInstanceName);
            std::memcpy(instance.tszInstanceName, pad.Name.data(),
                        std::min<std::size_t>(pad.Name.size(), MAX_PATH) * sizeof(wchar_t));
            lstrcpynW(instance.tszProductName, L"Keymesh test controller", MAX_PATH);
            // The callback can end the enumeration early with DIENUM_STOP.
            if (callback(&instance, context) == DIENUM_STOP)
                break;
        }
        return DI_OK;
    }
    STDMETHOD(GetDeviceStatus)(REFGUID guid) override {
        const int pad = PadOfGuid(guid);
        // An unknown GUID also gives DI_NOTATTACHED.
        return pad >= 0 && ReadPads().Pad[static_cast<std::size_t>(pad)].Attached ? DI_OK : DI_NOTATTACHED;
    }
    STDMETHOD(RunControlPanel)(HWND, DWORD) override { return E_NOTIMPL; }
    STDMETHOD(Initialize)(HINSTANCE, DWORD) override { return DI_OK; }
    STDMETHOD(FindDevice)(REFGUID, LPCWSTR, LPGUID) override { return E_NOTIMPL; }
    STDMETHOD(EnumDevicesBySemantics)
    (LPCWSTR, LPDIACTIONFORMATW, LPDIENUMDEVICESBYSEMANTICSCBW, LPVOID, DWORD) override { return E_NOTIMPL; }
    STDMETHOD(ConfigureDevices)
    (LPDICONFIGUREDEVICESCALLBACK, LPDICONFIGUREDEVICESPARAMSW, DWORD, LPVOID) override { return E_NOTIMPL; }

private:
    std::atomic<ULONG> refs_{1};
};

} // namespace
} // namespace standin

extern "C" __declspec(dllexport) HRESULT WINAPI
    DirectInput8Create(HINSTANCE, DWORD version, REFIID riid, LPVOID* out, LPUNKNOWN outer) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // The version must be exactly 0x0800. Lower and higher versions get different errors.
    if (version != DIRECTINPUT_VERSION)
        return version < DIRECTINPUT_VERSION ? DIERR_OLDDIRECTINPUTVERSION : DIERR_BETADIRECTINPUTVERSION;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    if (!IsEqualIID(riid, IID_IDirectInput8W))
        return E_NOINTERFACE; // only the Unicode interface is offered
    // The exchange makes sure the watcher thread starts only once per process, even when calls run
    // at the same time. Its handle is closed at once, but the thread keeps running.
    static std::atomic<bool> watching{false};
    if (!watching.exchange(true))
        CloseHandle(CreateThread(nullptr, 0, standin::WatchPads, nullptr, 0, nullptr));
    *out = new standin::DirectInput();
    return DI_OK;
}
