#pragma once
// The XML configuration file: settings, the user's device names and all macros. Read once at
// start-up, written completely on every close.
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "model/DeviceList.h"
#include "model/Macro.h"
#include "model/Settings.h"

namespace km {

class IFileSystem;
class TScriptControl;

struct TXmlLoadResult {
    bool Found = false; // the file existed; when not, only the script settings were reset
    std::string Error;  // empty when the document was read; otherwise what went wrong
};

// Reads one Macro element into a macro fresh from the constructor. False when the macro is to be
// rejected (a Direction or Action it does not know); the other values are read all the same.
// `files` answers whether Command names an existing file (QuoteCommandPath).
bool LoadFromXml(TKeyboardMacro& macro, const pugi::xml_node& element, const IFileSystem& files);
// Adds a child `tag` under `parent` holding the macro, or the device's Name and SystemID.
void SaveToXml(const TKeyboardMacro& macro, pugi::xml_node parent, const char* tag);
void SaveToXml(const THIDKeyboard& device, pugi::xml_node parent, const char* tag);

// Applies a configuration document. `settings` holds the settings in force and gets those the
// document has; AllowScriptGUI and ScriptTimeout are reset to off and 10 first whatever the document
// holds, and ProcBegin/ProcEnd become empty unless the document has them. Macros are appended to
// `macros` with `scriptControl` as their script control; stored device names are given to the devices
// present (ApplyStoredDevice) and the others kept in devices.Absent. `Language` is returned as read:
// whether it names a language file is the caller's decision.
// Returns an empty text, or the parser's description of a document that is not well-formed. The parser
// reads the whole document before anything is applied, so a damaged document changes no setting,
// macro or device name (apart from the resets above): the user sees the defaults, not half a file.
std::string LoadXmlConfig(std::string_view document, TGeneralSettings& settings, TDeviceList& devices,
                          TMacroList& macros, TScriptControl* scriptControl, const IFileSystem& files);

// Reads, parses and applies the file at `path` as LoadXmlConfig does. A file that cannot be read or
// parsed is copied to `path` + ".bad" first, so that the save on close, which replaces `path`, never
// loses the user's only copy.
TXmlLoadResult LoadXmlConfigFile(IFileSystem& files, const std::string& path, TGeneralSettings& settings,
                                 TDeviceList& devices, TMacroList& macros, TScriptControl* scriptControl);

// The whole document, UTF-8 with a declaration, each element on its own line indented by depth.
std::string SaveXmlConfig(const TGeneralSettings& settings, const TDeviceList& devices,
                          const TMacroList& macros);
// Writes the document through IFileSystem::WriteFile, which replaces the old file only once the new one
// is complete, so a failed save leaves the previous configuration in place. False when it failed.
bool SaveXmlConfigFile(IFileSystem& files, const std::string& path, const TGeneralSettings& settings,
                       const TDeviceList& devices, const TMacroList& macros);

// The message shown for a load error: `format` is the text LoadErrorS ("Error during configuration load
// (%s).") with the error in place of its first "%s".
std::string FormatLoadError(std::string_view format, std::string_view error);

} // namespace km
