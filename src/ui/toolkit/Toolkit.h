#pragma once
// The whole component model in one include.
#include "ui/toolkit/Component.h"
#include "ui/toolkit/Containers.h"
#include "ui/toolkit/Control.h"
#include "ui/toolkit/Form.h"
#include "ui/toolkit/ListControls.h"
#include "ui/toolkit/NonVisual.h"
#include "ui/toolkit/StdControls.h"
#include "ui/toolkit/Strings.h"
