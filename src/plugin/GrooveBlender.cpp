/*
 * Combines two grooves step by step into a result that starts as a copy of the first. The method
 * number selects one of three routes in blend: fixed weights, weights from an envelope, or picking
 * whole steps from b. Fixed weights are looked up first and also cover unknown numbers, so the
 * other two routes see only known methods. The picking route writes just the steps it takes from b
 * and relies on the initial copy for the rest.
 */
#include "plugin/GrooveBlender.h"

#include <array>
#include <cmath>

namespace
{
    struct FixedWeights
    {
        float a;
        float b;
    };

    /** The fixed mixes; any value outside 1..28 mixes as Mix5050. */
    std::optional<FixedWeights> fixedWeightsOf (int method)
    {
        switch (method)
        {
            case GrooveBlender::ADominant: return FixedWeights { 0.75f, 0.25f };
            case GrooveBlender::BDominant: return FixedWeights { 0.25f, 0.75f };
            case GrooveBlender::Mix5050:   return FixedWeights { 0.5f, 0.5f };
            default:
                // No weights means that blend goes on to the envelope or picking route, as for
                // method 16; 0 or 29 gets the equal mix below.
                if (GrooveBlender::isKnownMethod (method))
                    return std::nullopt;

                return FixedWeights { 0.5f, 0.5f };
        }
    }

    // The velocity and timing of one step; timing is a fraction of a sixteenth, which blend
    // multiplies by samplesPerSixteenth to get samples.
    struct StepValues
    {
        float velocity;
        float timing;
    };
}

//==============================================================================
juce::String GrooveBlender::getNameTag (int method)
{
    switch (method)
    {
        case Mix5050:          return "Mix";
        case AlternateEighths: return "Alt";
        case AlternateBars:    return "Bar";
        case Pattern6Plus2:    return "6+2";
        case Pattern4Plus4:    return "4+4";
        case ADominant:        return "A75";
        case BDominant:        return "B75";
        case RandomMix:        return "Rnd";
        default:               return "Cmb";
    }
}

juce::String GrooveBlender::describe (int method)
{
    switch (method)
    {
        case Mix5050:          return "SAMPLE-ACCURATE 50/50 MIX";
        case AlternateEighths: return "ALTERNATE STEPS (pairs)";
        case AlternateBars:    return "ALTERNATE BARS";
        case Pattern6Plus2:    return "6+2 PATTERN";
        case Pattern4Plus4:    return "4+4 PATTERN";
        case ADominant:        return "A DOMINANT";
        case BDominant:        return "B DOMINANT";
        case RandomMix:        return "RANDOM MIX";
        case Pattern4Plus2:    return "4+2 PATTERN";
        case Pattern14Plus2:   return "14+2 PATTERN";
        case Pattern30Plus2:   return "30+2 PATTERN";
        case Pattern6Plus2Alt: return "6+2 PATTERN (Alt)";
        case Pattern10Plus2:   return "10+2 PATTERN";
        case Pattern10Plus6:   return "10+6 PATTERN";
        default:               break;
    }

    // Method 17, for example, gives "ENVELOPE method 17 (length 16 steps, cycling)".
    if (const auto envelope = getEnvelope (method))
        return "ENVELOPE method " + juce::String (method)
             + " (length " + juce::String (envelope->length) + " steps, "
             + (envelope->mode == Swingloom::GrooveEnvelope::Cycling ? "cycling" : "one-shot") + ")";

    return {};
}

std::optional<Swingloom::GrooveEnvelope> GrooveBlender::getEnvelope (int method)
{
    using Envelope = Swingloom::GrooveEnvelope;

    // Indexed by method - SweepAToB1Beat.
    static constexpr std::array<int, 14> types { Envelope::SweepAToB, Envelope::SweepAToB, Envelope::SweepAToB, Envelope::SweepAToB,
                                                 Envelope::EaseIn, Envelope::EaseIn, Envelope::EaseIn, Envelope::EaseIn, Envelope::EaseIn,
                                                 Envelope::SweepAToB, Envelope::EaseOut, Envelope::SCurve, Envelope::Return, Envelope::SweepBToA };
    // In steps, parallel to the types above: both arrays must follow the enum order. Method 22 has
    // index 7, which gives EaseIn over 32 steps.
    static constexpr std::array<int, 14> lengths { 4, 8, 16, 32, 4, 8, 16, 32, 64, 64, 32, 32, 32, 32 };

    // Has to come before the subtraction, as a negative difference cast to size_t would become a
    // huge index.
    if (method < SweepAToB1Beat || method > SweepBToA2Bars)
        return std::nullopt;

    const auto index = (size_t) (method - SweepAToB1Beat);
    return Envelope { types[index], lengths[index], Envelope::Cycling };
}

