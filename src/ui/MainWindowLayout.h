#pragma once
#include "ui/toolkit/Form.h"

namespace km::ui {

// Builds the component tree of the main window into an empty form: tool bar, the pages of PageControl1
// (Macros active), status bar, splash panel, timers and tray icon, with the names and captions that the
// window's logic and the language files use. Laid out for a window of 800 x 600.
void BuildMainForm(TForm& form);

} // namespace km::ui
