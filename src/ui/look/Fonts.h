#pragma once

#include <juce_graphics/juce_graphics.h>

/** The interface's font defaults: every text is set in the system's default sans-serif face, plain.
    Message thread. */
namespace Swingloom::Fonts
{
    /** The regular font at the given height (in pixels). */
    juce::Font getFont (float height);

    /** The font for texts the design calls bold; it is the same plain face as getFont, so the two
        are equal for every height. */
    juce::Font getBoldFont (float height);

    /** A font of the named family, or of the system's default sans-serif face when that family is
        not installed (a missing family would otherwise render nothing at all on Linux). The style
        is a set of juce::Font::FontStyleFlags. */
    juce::Font getFontOfFamily (const juce::String& family, float height, int styleFlags);
}
