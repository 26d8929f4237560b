/*
 * Turns a step number into groove B's weight by finding the position within a sweep and bending it
 * with the chosen curve.
 */
#include "plugin/GrooveEnvelope.h"

#include <algorithm>
#include <cmath>

namespace Swingloom
{

float GrooveEnvelope::getWeight (int step) const noexcept
{
    if (length <= 0)
        return 0.0f;

    // With length 16, step 20 cycles to position 4 but otherwise holds at 16.
    const auto position = mode == Cycling ? step % length : std::min (step, length);
    // Also lifts a negative step to 0.
    const auto x = std::clamp ((float) position / (float) length, 0.0f, 1.0f);
    return shape (type, x);
}

float GrooveEnvelope::shape (int type, float x) noexcept
{
    switch (type)
    {
        case EaseIn:    return x * x;
        case EaseOut:   return 1.0f - (1.0f - x) * (1.0f - x);
        case SCurve:    return x * x * (3.0f - 2.0f * x);
        case Return:    return 1.0f - std::abs (2.0f * x - 1.0f);
        case SweepBToA: return 1.0f - x;
        case SweepAToB:
        default:        return x;
    }
}

} // namespace Swingloom
