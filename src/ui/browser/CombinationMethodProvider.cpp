/*
 * Fixed tables pair each display name with a method number, and the constructor copies the names
 * into one string list per group. Lookups go by text: a group name selects a list, and a preset
 * name is searched for through the groups in their order. Only the envelope lookup goes back to a
 * table, to turn a name into its number and ask GrooveBlender for the curve. The group names are
 * spelled out in three methods, so renaming a group means changing all three together.
 */
#include "ui/browser/CombinationMethodProvider.h"

#include "plugin/GrooveBlender.h"

namespace
{
    // The name is also the lookup key, so it must stay unique across the four tables:
    // getCategoryForPreset stops at the first group that has it.
    struct Method
    {
        const char* name;
        int method;     // a GrooveBlender::CombinationMethod
    };

    using M = GrooveBlender::CombinationMethod;

    // The browser's order, which is not the order of the method numbers.
    constexpr Method blend[] = {
        { "Mix 50/50", M::Mix5050 },
        { "A Dominant (75/25)", M::ADominant },
        { "B Dominant (25/75)", M::BDominant },
        { "Random Mix", M::RandomMix },
    };

    constexpr Method alternate[] = {
        { "Alternate Eighths", M::AlternateEighths },
        { "Alternate Bars", M::AlternateBars },
        { "4+4 Pattern", M::Pattern4Plus4 },
    };

    constexpr Method complex[] = {
        { "4+2 Pattern", M::Pattern4Plus2 },
        { "6+2 Pattern", M::Pattern6Plus2 },
        { "6+2 Alt Pattern", M::Pattern6Plus2Alt },
        { "10+2 Pattern", M::Pattern10Plus2 },
        { "10+6 Pattern", M::Pattern10Plus6 },
        { "14+2 Pattern", M::Pattern14Plus2 },
        { "30+2 Pattern", M::Pattern30Plus2 },
    };

    // getEnvelopeForPreset searches this table alone. A row added here also needs a curve from
    // GrooveBlender::getEnvelope, or the lookup returns false for it.
    constexpr Method envelopes[] = {
        { "Sweep A to B, 1 beat", M::SweepAToB1Beat },
        { "Sweep A to B, 2 beats", M::SweepAToB2Beats },
        { "Sweep A to B, 1 bar", M::SweepAToB1Bar },
        { "Sweep A to B, 2 bars", M::SweepAToB2Bars },
        { "Sweep A to B, 4 bars", M::SweepAToB4Bars },
        { "Ease-In Sweep, 1 beat", M::EaseInSweep1Beat },
        { "Ease-In Sweep, 2 beats", M::EaseInSweep2Beats },
        { "Ease-In Sweep, 1 bar", M::EaseInSweep1Bar },
        { "Ease-In Sweep, 2 bars", M::EaseInSweep2Bars },
        { "Ease-In Sweep, 4 bars", M::EaseInSweep4Bars },
        { "Ease-Out Sweep, 2 bars", M::EaseOutSweep2Bars },
        { "S-Curve Sweep, 2 bars", M::SCurveSweep2Bars },
        { "Return Sweep, 2 bars", M::ReturnSweep2Bars },
        { "Sweep B to A, 2 bars", M::SweepBToA2Bars },
    };

    // Taking the array by reference lets the compiler deduce its length, so a new row reaches the
    // list without a count to update.
    template <size_t size>
    juce::StringArray namesOf (const Method (&methods)[size])
    {
        juce::StringArray names;

        for (const auto& method : methods)
            names.add (method.name);

        return names;
    }
}

CombinationMethodProvider::CombinationMethodProvider()
    : blendMethods (namesOf (blend)),
      alternateMethods (namesOf (alternate)),
      complexMethods (namesOf (complex)),
      envelopeMethods (namesOf (envelopes))
{
}

juce::StringArray CombinationMethodProvider::getCategoryNames() const
{
    return { "Blend", "Alternate", "Complex", "Envelopes" };
}

// The match is exact, case included; an unknown group gives an empty list.
juce::StringArray CombinationMethodProvider::getPresetNamesForCategory (const juce::String& group) const
{
    if (group == "Blend")     return blendMethods;
    if (group == "Alternate") return alternateMethods;
    if (group == "Complex")   return complexMethods;
    if (group == "Envelopes") return envelopeMethods;
    return {};
}

// For example, "4+2 Pattern" is not in Blend or Alternate but is in Complex, so the search ends
// there without looking at Envelopes.
juce::String CombinationMethodProvider::getCategoryForPreset (const juce::String& name) const
{
    for (const auto& group : getCategoryNames())
        if (getPresetNamesForCategory (group).contains (name))
            return group;

    return "Unknown";
}

// The tables hold 4, 3, 7 and 14 names, so Blend takes indexes 0 to 3, Alternate 4 to 6, Complex 7
// to 13 and Envelopes 14 to 27.
juce::StringArray CombinationMethodProvider::getAllPresetNames() const
{
    juce::StringArray all;

    for (const auto& group : getCategoryNames())
        all.addArray (getPresetNamesForCategory (group));

    return all;
}

juce::String CombinationMethodProvider::getBrowserTitle() const
{
    return "Combination Method";
}

juce::String CombinationMethodProvider::getBrowserSubtitle() const
{
    return "Choose how Groove A and B are merged";
}

juce::String CombinationMethodProvider::getCategoryDescription (const juce::String& group) const
{
    if (group == "Blend")
        return "Averaging methods that mix the timing of both grooves simultaneously. Each step blends Groove A and B at the specified ratio.";

    if (group == "Alternate")
        return "Switching methods that alternate between Groove A and B in equal segments. Creates a back-and-forth feel between two timing sources.";

    if (group == "Complex")
        return "Unequal alternating patterns with asymmetric A/B ratios. The first number is steps from Groove A, the second from Groove B.";

    if (group == "Envelopes")
        return "An envelope sets, step by step, how much of each groove is present - blending the timing and velocity of both rather "
               "than switching between them. Sweep runs once across the pattern; Pulse repeats at the stated length. Ease-In holds on "
               "Groove A then accelerates into B, Ease-Out leaves A immediately and settles into B, and S-Curve is gentle at both ends. "
               "Return travels to B and back.";

    return {};
}

// Writes the envelope only when it returns true. For an unknown name, one from another group or
// one without a curve, the caller's object stays as it was.
bool CombinationMethodProvider::getEnvelopeForPreset (const juce::String& name, Swingloom::GrooveEnvelope& envelope) const
{
    for (const auto& method : envelopes)
        if (name == method.name)
            if (const auto curve = GrooveBlender::getEnvelope (method.method))
            {
                envelope = *curve;
                return true;
            }

    return false;
}

int CombinationMethodProvider::getPresetRowHeight() const
{
    return 34;
}
