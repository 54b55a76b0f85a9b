#include "ui/Localizer.h"

#include "ui/LanguageValue.h"
#include "ui/toolkit/Toolkit.h"

namespace km::ui {

namespace {

constexpr const char* kSection = "Keymesh";

std::string Decode(const std::string& value) {
    return Utf16ToUtf8(DecodeLanguageValue(value));
}

// Only these kinds show a caption of their own that a language may replace.
bool TakesCaption(ComponentKind kind) {
    switch (kind) {
    case ComponentKind::Label:
    case ComponentKind::GroupBox:
    case ComponentKind::Button:
    case ComponentKind::CheckBox:
    case ComponentKind::RadioButton:
    case ComponentKind::TabSheet:
    case ComponentKind::Panel:
        return true;
    default:
        return false;
    }
}

} // namespace

std::string TLocalizer::LanguageFilePath() const {
    return files_.ProgramFolder() + "lang\\" + languageName_ + ".lng";
}

std::string TLocalizer::HelpFilePath() const {
    return files_.ProgramFolder() + "lang\\" + languageName_ + ".rtf";
}

std::optional<TIniFile> TLocalizer::ReadLanguageFile() const {
    std::optional<std::string> bytes = files_.ReadFile(LanguageFilePath());
    if (!bytes)
        return std::nullopt;
    // Editors that save UTF-8 with a byte order mark would otherwise hide the section header behind it.
    std::string_view text = *bytes;
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    return TIniFile(text);
}

void TLocalizer::ApplyTexts(TTexts& texts) const {
    const std::optional<TIniFile> file = ReadLanguageFile();
    if (!file)
        return;
    // Copied first: SetValue changes the entries being walked.
    const auto entries = texts.Entries();
    for (const auto& [key, current] : entries) {
        // Only what the file holds is decoded: a text kept from an earlier language is decoded already,
        // and decoding it again would garble every character beyond 7 bits.
        if (std::optional<std::string> value = file->Read(kSection, key))
            texts.SetValue(key, Decode(*value));
    }
}

void TLocalizer::ApplyToForm(TForm& form, TComponentMap map) const {
    const std::optional<TIniFile> file = ReadLanguageFile();
    if (!file)
        return;
    for (const auto& entry : map) {
        const std::optional<std::string> value = file->Read(kSection, entry.Key);
        if (!value || value->empty())
            continue;
        if (form.Name() == entry.Component) {
            form.SetCaption(Decode(*value));
            continue;
        }
        TComponent* component = form.FindComponent(entry.Component);
        if (component == nullptr)
            continue;
        if (auto* action = dynamic_cast<TAction*>(component))
            action->SetCaption(Decode(*value));
        else if (TakesCaption(component->Kind()))
            static_cast<TControl*>(component)->SetCaption(Decode(*value));
    }
}

} // namespace km::ui
