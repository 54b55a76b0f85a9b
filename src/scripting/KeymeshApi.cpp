/*
 * Carries out Keymesh's script API. Simulator calls go to the FSX, FSUIPC and XPL links in
 * Services, and device calls go to the game devices there; when a link is missing, each call gives
 * zero, empty or no effect. Clicks and key sequences go through the system, desktop and keyboard
 * ports. Free helpers convert event parameters, pad texts and scale axis readings. Layer calls go
 * through the SetDeviceLayer and GetDeviceLayer callbacks.
 */
#include "scripting/KeymeshApi.h"

#include <cmath>

#include "actions/SendKeys.h"
#include "actions/KeystrokeBuffer.h"
#include "base/Errors.h"

namespace km {

namespace {
constexpr std::uint32_t MoveAbsolute = 0x8001; // MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE

// The down and up flags of actions 1 (left), 2 (middle) and 3 (right), absolute.
constexpr std::uint32_t ButtonFlags[3][2] = {{0x8002, 0x8004}, {0x8020, 0x8040}, {0x8008, 0x8010}};

// Code points of a UTF-8 text; a byte that starts no valid sequence counts as one character.
std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte alone sets the length: below 0x80 one byte, from 0xC0 two, from 0xE0
        // three, from 0xF0 four, and a stray 0x80–0xBF byte one; C3 A9 becomes one two-byte entry.
        std::size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // A sequence cut short by the end of the text is split into single bytes, one entry each.
        if (i + len > text.size())
            len = 1;
        out.push_back(text.substr(i, len));
        i += len;
    }
    return out;
}

// A screen size of 0 or less counts as 1. For a screen 1920 pixels wide, pixel 960 gives 65535 /
// 1920 * 960 = 32767.5, which rounds to 32768.
int AbsoluteCoordinate(int pixels, int screen) {
    // 65535 / screen size scales to the absolute range; halves go to the even neighbour.
    return static_cast<int>(std::nearbyint(65535.0 / (screen > 0 ? screen : 1) * pixels));
}
} // namespace

// Only whole numbers are accepted. A negative number goes through a 32-bit signed value, so -1
// yields 0xFFFFFFFF, the same as 4294967295. A value of 3.5, NaN or 5e9 throws.
std::uint32_t EventDataFromNumber(double value) {
    if (std::trunc(value) != value || value < -2147483648.0 || value > 4294967295.0)
        throw Error("The event parameter must be a whole number from -2147483648 to 4294967295.");
    return value < 0 ? static_cast<std::uint32_t>(static_cast<std::int32_t>(value))
                     : static_cast<std::uint32_t>(value);
}

// Counts characters as Characters splits them. A longer text keeps its last `length` characters
// ("abcdef" with 4 gives "cdef"; a length of 0 or less gives empty). A shorter one gets `pad`
// appended once per missing character ("abc", "-", 5 gives "abc--").
std::string PadRight(const std::string& text, const std::string& pad, int length) {
    const auto chars = Characters(text);
    const int count = static_cast<int>(chars.size());
    std::string out;
    if (count > length) {
        for (int i = length > 0 ? count - length : count; i < count; ++i)
            out += chars[static_cast<std::size_t>(i)];
        return out;
    }
    out = text;
    for (int i = count; i < length; ++i)
        out += pad;
    return out;
}

// Scales a reading of 0..65535 onto low..high. For example, 32768 with low 0 and high 100 gives
// 32768 / 65535 * 100 = 50.0008, which rounds to 50; the sum with low wraps to 32 bits.
std::int32_t AxisToInt(std::int32_t value, std::int32_t low, std::int32_t high) {
    // The difference wraps in 32 bits; the product is taken in extended precision.
    const auto difference =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(high) - static_cast<std::uint32_t>(low));
    const long double product = static_cast<long double>(value) / 65535.0L * difference;
    const long long rounded = std::llrint(product); // to nearest, halves to even
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(low + rounded));
}

// The same scaling without rounding: 32768 onto 0..1 gives about 0.500008.
double AxisToFloat(std::int32_t value, double low, double high) {
    const double d = high - low;
    const double r = (value / 65535.0) * d;
    const double result = r + low;
    return result;
}

double RemapAxis(std::int32_t value, double min, double max, double low, double high, double def) {
    const double g = value / 65535.0;
    if (g < min || g > max)
        return def;
    // A range of one point: the value sits at its start.
    if (max == min)
        return low;
    const double t = (g - min) / (max - min);
    const double d = high - low;
    const double product = t * d;
    return product + low;
}

