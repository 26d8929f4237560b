#pragma once

#include "model/groove/GrooveTemplate.h"
#include "plugin/GrooveEnvelope.h"

#include <juce_core/juce_core.h>

#include <optional>

/** The 28 ways of combining groove A with groove B, step by step: taking some steps from B,
    mixing the two with fixed weights, or mixing them along an envelope that runs over a number
    of steps.

    Stateless; any thread, on grooves the caller owns. */
class GrooveBlender
{
public:
    /** The combination methods; 0 means none chosen. Any other value mixes as Mix5050. */
    enum CombinationMethod : int
    {
        Mix5050 = 1,        // Blend: the mean of A and B
        AlternateEighths,   // Alternate: B where i & 2
        AlternateBars,      // Alternate: B where i & 16
        Pattern6Plus2,      // Complex: B where i & 6 == 6
        Pattern4Plus4,      // Alternate: B where i & 4
        ADominant,          // Blend: 75% A, 25% B
        BDominant,          // Blend: 25% A, 75% B
        RandomMix,          // Blend: A or B by a random draw per step
        Pattern4Plus2,      // Complex: B where i mod 6 >= 4
        Pattern14Plus2,     // Complex: B where i & 14 == 14
        Pattern30Plus2,     // Complex: B where i & 30 == 30
        Pattern6Plus2Alt,   // Complex: as Pattern6Plus2
        Pattern10Plus2,     // Complex: B where i mod 12 >= 10
        Pattern10Plus6,     // Complex: B where (i & 14) >= 10

        // Envelopes: from A towards B (or back) along a cycling curve; see getEnvelope.
        SweepAToB1Beat,
        SweepAToB2Beats,
        SweepAToB1Bar,
        SweepAToB2Bars,
        EaseInSweep1Beat,
        EaseInSweep2Beats,
        EaseInSweep1Bar,
        EaseInSweep2Bars,
        EaseInSweep4Bars,
        SweepAToB4Bars,
        EaseOutSweep2Bars,
        SCurveSweep2Bars,
        ReturnSweep2Bars,
        SweepBToA2Bars
    };

    static constexpr int firstMethod = Mix5050;
    static constexpr int lastMethod = SweepBToA2Bars;

    static bool isKnownMethod (int method) noexcept     { return method >= firstMethod && method <= lastMethod; }

    /** The short tag a combined groove's name ends with: "Mix", "Alt", "Bar", "6+2", "4+4", "A75",
        "B75", "Rnd" for methods 1 to 8, "Cmb" for any other value. */
    static juce::String getNameTag (int method);

    /** What the method does, as the progress log names it ("ALTERNATE BARS"); empty for a value
        outside 1..28. */
    static juce::String describe (int method);

    /** The blend curve of an envelope method (15..28, all cycling); nothing for the others. */
    static std::optional<Swingloom::GrooveEnvelope> getEnvelope (int method);

    /** Applies the method to every step of result, which starts as a copy of a: a step either
        keeps a's values, takes b's, or gets a weighted mix (velocity 0..1 and timing -0.5..0.5,
        clamped). Where b has no step, b counts as velocity 0 and timing 0 and is never taken.
        The mixes go through the timing in samples, samplesPerSixteenth (finite and above 0);
        random draws one boolean per step for RandomMix (true keeps a). */
    static void blend (int method,
                       const GrooveTemplate& a,
                       const GrooveTemplate& b,
                       GrooveTemplate& result,
                       double samplesPerSixteenth,
                       juce::Random& random);

private:
    /** True where a taking method picks b's step; false for the other methods. */
    static bool takesB (int method, int step) noexcept;
};
