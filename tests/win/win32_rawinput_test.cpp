/*
 * Checks the raw-input adapter against the system's own devices and against input injected with
 * keybd_event and mouse_event. ListDevices must report exactly one keyboard and one mouse, each
 * with a handle and a HID interface name, and Register must sign the window up for both as
 * background input with device notices. The reading tests put a foreign window in front, register
 * a hidden test window and inject tagged input. ReadInput then drains WM_INPUT, keeping only
 * records whose extra information equals InjectionTag. The last test shows that Read refuses
 * values that are no raw-input handle.
 */
#include <gtest/gtest.h>

#include "AdapterTestSupport.h"
#include "win32/Win32RawInput.h"

namespace km::win32 {
namespace {

using test::TestWindow;

// Reads every WM_INPUT that reaches `window` until `enough` records arrived or the time is up.
// The input the test injected (tagged with InjectionTag), until `enough` records came: the display's own
// pointer motion (a window appearing under the pointer) may arrive in between and is left out.
std::vector<RawInputData> ReadInput(Win32RawInput& rawInput, HWND window, std::size_t enough) {
    std::vector<RawInputData> records;
    const DWORD start = GetTickCount();
    // Gives up after about five seconds; the unsigned subtraction of tick counts stays right even
    // when GetTickCount wraps around. The inner loop drains everything that is queued, so more
    // than `enough` records can come back.
    while (records.size() < enough && GetTickCount() - start < 5000) {
        MSG m;
        while (PeekMessageW(&m, window, WM_INPUT, WM_INPUT, PM_REMOVE)) {
            RawInputData data;
            // Only a successful read whose extra information carries InjectionTag is kept;
            // anything else is still dispatched below.
            const bool read = rawInput.Read(m.lParam, data);
            const std::uint32_t extra =
                data.Type == RimTypeKeyboard ? data.Keyboard.ExtraInformation : data.Mouse.ExtraInformation;
            if (read && extra == InjectionTag) {
                records.push_back(data);
            }
            DispatchMessageW(&m); // lets the system release the input's data
        }
        // Gives the injected input time to arrive before the queue is looked at again.
        Sleep(5);
    }
    return records;
}

TEST(RawInput, ListsWinesOneKeyboardAndOneMouseByInterfaceName) {
    Win32RawInput rawInput;
    const auto devices = rawInput.ListDevices();
    ASSERT_TRUE(devices.has_value());

    int keyboards = 0, mice = 0;
    for (const RawDeviceEntry& device : *devices) {
        SCOPED_TRACE(device.Name);
        EXPECT_NE(device.Handle, 0u);
        // rfind with position 0 only matches at the start, so this is a starts-with test for the
        // interface prefix.
        EXPECT_EQ(device.Name.rfind("\\\\?\\HID", 0), 0u);
        // A NUL inside the name would mean the terminator was counted into its length.
        EXPECT_EQ(device.Name.find('\0'), std::string::npos);
        // Each comparison adds 1 or 0, so the counts come out as whole numbers of devices.
        keyboards += device.Type == RimTypeKeyboard;
        mice += device.Type == RimTypeMouse;
    }
    EXPECT_EQ(keyboards, 1);
    EXPECT_EQ(mice, 1);
}

TEST(RawInput, RegistersKeyboardAndMouseAsBackgroundInputWithDeviceNoticesForTheWindow) {
    TestWindow window(L"KmRawRegister", L"raw input");
    Win32RawInput rawInput;
    rawInput.Register(window.Handle());

    RAWINPUTDEVICE registered[8];
    UINT count = 8;
    // The return value is the number of registered devices; the buffer holds 8, but exactly the
    // two from Register are expected.
    ASSERT_EQ(GetRegisteredRawInputDevices(registered, &count, sizeof(RAWINPUTDEVICE)), 2u);
    for (const RAWINPUTDEVICE& device : std::vector<RAWINPUTDEVICE>(registered, registered + 2)) {
        EXPECT_EQ(device.usUsagePage, 1u);
        // Usage page 1 is HID generic desktop; usage 6 is a keyboard and usage 2 a mouse.
        EXPECT_TRUE(device.usUsage == 6 || device.usUsage == 2) << device.usUsage;
        EXPECT_EQ(device.dwFlags, static_cast<DWORD>(RIDEV_INPUTSINK | RIDEV_DEVNOTIFY));
        EXPECT_EQ(device.hwndTarget, window.Get());
    }
    // Together with the check above, this means one keyboard and one mouse were registered, not
    // the same usage twice.
    EXPECT_NE(registered[0].usUsage, registered[1].usUsage);
}

TEST(RawInput, ReadsInjectedKeysWithTheirKeyMessageAndExtraInformation) {
    const test::ForeignForegroundWindow foreground; // input for the hidden window arrives only as a sink
    ASSERT_TRUE(foreground.InFront);
    TestWindow window(L"KmRawKeys", L"raw keys");
    Win32RawInput rawInput;
    rawInput.Register(window.Handle());
    const BYTE key = VK_F14; // types nothing into the window in front
    keybd_event(key, 0, 0, InjectionTag);
    keybd_event(key, 0, KEYEVENTF_KEYUP, InjectionTag);

    std::vector<RawInputData> keys;
    for (const RawInputData& data : ReadInput(rawInput, window.Get(), 2)) {
        if (data.Type == RimTypeKeyboard) {
            keys.push_back(data);
        }
    }
    ASSERT_EQ(keys.size(), 2u);
    const std::uint32_t messages[] = {msg::KeyDown, msg::KeyUp};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(keys[i].Keyboard.VKey, key);
        EXPECT_EQ(keys[i].Keyboard.Message, messages[i]);
        EXPECT_EQ(keys[i].Keyboard.ExtraInformation, InjectionTag);
        // RI_KEY_BREAK marks the release, so it must be clear on the key-down record and set on
        // the key-up record.
        EXPECT_EQ(keys[i].Keyboard.Flags & RI_KEY_BREAK, i == 0 ? 0 : RI_KEY_BREAK);
        EXPECT_NE(keys[i].Device, 0u); // Wine names the keyboard even for injected keys
    }
}

TEST(RawInput, ReadsInjectedMouseMovementAndWheel) {
    const test::ForeignForegroundWindow foreground; // input for the hidden window arrives only as a sink
    ASSERT_TRUE(foreground.InFront);
    TestWindow window(L"KmRawMouse", L"raw mouse");
    Win32RawInput rawInput;
    rawInput.Register(window.Handle());
    // A relative move of 5 right and 3 up; the -3 is passed as a DWORD and must read back as a
    // signed LastY of -3.
    mouse_event(MOUSEEVENTF_MOVE, 5, static_cast<DWORD>(-3), 0, InjectionTag);
    // One wheel notch in the negative direction; the delta also travels as a DWORD.
    mouse_event(MOUSEEVENTF_WHEEL, 0, 0, static_cast<DWORD>(-WHEEL_DELTA), InjectionTag);

    std::vector<RawInputData> mouse;
    for (const RawInputData& data : ReadInput(rawInput, window.Get(), 2)) {
        if (data.Type == RimTypeMouse) {
            mouse.push_back(data);
        }
    }
    ASSERT_EQ(mouse.size(), 2u);
    EXPECT_EQ(mouse[0].Mouse.ButtonFlags, 0u);
    EXPECT_EQ(mouse[0].Mouse.LastX, 5);
    EXPECT_EQ(mouse[0].Mouse.LastY, -3);
    EXPECT_EQ(mouse[0].Mouse.ExtraInformation, InjectionTag);
    EXPECT_EQ(mouse[1].Mouse.ButtonFlags, RI_MOUSE_WHEEL);
    // The wheel delta sits in ButtonData as an unsigned field, so it must be read as a signed
    // 16-bit value to give -WHEEL_DELTA.
    EXPECT_EQ(static_cast<std::int16_t>(mouse[1].Mouse.ButtonData), -WHEEL_DELTA);
    EXPECT_EQ(mouse[1].Mouse.ExtraInformation, InjectionTag);
}

TEST(RawInput, ReadOfSomethingThatIsNoRawInputFails) {
    Win32RawInput rawInput;
    RawInputData data;
    // Zero, an arbitrary number and -1 are none of them a raw-input handle, so each read must
    // fail.
    for (const std::intptr_t lparam : {std::intptr_t{0}, std::intptr_t{12345}, std::intptr_t{-1}}) {
        EXPECT_FALSE(rawInput.Read(lparam, data)) << lparam;
    }
}

} // namespace
} // namespace km::win32