bool GrooveBlender::takesB (int method, int step) noexcept
{
    switch (method)
    {
        // Steps 2, 3, 6, 7 and so on: pairs taken in turn from a and b.
        case AlternateEighths: return (step & 2) != 0;
        case AlternateBars:    return (step & 16) != 0;
        case Pattern6Plus2:
        case Pattern6Plus2Alt: return (step & 6) == 6;
        case Pattern4Plus4:    return (step & 4) != 0;
        // The cycle is six steps long (4, 5, 10, 11, 16, 17), so its place shifts from one group
        // of sixteen steps to the next.
        case Pattern4Plus2:    return step % 6 >= 4;
        case Pattern14Plus2:   return (step & 14) == 14;
        case Pattern30Plus2:   return (step & 30) == 30;
        case Pattern10Plus2:   return step % 12 >= 10;
        // Masking with 14 drops the lowest bit and everything above 15, so steps 10 to 15 of each
        // sixteen qualify: 27 & 14 is 10, 25 & 14 is 8.
        case Pattern10Plus6:   return (step & 14) >= 10;
        default:               return false;
    }
}

//==============================================================================
void GrooveBlender::blend (int method,
                           const GrooveTemplate& a,
                           const GrooveTemplate& b,
                           GrooveTemplate& result,
                           double samplesPerSixteenth,
                           juce::Random& random)
{
    // Both mixing routes divide by this value, so zero would make the timings NaN; jassert checks
    // it in debug builds only.
    jassert (std::isfinite (samplesPerSixteenth) && samplesPerSixteenth > 0.0);

    // Named locals keep the locks until blend returns; unnamed temporaries would be gone after
    // their own line.
    const auto lockA = a.lock();
    const auto lockB = b.lock();
    const auto lockResult = result.lock();

    const auto stepsOfB = b.getTotalSteps();
    const auto stepOfB = [&b, stepsOfB] (int step)
    {
        // Past b's end the mixes use zeros instead of reading out of range, so an equal mix turns
        // a's velocity 0.8 into 0.4 there.
        return step < stepsOfB ? StepValues { b.getStepVelocity (step), b.getStepTiming (step) }
                               : StepValues { 0.0f, 0.0f };
    };

    const auto fixedWeights = fixedWeightsOf (method);
    const auto envelope = getEnvelope (method);
    const auto s = samplesPerSixteenth;

    // The index runs over result and is used on a unchecked, which relies on both having the same
    // number of steps.
    for (int step = 0; step < result.getTotalSteps(); ++step)
    {
        const StepValues valuesOfA { a.getStepVelocity (step), a.getStepTiming (step) };
        const auto valuesOfB = stepOfB (step);

        if (fixedWeights.has_value())
        {
            const auto [wA, wB] = *fixedWeights;
            // With weights 0.75 and 0.25, velocities 0.8 and 0.4 give 0.6 + 0.1 = 0.7.
            result.setStepVelocity (step, wA * valuesOfA.velocity + wB * valuesOfB.velocity);
            result.setStepTiming (step, (float) (((double) wA * valuesOfA.timing * s + (double) wB * valuesOfB.timing * s) / s));
        }
        else if (envelope.has_value())
        {
            // The weight is b's share: 0 leaves a's values, 1 gives b's.
            const auto w = envelope->getWeight (step);
            result.setStepVelocity (step, valuesOfB.velocity * w + valuesOfA.velocity * (1.0f - w));
            result.setStepTiming (step, (float) (((double) valuesOfB.timing * s * w + (1.0 - w) * valuesOfA.timing * s) / s));
        }
        else
        {
            // The random draw is made for every step, also where b has none, so that the sequence
            // of draws does not depend on b's length.
            const auto picksB = method == RandomMix ? ! random.nextBool() : takesB (method, step);

            // Without the length check, the zeros standing in for b's absent steps would overwrite
            // a's values and silence those steps.
            if (picksB && step < stepsOfB)
            {
                result.setStepVelocity (step, valuesOfB.velocity);
                result.setStepTiming (step, valuesOfB.timing);
            }
        }
    }
}
