#pragma once
// Which control the keyboard reaches next: the Tab order of a form, the choices of a radio group and the
// pages that Ctrl+Tab walks. The host moves the focus; what comes next is decided here, from the model.
#include <vector>

#include "ui/toolkit/Containers.h"
#include "ui/toolkit/Form.h"
#include "ui/toolkit/StdControls.h"

namespace km::ui {

// The controls that Tab stops at, in order: siblings top to bottom and, within one row, left to right;
// a container's controls where the container stands. Only showing, enabled controls count, only the
// active page of a page control (after its tabs), and of each radio group only its checked choice (the
// first choice when none is checked). Tool bars count when one of their buttons can be pressed.
std::vector<TControl*> TabOrder(const TForm& form);

// The control after (or before) `current` in the Tab order, wrapping around; null when there is none.
// A control outside the order (a radio choice that is not checked) continues from its group's entry.
TControl* NextTabStop(const TForm& form, const TControl* current, bool forward);

// The next (or previous) choice of a radio button's group, wrapping around and skipping choices that are
// hidden or disabled; the button itself when it is the only one.
TRadioButton* NextRadioChoice(const TRadioButton& current, bool forward);

// The page control that Ctrl+Tab switches while `focused` has the focus: the innermost one around it (or
// itself), else the form's first showing page control; null when the form has none.
TPageControl* PagesForKeys(const TForm& form, const TControl* focused);

// The index of the showing page after (or before) the active one, wrapping around; -1 when there is no
// other page to go to.
int NextPageIndex(const TPageControl& pages, bool forward);

} // namespace km::ui
