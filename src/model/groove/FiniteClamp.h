#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

/** The value clamped to low..high, or fallback when it is NaN or infinite. juce::jlimit lets NaN
    through, and a NaN that reaches a groove turns into undefined conversions where it is played or
    exported. Any thread. */
inline float clampFinite (float value, float low, float high, float fallback) noexcept
{
    return std::isfinite (value) ? juce::jlimit (low, high, value) : fallback;
}
