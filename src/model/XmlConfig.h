#pragma once
// The XML configuration file: settings, the user's device names and all macros. Read once at
// start-up, written completely on every close.
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "model/DeviceList.h"
#include "model/Macro.h"
#include "model/Settings.h"

namespace km {

class ICodePage;
class IFileSystem;
class IScriptControl;

// A LAYER macro whose layer command is not one Keymesh knows (or is missing): it is loaded and saved
// back as it is, but does nothing until the command is put right.
struct TInertMacro {
    std::string Name;
    std::string Command;
};

struct TXmlLoadResult {
    bool Found = false; // the file existed; when not, only the script settings were reset
    std::string Error;  // empty when the document was read; otherwise what went wrong
    // False when the file failed to load and no copy of it could be kept (it could not be read, being
    // locked, or the copy failed): then it is the user's only copy, and a save must not replace it.
    bool MayReplace = true;
    std::vector<TInertMacro> Inert;
};

// Reads one Macro element into a macro fresh from the constructor. False when the macro is to be
// rejected (a Direction or Action it does not know); the other values are read all the same. A layer
// command it does not know is kept as written (the macro then does nothing).
// `files` answers whether Command names an existing file (QuoteCommandPath).
bool LoadFromXml(TKeyboardMacro& macro, const pugi::xml_node& element, const IFileSystem& files);
// Adds a child `tag` under `parent` holding the macro, or the device's Name and SystemID.
void SaveToXml(const TKeyboardMacro& macro, pugi::xml_node parent, const char* tag);
void SaveToXml(const THIDKeyboard& device, pugi::xml_node parent, const char* tag);

// Applies a configuration document. `settings` holds the settings in force and gets those the
// document has; AllowScriptGUI and ScriptTimeout are reset to off and 10 first whatever the document
// holds, and ProcBegin/ProcEnd become empty unless the document has them. Macros are appended to
// `macros` with `scriptControl` as their script control; stored device names are given to the devices
// present (ApplyStoredDevices) and the others kept in devices.Absent. `Language` is returned as read:
// whether it names a language file is the caller's decision. A document that declares a code page
// (windows-1252, ISO-8859-2, ...) is decoded through `codePage`.
// Returns an empty text, or what makes the document unreadable: the parser's description of a document
// that is not well-formed, or an encoding that cannot be read. A document that is not well-formed still
// gives the settings and macros whose elements were complete before the damage; an element the parser
// was still inside when it met the damage is dropped, so no cut-off sequence or script is loaded, and
// no stored device name is applied (the devices keep their default names). An encoding that cannot be
// read, or bytes that are not UTF-8 under a UTF encoding, give nothing of the document.
// LAYER macros that do nothing for their command are listed in `inert` when given.
std::string LoadXmlConfig(std::string_view document, TGeneralSettings& settings, TDeviceList& devices,
                          TMacroList& macros, IScriptControl* scriptControl, const IFileSystem& files,
                          ICodePage& codePage, std::vector<TInertMacro>* inert = nullptr);

// Reads, parses and applies the file at `path` as LoadXmlConfig does. A file that cannot be read or
// parsed is copied to `path` + ".bad" (".bad2", ... when an earlier copy is there) first, so that the save on
// close, which replaces `path`, never loses the user's only copy; when that copy cannot be made, MayReplace
// says so.
TXmlLoadResult LoadXmlConfigFile(IFileSystem& files, ICodePage& codePage, const std::string& path,
                                 TGeneralSettings& settings, TDeviceList& devices, TMacroList& macros,
                                 IScriptControl* scriptControl);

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
// One line per inert macro: `format` is the text LayerCommandInertSS with the macro's name in place of
// the first "%s" and its command in place of the second.
std::string FormatInertMacros(std::string_view format, const std::vector<TInertMacro>& inert);

} // namespace km