// `report` may be empty, and every use checks it first; its second argument is a category such as
// SCR, DBG or ERR.
TKeymeshApi::TKeymeshApi(Platform& ports, IScriptSystem& system, TKyxBuffer& buffer,
                         std::function<void(const std::string&, const std::string&)> report)
    : ports_(ports), system_(system), buffer_(buffer), report_(std::move(report)) {}

void TKeymeshApi::Sleep(std::int32_t msec) {
    system_.Sleep(msec > 0 ? static_cast<std::uint32_t>(msec) : 0);
}

// Like the other simulator calls here, this does nothing when the link is not there.
void TKeymeshApi::FSXtext(const std::string& value) {
    if (Services.FSX)
        Services.FSX->SendText(value);
}

void TKeymeshApi::FSXEvent(const std::string& name, double param) {
    // The number is converted before the link check, so a bad number throws even when there is no
    // FSX link.
    const std::uint32_t data = EventDataFromNumber(param);
    if (Services.FSX)
        Services.FSX->SendEvent(name, data);
}

void TKeymeshApi::MovePointer(int x, int y) {
    system_.MouseEvent(MoveAbsolute, AbsoluteCoordinate(x, system_.ScreenWidth()),
                       AbsoluteCoordinate(y, system_.ScreenHeight()), 0);
}

void TKeymeshApi::MouseClick(std::int32_t left, std::int32_t top, std::int16_t action) {
    // Handles the application's waiting messages first, then notes where the pointer is so that it
    // can be moved back there.
    system_.ProcessMessages();
    const ScreenPoint home = ports_.Desktop.CursorPosition();
    MovePointer(left, top);
    // An action outside 1 to 6 only moves the pointer, which then stays at the target.
    if (action < 1 || action > 6)
        return;
    const int x = AbsoluteCoordinate(left, system_.ScreenWidth());
    const int y = AbsoluteCoordinate(top, system_.ScreenHeight());
    // Actions 4 to 6 reuse the rows of 1 to 3 and click twice. Action 5 gives row (5 - 1) % 3 = 1,
    // the middle button, pressed down and up two times.
    const auto& flags = ButtonFlags[(action - 1) % 3];
    const int clicks = action > 3 ? 2 : 1;
    for (int i = 0; i < clicks; ++i) {
        system_.MouseEvent(flags[0], x, y, 0);
        system_.MouseEvent(flags[1], x, y, 0);
    }
    system_.ProcessMessages();
    MovePointer(home.X, home.Y);
}

void TKeymeshApi::SendKeys(const std::string& sequence) {
    // As for the sequence action: keys typed while Keymesh itself is in front would land in its own
    // fields (another macro's sequence, the script being written).
    if (ports_.Desktop.IsOwnWindowActive()) {
        if (report_)
            report_("SendKeys \"" + sequence + "\" held back: Keymesh's own window is in front.", "SCR");
        return;
    }
    // The sequence is converted from UTF-8 to the ANSI code page before it is typed.
    km::SendKeys(ports_.Keyboard, ports_.Dialogs, ports_.CodePage.Utf8ToAnsi(sequence), false);
}

void TKeymeshApi::RegisterFSXVariable(const std::string& name, const std::string& units) {
    if (Services.FSX)
        Services.FSX->RegisterVariable(name, units);
}

TScriptValue TKeymeshApi::GetFSXVariable(const std::string& name) {
    // With no link the answer is a 32-bit 0, not the empty value the XPL calls give.
    return Services.FSX ? Services.FSX->GetVariable(name) : TScriptValue(std::int32_t{0});
}

void TKeymeshApi::SetFSXVariable(const std::string& name, const std::string& units, double value) {
    if (Services.FSX)
        Services.FSX->SetVariable(name, units, value);
}

double TKeymeshApi::GetFSUIPCFloat(std::int32_t offset, std::int16_t size) {
    return Services.FSUIPC ? Services.FSUIPC->GetFloat(offset, size) : 0.0;
}

std::int64_t TKeymeshApi::GetFSUIPCInt(std::int32_t offset, std::int16_t size) {
    return Services.FSUIPC ? Services.FSUIPC->GetInt(offset, size) : 0;
}

void TKeymeshApi::SetFSUIPCInt(std::int32_t offset, std::int16_t size, std::int32_t value) {
    if (Services.FSUIPC)
        Services.FSUIPC->SetInt(offset, size, value);
}

void TKeymeshApi::SetFSUIPCFloat(std::int32_t offset, std::int16_t size, double value) {
    if (Services.FSUIPC)
        Services.FSUIPC->SetFloat(offset, size, value);
}

