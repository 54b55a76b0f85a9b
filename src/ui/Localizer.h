#pragma once
// Reads a language file (lang\NAME.lng beside the program, one [Keymesh] section of UTF-8 values) and
// puts its texts into the text tables and its captions onto the controls of a form.
#include <optional>
#include <string>

#include "base/Texts.h"
#include "model/IniFile.h"
#include "platform/FileSystem.h"
#include "ui/LanguageMaps.h"

namespace km::ui {

class TForm;

class TLocalizer {
public:
    explicit TLocalizer(IFileSystem& files) : files_(files) {}

    // Stores the language name (the file name without folder and ".lng"); reads nothing.
    void SetLanguage(std::string name) { languageName_ = std::move(name); }
    const std::string& LanguageName() const { return languageName_; }
    std::string LanguageFilePath() const;
    // The language's own help page, rich text.
    std::string HelpFilePath() const;

    // Replaces the text of every entry that the file holds (an empty value too); entries the file does not
    // mention keep their current text. Nothing happens when the file does not exist.
    void ApplyTexts(TTexts& texts) const;
    // Sets the caption of every mapped label, group box, button, check box, radio button, tab sheet, panel
    // and action (an entry naming the form itself sets the form's caption) to the file's value for its
    // key. An empty or missing value, a component the form lacks and components of other kinds are left
    // alone. Nothing happens when the file does not exist.
    void ApplyToForm(TForm& form, TComponentMap map) const;

private:
    std::optional<TIniFile> ReadLanguageFile() const;

    IFileSystem& files_;
    std::string languageName_;
};

} // namespace km::ui
