#pragma once

#include <juce_core/juce_core.h>

/** Reads numbers from text that came from outside (groove files, host projects).

    The framework's own text-to-double conversion overflows a signed integer while it reads a long
    exponent ("1e9999999999"), which is undefined behaviour; this one gives the same results on
    everything the framework reads well and is defined for every input.

    Stateless; safe on any thread. */
class NumberReader
{
public:
    /** The number at the start of the text, read as the framework reads it: leading white space,
        an optional sign, then "nan" or "inf" in any letter case, or digits with an optional
        decimal point and an optional exponent; whatever follows is ignored. Text with no number
        there reads as 0. A number beyond double's range reads as an infinity of its sign, one
        too small for it as a zero of its sign. */
    static double toDouble (const juce::String& text);
};