std::string TKeymeshApi::GetFSUIPCRaw(std::int32_t offset, std::int16_t size) {
    return Services.FSUIPC ? Services.FSUIPC->GetRaw(offset, size) : std::string();
}

void TKeymeshApi::PlaySound(const std::string&) {}

void TKeymeshApi::Debug(const std::string& message) {
    ports_.Debug.Write(message);
    if (report_)
        report_(message, "DBG");
}

std::string TKeymeshApi::GetFSUIPCString(std::int32_t offset, std::int16_t size) {
    return Services.FSUIPC ? Services.FSUIPC->GetString(offset, size) : std::string();
}

void TKeymeshApi::SetBuffer(const std::string& value) {
    buffer_.SetContent(value);
}

void TKeymeshApi::AddToBuffer(const std::string& value) {
    buffer_.Append(value);
}

void TKeymeshApi::ClearBuffer() {
    buffer_.Clear();
}

std::string TKeymeshApi::GetBuffer() {
    return buffer_.Content();
}

IScriptGameDevice* TKeymeshApi::Device(const std::string& name) {
    // Returns null when there is no game control or no device of that name; the callers turn that
    // into 0 or a report.
    return Services.GameControl ? Services.GameControl->DeviceByName(name) : nullptr;
}

std::int32_t TKeymeshApi::IsButtonPressed(const std::string& device, std::int16_t number) {
    IScriptGameDevice* found = Device(device);
    if (!found)
        return 0;
    // The state byte read as a signed 8-bit number: -128 pressed, 0 released, -1 no such button.
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(found->ButtonState(number) & 0xFF));
}

std::string TKeymeshApi::StrRPad(const std::string& text, const std::string& pad, std::int16_t length) {
    return PadRight(text, pad, length);
}

TScriptValue TKeymeshApi::GetXplVariable(const std::string& name) {
    return Services.XPL ? Services.XPL->GetVariable(name) : TScriptValue();
}

void TKeymeshApi::SetXplVariable(const std::string& name, const TScriptValue& value) {
    if (Services.XPL)
        Services.XPL->SetVariable(name, value);
}

TScriptValue TKeymeshApi::GetXplArrayItem(const std::string& name, std::int32_t index) {
    return Services.XPL ? Services.XPL->GetArrayItem(name, index) : TScriptValue();
}

void TKeymeshApi::SetXplArrayItem(const std::string& name, std::int32_t index, const TScriptValue& value) {
    if (Services.XPL)
        Services.XPL->SetArrayItem(name, index, value);
}

std::int32_t TKeymeshApi::GetAxis(const std::string& device, const std::string& axis) {
    IScriptGameDevice* found = Device(device);
    return found ? found->AxisValue(axis) : 0;
}

void TKeymeshApi::RegisterAxisEvent(const std::string& device, const std::string& axis,
                                    const std::string& procName, std::int32_t delta) {
    // An unknown device is reported under ERR rather than thrown, unlike in SetLayer and GetLayer.
    if (IScriptGameDevice* found = Device(device))
        found->RegisterAxisHandler(axis, procName, delta);
    else if (report_)
        report_("Device " + device + " not found.", "ERR");
}

void TKeymeshApi::UnRegisterAxisEvent(const std::string& device, const std::string& axis) {
    if (IScriptGameDevice* found = Device(device))
        found->UnregisterAxisHandler(axis);
    else if (report_)
        report_("Device " + device + " not found.", "ERR");
}

std::int32_t TKeymeshApi::Axis2Int(std::int32_t value, std::int32_t low, std::int32_t high) {
    return AxisToInt(value, low, high);
}

double TKeymeshApi::Axis2Float(std::int32_t value, double low, double high) {
    return AxisToFloat(value, low, high);
}

double TKeymeshApi::AxisRemap(std::int32_t value, double min, double max, double low, double high,
                              double def) {
    return RemapAxis(value, min, max, low, high, def);
}

void TKeymeshApi::SetLayer(const std::string& device, const std::string& layer) {
    // A missing callback counts as an unknown device; in both cases the script gets km::Error.
    if (!SetDeviceLayer || !SetDeviceLayer(device, layer))
        throw Error("There is no device named \"" + device + "\".");
}

std::string TKeymeshApi::GetLayer(const std::string& device) {
    std::optional<std::string> layer = GetDeviceLayer ? GetDeviceLayer(device) : std::nullopt;
    // Only a missing answer throws; an empty layer name, which is the base layer, is returned as
    // it is.
    if (!layer)
        throw Error("There is no device named \"" + device + "\".");
    return *layer;
}

} // namespace km
