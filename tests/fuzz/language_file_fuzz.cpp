// Any bytes as a language file: the texts and the main window's captions take what it holds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Texts.h"
#include "fakes/FakePlatform.h"
#include "ui/LanguageMaps.h"
#include "ui/Localizer.h"
#include "ui/MainWindowLayout.h"
#include "ui/toolkit/Toolkit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace km;
    fakes::FakeFileSystem files;
    ui::TLocalizer localizer{files};
    localizer.SetLanguage("Fuzz");
    files.Files[localizer.LanguageFilePath()] = std::string(reinterpret_cast<const char*>(data), size);
    TTexts texts;
    texts.LoadDefaults();
    localizer.ApplyTexts(texts);
    ui::TForm form("KeymeshForm", "TKeymeshForm");
    ui::BuildMainForm(form);
    localizer.ApplyToForm(form, ui::MainWindowMap());
    return 0;
}
