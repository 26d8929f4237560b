#pragma once

// The interface's look in one include: the palette, the fonts and the shared look-and-feel objects.

#include "ui/ColorScheme.h"
#include "ui/Fonts.h"
#include "ui/GrooveCustomLookAndFeel.h"
#include "ui/ComboBoxPopupStyler.h"
