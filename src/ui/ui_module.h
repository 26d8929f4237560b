#pragma once

// The interface's look in one include: the palette, the fonts and the shared look-and-feel objects.

#include "ui/look/ColorScheme.h"
#include "ui/look/Fonts.h"
#include "ui/look/GrooveCustomLookAndFeel.h"
#include "ui/look/ComboBoxPopupStyler.h"
