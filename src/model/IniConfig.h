#pragma once
// The legacy INI configuration, read at start-up when there is no XML file. It is never written: the
// save on close turns it into the XML file.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/DeviceList.h"
#include "model/IniFile.h"
#include "model/Macro.h"
#include "model/Settings.h"

namespace km {

class IFileSystem;
class ICodePage;

// The INI files' integer rule: a value starting with "0x" or "0X" and at least three characters long
// is hexadecimal; anything else goes through the standard conversion.
std::optional<std::int32_t> IniStrToInt(std::string_view text);

// The file's bytes as UTF-8 text: without a byte order mark they are in the system ANSI code page; a
// UTF-8 or UTF-16LE mark is honoured and dropped.
std::string DecodeIniBytes(std::string_view bytes, ICodePage& codePage);

// Reads one macro section into a macro fresh from the constructor. False when the macro is to be
// rejected: an Action other than "SEQ", "SIMC" or "CMD" (a missing one too) or an unknown Direction.
bool LoadFromIni(TKeyboardMacro& macro, const TIniFile& ini, std::string_view section,
                 const IFileSystem& files);

// Applies the file's bytes (system ANSI code page; a UTF-8 or UTF-16 byte order mark is honoured):
// Language, MinimizeToTray and StartMinimized from [Settings] overwrite the settings in force where
// present (Language as read: whether it names a language file is the caller's decision); the sections
// Macro.0, Macro.1, ... are appended to `macros` without a script control, up to the first gap; the
// sections Keyboard.n, Mouse.n and Game.n name the devices as the XML file does (ApplyStoredDevices),
// and a device not present in this run is kept in devices.Absent like one from the XML file, so the
// first save keeps its name.
void LoadIniConfig(std::string_view bytes, ICodePage& codePage, TGeneralSettings& settings,
                   TDeviceList& devices, TMacroList& macros, const IFileSystem& files);

// Reads and applies the file at `path`; false (and nothing changed) when it is missing or unreadable.
bool LoadIniConfigFile(IFileSystem& files, ICodePage& codePage, const std::string& path,
                       TGeneralSettings& settings, TDeviceList& devices, TMacroList& macros);

} // namespace km
