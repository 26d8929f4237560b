#pragma once

#include <juce_graphics/juce_graphics.h>

/** The interface's palette. Every component paints with these names (plus the framework's white
    and black, sometimes with an alpha); none defines a colour of its own. All are opaque; a
    translucent variant keeps the red, green and blue and replaces the alpha byte:
    `ColorScheme::surface.withAlpha ((juce::uint8) 0xE6)`. Fixed at load, shared by every
    instance of the plug-in; read on the message thread. */
namespace Swingloom::ColorScheme
{
    inline const juce::Colour background                 { 0xFF0A0A0F };
    inline const juce::Colour backgroundElevated         { 0xFF151520 };
    inline const juce::Colour surface                    { 0xFF1A1A25 };
    inline const juce::Colour surfaceElevated            { 0xFF252530 };
    inline const juce::Colour surfaceBright              { 0xFF303040 };
    inline const juce::Colour surfaceDim                 { 0xFF121218 };

    inline const juce::Colour textPrimary                { 0xFFF0F0F5 };
    inline const juce::Colour textSecondary              { 0xFFC0C0C8 };
    inline const juce::Colour textDisabled               { 0xFF808088 };

    inline const juce::Colour electricCyan               { 0xFF00E5FF };
    inline const juce::Colour electricBlue               { 0xFF0099FF };
    inline const juce::Colour electricGreen              { 0xFF00FF88 };
    inline const juce::Colour electricOrange             { 0xFFFF6600 };
    inline const juce::Colour electricPink               { 0xFFFF0099 };
    inline const juce::Colour electricPurple             { 0xFF9966FF };

    inline const juce::Colour accentPrimary              { 0xFF00D4FF };
    inline const juce::Colour warning                    { 0xFFFF6600 };  // same value as electricOrange, its own name

    inline const juce::Colour grooveEditorBackground     { 0xFF0F0F15 };
    inline const juce::Colour grooveEditorBackgroundDeep { 0xFF080810 };
    inline const juce::Colour grooveEditorGlow           { 0xFF00D4FF };  // same value as accentPrimary, its own name
}
