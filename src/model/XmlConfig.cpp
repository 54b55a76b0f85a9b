#include "model/XmlConfig.h"

#include <algorithm>
#include <array>
#include <optional>

#include "base/StringUtils.h"
#include "model/DeviceNames.h"
#include "model/MacroScope.h"
#include "model/XmlEncoding.h"
#include "platform/FileSystem.h"

namespace km {

namespace {

using S = TGeneralSettings;

// One child of General. Exactly one of Text, Flag and Number is set.
struct SettingField {
    const char* Name;
    std::string S::*Text;
    bool S::*Flag;
    std::int32_t S::*Number;
    std::int32_t NotANumber; // the value taken when the text is not a number
    bool OnlyWhenChanged;    // written only when not at its default (NotANumber, or off)
};

// In the order written.
constexpr SettingField GeneralFields[] = {
    {"Language", &S::Language, nullptr, nullptr, 0, false},
    {"ScriptLanguage", &S::ScriptLanguage, nullptr, nullptr, 0, false},
    {"ProcBegin", &S::ProcBegin, nullptr, nullptr, 0, false},
    {"ProcEnd", &S::ProcEnd, nullptr, nullptr, 0, false},
    {"ScriptRoutines", &S::ScriptRoutines, nullptr, nullptr, 0, false},
    {"MinimizeToTray", nullptr, &S::MinimizeToTray, nullptr, 0, false},
    {"StartMinimized", nullptr, &S::StartMinimized, nullptr, 0, false},
    {"AllowScriptGUI", nullptr, &S::AllowScriptGUI, nullptr, 0, false},
    {"ScriptTimeout", nullptr, nullptr, &S::ScriptTimeout, 10, false},
    {"BufferTimeout", nullptr, nullptr, &S::BufferTimeout, 2000, false},
    {"BufferNotification", nullptr, &S::BufferNotification, nullptr, 0, false},
    {"GameTick", nullptr, nullptr, &S::GameTick, 50, true},
    {"XPLDuringCompilation", nullptr, &S::XPLDuringCompilation, nullptr, 0, true},
};

// Device families in the order written, with their element names.
constexpr std::array<std::pair<DeviceKind, const char*>, 3> DeviceTags = {
    {{DeviceKind::Keyboard, "Keyboard"}, {DeviceKind::Mouse, "Mouse"}, {DeviceKind::Game, "Game"}}};

bool Named(const pugi::xml_node& node, const char* name) {
    return node.type() == pugi::node_element && SameText(node.name(), name);
}

// The element's own text. The parser turned every line break into LF; multi-line texts of the program
// (script sources, routines) use CR LF, as the edit controls that show them do.
std::string ElementText(const pugi::xml_node& node) {
    std::string text;
    for (const auto& child : node.children())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text += child.value();
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

std::int32_t ElementInt(const pugi::xml_node& node, std::int32_t notANumber) {
    return StrToIntOpt(ElementText(node)).value_or(notANumber);
}

bool ElementFlag(const pugi::xml_node& node) {
    return ElementText(node) == "1";
}

void AddText(pugi::xml_node parent, const char* name, const std::string& value) {
    parent.append_child(name).text().set(value.c_str());
}

template <class Complete>
void LoadGeneral(const pugi::xml_node& general, TGeneralSettings& settings, const Complete& complete) {
    for (const auto& child : general.children()) {
        if (!complete(child))
            continue;
        for (const auto& field : GeneralFields) {
            if (!Named(child, field.Name))
                continue;
            if (field.Text)
                settings.*field.Text = ElementText(child);
            else if (field.Flag)
                settings.*field.Flag = ElementFlag(child);
            else
                settings.*field.Number = ElementInt(child, field.NotANumber);
        }
    }
}

void SaveGeneral(pugi::xml_node general, const TGeneralSettings& settings) {
    for (const auto& field : GeneralFields) {
        if (field.Text) {
            AddText(general, field.Name, settings.*field.Text);
        } else if (field.Flag) {
            if (!field.OnlyWhenChanged || settings.*field.Flag)
                AddText(general, field.Name, settings.*field.Flag ? "1" : "0");
        } else if (!field.OnlyWhenChanged || settings.*field.Number != field.NotANumber) {
            AddText(general, field.Name, std::to_string(settings.*field.Number));
        }
    }
}

void LoadDevices(const pugi::xml_node& element, TDeviceList& devices, TMacroList& macros) {
    std::vector<TStoredDevice> stored;
    for (const auto& child : element.children()) {
        const auto tag = std::find_if(DeviceTags.begin(), DeviceTags.end(),
                                      [&](const auto& t) { return Named(child, t.second); });
        if (tag == DeviceTags.end())
            continue;
        std::string name, systemId;
        for (const auto& value : child.children()) {
            if (Named(value, "SystemID"))
                systemId = ElementText(value);
            else if (Named(value, "Name"))
                name = ElementText(value);
        }
        stored.push_back({tag->first, std::move(name), std::move(systemId)});
    }
    ApplyStoredDevices(devices, macros, stored);
}

void SaveDevices(pugi::xml_node element, const TDeviceList& devices) {
    for (const auto& [kind, tag] : DeviceTags) {
        for (const auto& device : devices.Rows)
            if (KindOf(*device) == kind)
                SaveToXml(*device, element, tag);
        for (const auto& absent : devices.Absent) {
            if (absent.Kind != kind)
                continue;
            auto node = element.append_child(tag);
            AddText(node, "Name", absent.Name);
            AddText(node, "SystemID", absent.SystemID);
        }
    }
}

// Whether the element's end tag (or its empty-element form) lies before `end` in the UTF-8 document:
// an element the parser was still inside when it met the damage is incomplete. The end tag is looked for
// after the element's last content, not from its start: a comment or instruction the parser skipped may
// hold the same text, and the content after it would then pass for complete though it runs into the
// damage.
bool ClosedBefore(const pugi::xml_node& element, std::string_view document, std::size_t end) {
    const auto start = static_cast<std::size_t>(std::max<std::ptrdiff_t>(element.offset_debug(), 0));
    if (start >= end || end > document.size())
        return false;
    const std::string_view inside = document.substr(start, end - start);
    const std::size_t tagEnd = inside.find('>');
    if (tagEnd != std::string_view::npos && tagEnd > 0 && inside[tagEnd - 1] == '/')
        return true;
    pugi::xml_node last = element;
    while (last.last_child())
        last = last.last_child();
    const auto contentStart = static_cast<std::size_t>(std::max<std::ptrdiff_t>(last.offset_debug(), 0));
    if (contentStart >= end)
        return false;
    const std::size_t from = std::max(start, contentStart);
    return document.substr(from, end - from).find("</" + std::string(element.name())) !=
           std::string_view::npos;
}

std::string ErrorAt(std::string_view description, std::size_t offset, std::string_view document) {
    offset = std::min(offset, document.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (document[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return std::string(description) + " at line " + std::to_string(line) + ", column " +
           std::to_string(column);
}

// The offset of the first byte that does not belong to a well-formed UTF-8 sequence (overlong forms,
// surrogates and values beyond U+10FFFF included), or none.
std::optional<std::size_t> FirstInvalidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return i;
        }
        if (i + length > text.size())
            return i;
        for (std::size_t k = 1; k < length; ++k) {
            const auto byte = static_cast<unsigned char>(text[i + k]);
            if (byte < (k == 1 ? low : 0x80) || byte > (k == 1 ? high : 0xBF))
                return i;
        }
        i += length;
    }
    return std::nullopt;
}

// A little more than the saved document takes: the values, and the markup and indentation of each
// element (escaping may add some more).
std::size_t SavedSizeEstimate(const TGeneralSettings& settings, const TDeviceList& devices,
                              const TMacroList& macros) {
    constexpr std::size_t PerElement = 48;
    std::size_t size = 1024 + settings.ProcBegin.size() + settings.ProcEnd.size() +
                       settings.ScriptRoutines.size() + settings.Language.size() +
                       settings.ScriptLanguage.size();
    for (const auto& device : devices.Rows)
        size += 3 * PerElement + device->Name.size() + device->SystemID.size();
    for (const auto& absent : devices.Absent)
        size += 3 * PerElement + absent.Name.size() + absent.SystemID.size();
    for (const auto& m : macros.Items)
        size += 17 * PerElement + m->DeviceName.size() + m->Name.size() + m->Sequence.size() +
                m->SCEvent.size() + m->ScriptSource.size() + m->SCParams.size() + m->Command.size() +
                m->Scope.ProgramsText().size() + m->Scope.LayerText().size() +
                m->Scope.LayerCommandText().size();
    return size;
}

void ResetBeforeLoad(TGeneralSettings& settings) {
    // The script engine starts every load without user interface and with the standard time-out,
    // whatever the file holds.
    settings.AllowScriptGUI = false;
    settings.ScriptTimeout = 10;
}

} // namespace

bool LoadFromXml(TKeyboardMacro& macro, const pugi::xml_node& element, const IFileSystem& files) {
    bool accepted = true;
    for (const auto& child : element.children()) {
        if (child.type() != pugi::node_element)
            continue;
        if (Named(child, "Device")) {
            macro.DeviceName = ElementText(child);
        } else if (Named(child, "Name")) {
            macro.Name = ElementText(child);
        } else if (Named(child, "KeyCode")) {
            macro.KeyCode = ElementInt(child, -1);
        } else if (Named(child, "ButtonIndex")) {
            // 1-based in the file; 0, negative values and text all mean no button.
            const std::int32_t stored = ElementInt(child, 0);
            macro.ButtonIndex = stored >= 1 ? stored - 1 : -1;
        } else if (Named(child, "MouseEvent")) {
            const std::int32_t value = ElementInt(child, 0);
            if (value >= MouseNone && value <= MouseRight)
                macro.MouseEvent = static_cast<std::uint8_t>(value);
        } else if (Named(child, "Direction")) {
            if (auto direction = DirectionFromText(ElementText(child)))
                macro.Direction = *direction;
            else
                accepted = false;
        } else if (Named(child, "Action")) {
            if (auto action = ActionFromCode(ElementText(child)))
                macro.Action = *action;
            else
                accepted = false;
        } else if (Named(child, "Sequence")) {
            macro.Sequence = ElementText(child);
        } else if (Named(child, "SCEvent")) {
            macro.SCEvent = ElementText(child);
        } else if (Named(child, "ScriptSource")) {
            macro.ScriptSource = ElementText(child);
        } else if (Named(child, "SCText")) {
            macro.SCText = ElementFlag(child);
        } else if (Named(child, "SCParams")) {
            macro.SetParams(ElementText(child));
        } else if (Named(child, "Command")) {
            macro.Command = ElementText(child);
        } else if (Named(child, "Programs")) {
            macro.Scope.SetPrograms(ElementText(child));
        } else if (Named(child, "Layer")) {
            macro.Scope.SetLayer(ElementText(child));
        } else if (Named(child, "LayerCommand")) {
            macro.Scope.SetLayerCommand(ElementText(child));
        }
    }
    macro.Command = QuoteCommandPath(macro.Command, files);
    return accepted;
}

void SaveToXml(const TKeyboardMacro& macro, pugi::xml_node parent, const char* tag) {
    auto node = parent.append_child(tag);
    AddText(node, "Device", macro.DeviceName);
    AddText(node, "Name", macro.Name);
    if (macro.MouseEvent != MouseNone) {
        AddText(node, "MouseEvent", std::to_string(macro.MouseEvent));
    } else {
        if (macro.KeyCode >= 0)
            AddText(node, "KeyCode", std::to_string(macro.KeyCode));
        if (macro.ButtonIndex >= 0)
            AddText(node, "ButtonIndex", std::to_string(static_cast<std::int64_t>(macro.ButtonIndex) + 1));
    }
    AddText(node, "Direction", DirectionText(macro.Direction));
    AddText(node, "Action", std::string(ActionCode(macro.Action)));
    AddText(node, "Sequence", macro.Sequence);
    AddText(node, "SCEvent", macro.SCEvent);
    AddText(node, "ScriptSource", macro.ScriptSource);
    AddText(node, "SCText", macro.SCText ? "1" : "0");
    AddText(node, "SCParams", macro.SCParams);
    AddText(node, "Command", macro.Command);
    // Written only when used, so that a configuration without layers or program lists is saved exactly
    // as before they existed.
    if (!macro.Scope.ProgramsText().empty())
        AddText(node, "Programs", macro.Scope.ProgramsText());
    if (!macro.Scope.LayerText().empty())
        AddText(node, "Layer", macro.Scope.LayerText());
    if (!macro.Scope.LayerCommandText().empty())
        AddText(node, "LayerCommand", macro.Scope.LayerCommandText());
}

void SaveToXml(const THIDKeyboard& device, pugi::xml_node parent, const char* tag) {
    auto node = parent.append_child(tag);
    AddText(node, "Name", device.Name);
    AddText(node, "SystemID", device.SystemID);
}

std::string LoadXmlConfig(std::string_view bytes, TGeneralSettings& settings, TDeviceList& devices,
                          TMacroList& macros, IScriptControl* scriptControl, const IFileSystem& files,
                          ICodePage& codePage, std::vector<TInertMacro>* inert) {
    ResetBeforeLoad(settings);
    settings.ProcBegin.clear();
    settings.ProcEnd.clear();

    // The parser reads the UTF encodings itself; a declared code page (Latin-1 too) is turned into
    // UTF-8 first, and the offsets below then refer to that text.
    const TDecodedDocument decoded = DecodeDeclaredEncoding(bytes, codePage);
    if (!decoded.Error.empty())
        return decoded.Error;
    const std::string_view document = decoded.Converted ? std::string_view(decoded.Text) : bytes;

    pugi::xml_document doc;
    // Whitespace-only values (a Sequence of one blank) are kept; indentation between elements is not.
    const auto result =
        doc.load_buffer(document.data(), document.size(), pugi::parse_default | pugi::parse_ws_pcdata_single,
                        decoded.Converted ? pugi::encoding_utf8 : pugi::encoding_auto);
    // A document that is not well-formed still gives what was read before the damage: the settings and
    // macros whose elements were complete. Devices keep their default names then.
    std::optional<std::size_t> damage;
    if (!result) {
        damage = static_cast<std::size_t>(std::max<std::ptrdiff_t>(result.offset, 0));
        if (result.encoding != pugi::encoding_utf8)
            return ErrorAt(result.description(), *damage, document); // offsets would not fit the bytes
    }
    // The parser passes bytes that are not UTF-8 through unchanged where a standard parser rejects the
    // document (a file saved in the ANSI code page under a UTF-8 declaration): the strings would not be
    // UTF-8, and neither would the file written at the next close. Nothing of such a file is applied;
    // in a damaged one, such bytes before the damage are the first fault a standard parser meets.
    if (result.encoding == pugi::encoding_utf8)
        if (auto at = FirstInvalidUtf8(document.substr(0, damage.value_or(document.size()))))
            return ErrorAt("Invalid UTF-8 byte sequence", *at, document);
    const auto complete = [&](const pugi::xml_node& element) {
        return !damage || ClosedBefore(element, document, *damage);
    };

    pugi::xml_node devicesElement;
    for (const auto& section : doc.document_element().children()) {
        if (Named(section, "General")) {
            LoadGeneral(section, settings, complete);
        } else if (Named(section, "Devices")) {
            devicesElement = section; // the last one counts
        } else if (Named(section, "Macros")) {
            for (const auto& element : section.children()) {
                if (!Named(element, "Macro") || !complete(element))
                    continue;
                auto macro = std::make_unique<TKeyboardMacro>();
                if (!LoadFromXml(*macro, element, files))
                    continue;
                if (inert && macro->Action == ActionLAYER && !macro->Scope.LayerCommand())
                    inert->push_back({macro->Name, macro->Scope.LayerCommandText()});
                macro->ScriptControl = scriptControl;
                macros.Add(std::move(macro));
            }
        }
    }
    if (damage)
        return ErrorAt(result.description(), *damage, document);
    // After the macros, so that every macro naming a stored device is linked to it.
    if (devicesElement)
        LoadDevices(devicesElement, devices, macros);
    return std::string();
}

// `path` + ".bad", or when an earlier start left that copy, the first free of ".bad2", ".bad3", ...: a
// copy is the user's only record of a file that could not be read, and is never replaced.
namespace {
std::string FreeCopyPath(const IFileSystem& files, const std::string& path) {
    std::string copy = path + ".bad";
    for (int n = 2; files.FileExists(copy) && n < 1000; ++n)
        copy = path + ".bad" + std::to_string(n);
    return copy;
}
} // namespace

TXmlLoadResult LoadXmlConfigFile(IFileSystem& files, ICodePage& codePage, const std::string& path,
                                 TGeneralSettings& settings, TDeviceList& devices, TMacroList& macros,
                                 IScriptControl* scriptControl) {
    TXmlLoadResult result;
    ResetBeforeLoad(settings);
    if (!files.FileExists(path))
        return result;
    result.Found = true;
    const auto bytes = files.ReadFile(path);
    if (bytes) {
        result.Error =
            LoadXmlConfig(*bytes, settings, devices, macros, scriptControl, files, codePage, &result.Inert);
    } else {
        settings.ProcBegin.clear();
        settings.ProcEnd.clear();
        result.Error = "the file cannot be read";
    }
    if (!result.Error.empty()) {
        const std::string copy = FreeCopyPath(files, path);
        result.MayReplace = files.CopyFile(path, copy) || (bytes && files.WriteFile(copy, *bytes));
    }
    return result;
}

std::string SaveXmlConfig(const TGeneralSettings& settings, const TDeviceList& devices,
                          const TMacroList& macros) {
    pugi::xml_document doc;
    auto declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    auto root = doc.append_child("Config");
    SaveGeneral(root.append_child("General"), settings);
    SaveDevices(root.append_child("Devices"), devices);
    auto macrosElement = root.append_child("Macros");
    for (const auto& macro : macros.Items)
        SaveToXml(*macro, macrosElement, "Macro");

    struct StringWriter : pugi::xml_writer {
        std::string Text;
        void write(const void* data, std::size_t size) override {
            Text.append(static_cast<const char*>(data), size);
        }
    } writer;
    // Grown by doubling, a configuration of megabytes would be copied and its memory touched anew
    // several times over; the values' sizes plus the markup around them are close to the whole.
    writer.Text.reserve(SavedSizeEstimate(settings, devices, macros));
    doc.save(writer, "  ", pugi::format_indent, pugi::encoding_utf8);
    return std::move(writer.Text); // a member: it would be copied otherwise
}

bool SaveXmlConfigFile(IFileSystem& files, const std::string& path, const TGeneralSettings& settings,
                       const TDeviceList& devices, const TMacroList& macros) {
    return files.WriteFile(path, SaveXmlConfig(settings, devices, macros));
}

std::string FormatLoadError(std::string_view format, std::string_view error) {
    std::string text(format);
    const std::size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, error);
    return text;
}

std::string FormatInertMacros(std::string_view format, const std::vector<TInertMacro>& inert) {
    std::string text;
    for (const auto& macro : inert) {
        std::string line(format);
        std::size_t from = 0; // past the last value put in: a "%s" in a name is no place for the next
        for (const std::string* value : {&macro.Name, &macro.Command})
            if (const std::size_t at = line.find("%s", from); at != std::string::npos) {
                line.replace(at, 2, *value);
                from = at + value->size();
            }
        if (!text.empty())
            text += "\r\n";
        text += line;
    }
    return text;
}

} // namespace km
