#pragma once

#include <juce_core/juce_core.h>

/** Numbers as the user reads them, with a decimal point in every locale. A host may switch the C
    or the C++ locale of its process to one with a decimal comma, which printf, String::formatted
    and (through the C++ global locale) JUCE 7's String (double, decimals) all follow. */
namespace Swingloom::NumberText
{
    /** The value rounded to the decimals (0..9), halves away from zero, as "-12.50"; a value that
        rounds to zero has no minus sign. */
    juce::String fixed (double value, int decimals);

    /** The same with a "+" unless it shows a minus, as "+12.50" or "+0.00" (printf's "%+.2f"). */
    juce::String signedFixed (double value, int decimals);

    /** An integer with a "+" unless it is negative, as "+600" or "+0" (printf's "%+d"). */
    juce::String signedInteger (int value);
}
