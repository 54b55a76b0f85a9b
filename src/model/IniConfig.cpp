/*
 * Reads the legacy INI configuration. DecodeIniBytes turns the bytes into UTF-8 according to their
 * byte order mark. [Settings] overwrites only the keys that are present. Numbered macro sections
 * are read up to the first gap. The device sections of all three families are collected and named
 * together through ApplyStoredDevices.
 */
#include "model/IniConfig.h"

#include <algorithm>
#include <iterator>

#include "base/StringUtils.h"
#include "model/DeviceNames.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"

namespace km {

namespace {

constexpr std::uint8_t IniActions[] = {ActionSEQ, ActionSIMC, ActionCMD};

// UTF-16LE without its byte order mark; an unpaired surrogate becomes U+FFFD.
std::string Utf16LeToUtf8(std::string_view bytes) {
    std::string out;
    // The test i + 1 < size stops before a trailing odd byte, which is dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        std::uint32_t unit =
            static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        // A high surrogate is paired only when a whole unit follows it. For example, D83D then
        // DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
            const std::uint32_t low =
                static_cast<unsigned char>(bytes[i + 2]) | (static_cast<unsigned char>(bytes[i + 3]) << 8);
            if (low >= 0xDC00 && low < 0xE000) {
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        // Reached for an unpaired high surrogate, a lone low surrogate, or any ordinary unit,
        // which is encoded as it is.
        AppendUtf8(out, unit >= 0xD800 && unit < 0xE000 ? 0xFFFD : unit);
    }
    return out;
}

// An integer key: `fallback` when it is missing or not a number.
std::int32_t ReadInt(const TIniFile& ini, std::string_view section, std::string_view key,
                     std::int32_t fallback) {
    auto value = ini.Read(section, key);
    return value ? IniStrToInt(*value).value_or(fallback) : fallback;
}

void LoadSettings(const TIniFile& ini, TGeneralSettings& settings) {
    constexpr std::string_view section = "Settings";
    if (auto language = ini.Read(section, "Language"))
        settings.Language = *language;
    // The key is checked first so that a missing key leaves the current setting instead of
    // resetting it to false.
    if (ini.Read(section, "MinimizeToTray"))
        settings.MinimizeToTray = ReadInt(ini, section, "MinimizeToTray", 0) != 0;
    if (ini.Read(section, "StartMinimized"))
        settings.StartMinimized = ReadInt(ini, section, "StartMinimized", 0) != 0;
}

} // namespace

std::string DecodeIniBytes(std::string_view bytes, ICodePage& codePage) {
    // After the three-byte UTF-8 mark the text is returned as it is; bytes with no mark are
    // converted from the ANSI code page.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return std::string(bytes.substr(3));
    if (bytes.starts_with("\xFF\xFE"))
        return Utf16LeToUtf8(bytes.substr(2));
    return codePage.AnsiToUtf8(std::string(bytes));
}

std::optional<std::int32_t> IniStrToInt(std::string_view text) {
    // "0x1F" is rewritten as "$1F" for StrToIntOpt. A bare "0x" is too short and goes through
    // unchanged.
    if (text.size() >= 3 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        std::string hex(1, '$');
        hex.append(text.substr(2));
        return StrToIntOpt(hex);
    }
    return StrToIntOpt(text);
}

bool LoadFromIni(TKeyboardMacro& macro, const TIniFile& ini, std::string_view section,
                 const IFileSystem& files) {
    bool accepted = true;
    macro.DeviceName = ini.ReadString(section, "Keyboard", "");
    macro.Name = ini.ReadString(section, "Name", "");
    macro.KeyCode = ReadInt(ini, section, "KeyCode", -1);
    // 1-based in the file; 0 and negative values mean no button, as a missing one does.
    const std::int32_t button = ReadInt(ini, section, "ButtonIndex", 0);
    macro.ButtonIndex = button >= 1 ? button - 1 : -1;
    const std::int32_t mouseEvent = ReadInt(ini, section, "MouseEvent", 0);
    // An out-of-range MouseEvent keeps the constructor's value rather than rejecting the macro.
    if (mouseEvent >= MouseNone && mouseEvent <= MouseRight)
        macro.MouseEvent = static_cast<std::uint8_t>(mouseEvent);
    // A missing Direction reads as "down"; only text that DirectionFromText rejects fails the
    // macro.
    if (auto direction = DirectionFromText(ini.ReadString(section, "Direction", "down")))
        macro.Direction = *direction;
    else
        accepted = false;
    // Scripted and buffer macros did not exist in this format.
    auto action = ActionFromCode(ini.ReadString(section, "Action", ""));
    // A rejected action does not stop reading: the remaining keys are still filled into the macro.
    if (action && std::find(std::begin(IniActions), std::end(IniActions), *action) != std::end(IniActions))
        macro.Action = *action;
    else
        accepted = false;
    macro.Sequence = ini.ReadString(section, "Sequence", "");
    macro.SCEvent = ini.ReadString(section, "SCEvent", "");
    macro.SetParams(ini.ReadString(section, "SCParams", ""));
    macro.SCText = ReadInt(ini, section, "SCText", 0) != 0;
    macro.Command = QuoteCommandPath(ini.ReadString(section, "Command", ""), files);
    return accepted;
}

void LoadIniConfig(std::string_view bytes, ICodePage& codePage, TGeneralSettings& settings,
                   TDeviceList& devices, TMacroList& macros, const IFileSystem& files) {
    const TIniFile ini(DecodeIniBytes(bytes, codePage));
    LoadSettings(ini, settings);

    // Numbering starts at 0 and stops at the first missing section, so with Macro.0 and Macro.2
    // only Macro.0 loads.
    for (int n = 0;; ++n) {
        const std::string section = "Macro." + std::to_string(n);
        if (!ini.SectionExists(section))
            break;
        auto macro = std::make_unique<TKeyboardMacro>();
        if (LoadFromIni(*macro, ini, section, files))
            macros.Add(std::move(macro));
    }

    // This order puts stored elements in keyboard, mouse, game order, which decides clashes: an
    // earlier element's name beats a later one's.
    const std::pair<DeviceKind, const char*> families[] = {
        {DeviceKind::Keyboard, "Keyboard."}, {DeviceKind::Mouse, "Mouse."}, {DeviceKind::Game, "Game."}};
    std::vector<TStoredDevice> stored;
    for (const auto& [kind, prefix] : families) {
        for (int n = 0;; ++n) {
            const std::string section = prefix + std::to_string(n);
            if (!ini.SectionExists(section))
                break;
            stored.push_back(
                {kind, ini.ReadString(section, "Name", ""), ini.ReadString(section, "SystemID", "")});
        }
    }
    // Runs after all macros are added, so the devices that get their names can re-bind the loaded
    // macros. The per-element results are not used.
    ApplyStoredDevices(devices, macros, stored);
}

bool LoadIniConfigFile(IFileSystem& files, ICodePage& codePage, const std::string& path,
                       TGeneralSettings& settings, TDeviceList& devices, TMacroList& macros) {
    if (!files.FileExists(path))
        return false;
    const auto bytes = files.ReadFile(path);
    if (!bytes)
        return false;
    LoadIniConfig(*bytes, codePage, settings, devices, macros, files);
    return true;
}

} // namespace km
