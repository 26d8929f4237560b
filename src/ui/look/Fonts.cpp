/*
 * Builds fonts through one helper that hides the difference between the constructors of JUCE 8 and
 * earlier, with a fallback for families that are not installed.
 */
#include "ui/look/Fonts.h"

namespace Swingloom::Fonts
{
    namespace
    {
        juce::Font makeFont (const juce::String& family, float height, int styleFlags)
        {
           #if JUCE_MAJOR_VERSION >= 8
            return juce::Font (juce::FontOptions (family, height, styleFlags));
           #else
            return juce::Font (family, height, styleFlags);
           #endif
        }

        bool isInstalled (const juce::String& family)
        {
            // Listing the typefaces is slow, so it happens once, at the first call; a font
            // installed later is not seen until the next load.
            static const auto installed = juce::Font::findAllTypefaceNames();
            return installed.contains (family, true);
        }
    }

    juce::Font getFont (float height)
    {
        return makeFont (juce::Font::getDefaultSansSerifFontName(), height, juce::Font::plain);
    }

    juce::Font getBoldFont (float height)
    {
        return getFont (height);
    }

    juce::Font getFontOfFamily (const juce::String& family, float height, int styleFlags)
    {
        // The default name is a JUCE placeholder; testing it first spares the listing.
        if (family == juce::Font::getDefaultSansSerifFontName() || ! isInstalled (family))
            return makeFont (juce::Font::getDefaultSansSerifFontName(), height, styleFlags);

        return makeFont (family, height, styleFlags);
    }
}
