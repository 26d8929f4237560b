#include "ui/look/NumberText.h"

#include <cmath>

namespace Swingloom::NumberText
{
    juce::String fixed (double value, int decimals)
    {
        decimals = juce::jlimit (0, 9, decimals);

        if (! std::isfinite (value))
            return "0";

        const auto scale = std::pow (10.0, decimals);
        const auto scaled = std::round (std::abs (value) * scale);

        // Beyond what an integer holds exactly there are no decimals worth showing; without
        // decimals printf writes no separator, so the locale cannot show through.
        if (scaled >= 9.0e15)
            return juce::String::formatted ("%.0f", value);

        const auto units = (juce::int64) scaled;
        const auto whole = units / (juce::int64) scale;
        juce::String text = (value < 0.0 && units != 0) ? "-" : "";
        text << juce::String (whole);

        if (decimals > 0)
            text << "." << juce::String (units % (juce::int64) scale).paddedLeft ('0', decimals);

        return text;
    }

    juce::String signedFixed (double value, int decimals)
    {
        const auto text = fixed (value, decimals);
        return text.startsWithChar ('-') ? text : "+" + text;
    }

    juce::String signedInteger (int value)
    {
        return value < 0 ? juce::String (value) : "+" + juce::String (value);
    }
}
