#pragma once
// The whole component model in one include.
//
// Typical use:
//   TForm form("KeymeshForm");                  // window class "TKeymeshForm"
//   BuildMainForm(form);                        // or form.Add<TEdit>("Name") ... for other forms
//   form.Get<TButton>("SetButton").OnClick = [&] { ... };
//   form.Get<TEdit>("NameEdit").SetText("New Macro");   // runs OnChange, as a user's edit would
//   win32::ui::FormHost host(form);             // real window; or any IFormPeer in tests
//   form.Show();
//   return win32::ui::RunMessageLoop();
// Tests act as the user through the User* methods (UserClick, UserSetText, UserSelect, ...).
#include "ui/toolkit/Component.h"
#include "ui/toolkit/Containers.h"
#include "ui/toolkit/Control.h"
#include "ui/toolkit/Form.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/NonVisual.h"
#include "ui/toolkit/StdControls.h"
#include "ui/toolkit/Strings.h"
