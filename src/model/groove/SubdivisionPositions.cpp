/*
 * Turns hit numbers into fractions of a block's span. Both public functions take the same path:
 * the Power envelope places a hit from its index and the hit count, the others bend the even
 * fraction index / count, and then the rotation is added and the sum wrapped back into the span.
 * The editing form bends in double and fills a list; the playback form works in float and returns
 * one hit.
 */
#include "model/groove/SubdivisionPositions.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace
{
    /** The Power curve: the first part of the hits evenly below the split point, the rest evenly
        above it, the split moving towards the end as |tension| grows. Negative tension mirrors the
        list and reverses it. Single precision in both forms. */
    float powerCurvePosition (int count, float tension, int hitIndex) noexcept
    {
        // A single hit cannot be divided into two parts, and the limits 1 and count - 1 below
        // would be reversed.
        if (count == 1)
            return 0.0f;

        const auto strength = juce::jmin (std::abs (tension), 1.0f);
        // Eight hits at tension 0 put 4 below a split of 0.5; at tension 1, round (1.6) = 2 go
        // below 0.8. The limits leave at least one hit in each part, so neither division below is
        // by zero.
        const auto firstPartHits = juce::jlimit (1, count - 1, (int) std::round ((float) count * (0.5f - 0.3f * strength)));
        const auto split = 0.5f + 0.3f * strength;

        const auto unmirrored = [&] (int k)
        {
            if (k < firstPartHits)
                return (float) k * split / (float) firstPartHits;

            return split + (float) (k - firstPartHits) * (1.0f - split) / (float) (count - firstPartHits);
        };

        // Mirroring alone would make the positions fall as hitIndex rises, so the index is
        // reversed as well.
        return tension < 0.0f ? 1.0f - unmirrored (count - 1 - hitIndex) : unmirrored (hitIndex);
    }

    template <typename Float>
    Float powerShape (Float x, Float exponent, Float tension) noexcept
    {
        // With exponent 2, x = 0.5 becomes 0.25 for positive tension and 0.75 for negative.
        return tension > 0 ? std::pow (x, exponent) : Float (1) - std::pow (Float (1) - x, exponent);
    }

    bool isPowerCurve (int envelope) noexcept
    {
        return envelope == GroupedBlock::Linear || envelope == GroupedBlock::Exponential || envelope == GroupedBlock::Logarithmic;
    }

    /** The exponent of the Linear, Exponential and Logarithmic curves. */
    template <typename Float>
    Float powerCurveExponent (int envelope, Float strength) noexcept
    {
        if (envelope == GroupedBlock::Linear)
            return Float (1) + Float (0.5) * strength;

        if (envelope == GroupedBlock::Exponential)
            return Float (1) + Float (4) * strength;

        // The reciprocal stays below 1, so positive tension moves hits later, where the two curves
        // above move them earlier: strength 1 gives 1/3.
        return Float (1) / (Float (1) + Float (2) * strength);
    }

    double editingShape (const GroupedBlock& block, double x) noexcept
    {
        const auto tension = (double) block.tension;
        const auto strength = std::abs (tension);

        if (strength < 0.001)
            return x;

        if (isPowerCurve (block.envelopeType))
            return powerShape (x, powerCurveExponent (block.envelopeType, strength), tension);

        if (block.envelopeType == GroupedBlock::SCurve)
        {
            const auto k = 1.0 + 8.0 * strength;
            const auto u = tension > 0.0 ? x : 1.0 - x;
            // Dividing by tanh (k / 2) makes the curve start at exactly 0 and end at 1; k is at
            // least 1, so the divisor is not zero.
            const auto s = std::tanh ((u - 0.5) * k) / std::tanh (k / 2.0) * 0.5 + 0.5;
            return tension > 0.0 ? s : 1.0 - s;
        }

        return x;
    }

    float logistic (float z) noexcept
    {
        return 1.0f / (1.0f + std::exp (-z));
    }

    float playbackShape (const GroupedBlock& block, float x) noexcept
    {
        const auto tension = block.tension;
        const auto strength = std::abs (tension);

        if (strength <= 0.001f)
            return x;

        if (isPowerCurve (block.envelopeType))
            return powerShape (x, powerCurveExponent (block.envelopeType, strength), tension);

        if (block.envelopeType == GroupedBlock::SCurve)
        {
            const auto k = 2.0f + 18.0f * strength;
            const auto low = logistic (-k / 2.0f);
            const auto high = logistic (k / 2.0f);
            // The logistic does not reach 0 or 1 by itself, so its end values are scaled out: v =
            // 0 gives 0 and v = 1 gives 1.
            const auto shape = [&] (float v) { return (logistic (k * (v - 0.5f)) - low) / (high - low); };
            return juce::jlimit (0.0f, 1.0f, tension > 0.0f ? shape (x) : 1.0f - shape (1.0f - x));
        }

        // An unknown curve plays a power curve of exponent 1 + 2 |tension|; the editing engine spaces it evenly.
        return powerShape (x, 1.0f + 2.0f * strength, tension);
    }
}

namespace SubdivisionPositions
{

void forEditing (const GroupedBlock& block, std::vector<float>& positions)
{
    positions.clear();
    const auto count = block.subdivisions;

    for (int i = 0; i < count; ++i)
    {
        const auto shaped = block.envelopeType == GroupedBlock::Power
                              ? (double) powerCurvePosition (count, block.tension, i)
                              : editingShape (block, (double) i / (double) count);

        // fmod keeps the sign of its first argument: -0.25 + 0.125 leaves -0.125, which the next
        // step turns into 0.875.
        auto position = std::fmod ((double) block.rotation + shaped, 1.0);

        if (position < 0.0)
            position += 1.0;

        // Added in hit order, not sorted: four even hits with rotation 0.5 give 0.5, 0.75, 0,
        // 0.25.
        positions.push_back ((float) juce::jlimit (0.0, 1.0, position));
    }
}

double forPlayback (const GroupedBlock& block, int hitIndex) noexcept
{
    const auto count = block.subdivisions;
    const auto shaped = block.envelopeType == GroupedBlock::Power
                          ? powerCurvePosition (count, block.tension, hitIndex)
                          : playbackShape (block, (float) hitIndex / (float) count);

    auto position = std::fmod (shaped + block.rotation, 1.0f);

    if (position < 0.0f)
        position += 1.0f;

    // Adding 1 to a tiny negative remainder can round to 1.0f; the upper limit keeps such a hit
    // inside the span.
    return (double) juce::jlimit (0.0f, 0.999f, position);
}

} // namespace SubdivisionPositions
