#pragma once
// The component maps of the language files: which caption key relabels which control of a form.
#include <span>
#include <string>
#include <vector>

namespace km::ui {

struct TMapEntry {
    const char* Component; // a control or action of the form, or the form's own name (its caption)
    const char* Key;       // the caption key in the language file
};
using TComponentMap = std::span<const TMapEntry>;

// The form names that the maps use for the forms' own captions.
inline constexpr const char* MouseFormName = "MouseForm";
inline constexpr const char* GameFormName = "GameForm";
inline constexpr const char* ProgramPickFormName = "ProgramPickForm";

TComponentMap MainWindowMap();  // 61 entries
TComponentMap MouseDialogMap(); // 16 entries
TComponentMap GameDialogMap();  // 3 entries
TComponentMap ProgramPickDialogMap();

// Every key a language file can hold, each once: the text table's keys in table order, then the caption
// keys of the three maps in map order, then the message dialog's further keys.
std::vector<std::string> LanguageFileKeys();

} // namespace km::ui
