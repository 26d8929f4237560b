/*
 * Checks the provider behind the combination browser against a table of its presets, and checks
 * that table against GrooveBlender. Each row ties a displayed name to its group, its method number
 * and, for envelope methods, the curve type and length. The first two tests walk the table, so
 * names, order, groups and curves must agree between the browser and the blender. The others cover
 * names that match nothing and the fixed texts. A new or renamed method needs its row changed here
 * too.
 */
#include "plugin/GrooveBlender.h"
#include "ui/browser/CombinationMethodProvider.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
    using Envelope = Swingloom::GrooveEnvelope;

    // One expected preset. Rows without a curve hold -1 and 0, and the second test reads the sign
    // of envelopeType to decide which outcome to expect.
    struct Listed
    {
        const char* name;
        const char* group;
        // The number passed to GrooveBlender. It is independent of the position in the list:
        // method 24 comes straight after 18.
        int method;
        int envelopeType;   // -1 for none
        // Counted in steps, 4 to a beat and 16 to a bar, so 2 bars are 32.
        int length;
    };

    // The browser's order, with the method each name stands for.
    const Listed listed[] = {
        { "Mix 50/50", "Blend", 1, -1, 0 },
        { "A Dominant (75/25)", "Blend", 6, -1, 0 },
        { "B Dominant (25/75)", "Blend", 7, -1, 0 },
        { "Random Mix", "Blend", 8, -1, 0 },
        { "Alternate Eighths", "Alternate", 2, -1, 0 },
        { "Alternate Bars", "Alternate", 3, -1, 0 },
        { "4+4 Pattern", "Alternate", 5, -1, 0 },
        { "4+2 Pattern", "Complex", 9, -1, 0 },
        { "6+2 Pattern", "Complex", 4, -1, 0 },
        { "6+2 Alt Pattern", "Complex", 12, -1, 0 },
        { "10+2 Pattern", "Complex", 13, -1, 0 },
        { "10+6 Pattern", "Complex", 14, -1, 0 },
        { "14+2 Pattern", "Complex", 10, -1, 0 },
        { "30+2 Pattern", "Complex", 11, -1, 0 },
        { "Sweep A to B, 1 beat", "Envelopes", 15, Envelope::SweepAToB, 4 },
        { "Sweep A to B, 2 beats", "Envelopes", 16, Envelope::SweepAToB, 8 },
        { "Sweep A to B, 1 bar", "Envelopes", 17, Envelope::SweepAToB, 16 },
        { "Sweep A to B, 2 bars", "Envelopes", 18, Envelope::SweepAToB, 32 },
        { "Sweep A to B, 4 bars", "Envelopes", 24, Envelope::SweepAToB, 64 },
        { "Ease-In Sweep, 1 beat", "Envelopes", 19, Envelope::EaseIn, 4 },
        { "Ease-In Sweep, 2 beats", "Envelopes", 20, Envelope::EaseIn, 8 },
        { "Ease-In Sweep, 1 bar", "Envelopes", 21, Envelope::EaseIn, 16 },
        { "Ease-In Sweep, 2 bars", "Envelopes", 22, Envelope::EaseIn, 32 },
        { "Ease-In Sweep, 4 bars", "Envelopes", 23, Envelope::EaseIn, 64 },
        { "Ease-Out Sweep, 2 bars", "Envelopes", 25, Envelope::EaseOut, 32 },
        { "S-Curve Sweep, 2 bars", "Envelopes", 26, Envelope::SCurve, 32 },
        { "Return Sweep, 2 bars", "Envelopes", 27, Envelope::Return, 32 },
        { "Sweep B to A, 2 bars", "Envelopes", 28, Envelope::SweepBToA, 32 },
    };
}

TEST (CombinationMethodProvider, ListsTheTwentyEightMethodsInFourGroups)
{
    const CombinationMethodProvider provider;

    EXPECT_EQ (provider.getCategoryNames(), juce::StringArray ({ "Blend", "Alternate", "Complex", "Envelopes" }));

    juce::StringArray expectedAll;
    std::set<int> methods;

    for (const auto& entry : listed)
    {
        expectedAll.add (entry.name);
        methods.insert (entry.method);
        EXPECT_EQ (provider.getCategoryForPreset (entry.name), entry.group) << entry.name;
    }

    // String arrays compare element by element, so this checks the order as well as the names.
    EXPECT_EQ (provider.getAllPresetNames(), expectedAll);
    // A set drops duplicates, so 28 entries mean that no method number is used twice. Together
    // with the two ends below, this ties the table to the blender's range and fails when that
    // range changes.
    EXPECT_EQ (methods.size(), (size_t) 28);
    EXPECT_EQ (*methods.begin(), GrooveBlender::firstMethod);
    EXPECT_EQ (*methods.rbegin(), GrooveBlender::lastMethod);

    int total = 0;

    for (const auto& group : provider.getCategoryNames())
        total += provider.getPresetNamesForCategory (group).size();

    // Adding up the groups catches a preset that is missing from its group's list or appears in
    // two of them.
    EXPECT_EQ (total, 28);
    EXPECT_EQ (provider.getPresetNamesForCategory ("Blend"),
               juce::StringArray ({ "Mix 50/50", "A Dominant (75/25)", "B Dominant (25/75)", "Random Mix" }));
}

TEST (CombinationMethodProvider, EachEnvelopeMethodPreviewsTheCurveItCombinesWith)
{
    const CombinationMethodProvider provider;

    for (const auto& entry : listed)
    {
        // Starts from values that no curve in the table has. A preset with a curve must overwrite
        // all three fields, and one without must leave them alone: "Sweep A to B, 1 bar" has to
        // turn -7 into 16, while "Mix 50/50" has to keep -7.
        Envelope envelope { 99, -7, Envelope::OneShot };
        const auto hasCurve = provider.getEnvelopeForPreset (entry.name, envelope);

        EXPECT_EQ (hasCurve, entry.envelopeType >= 0) << entry.name;

        if (hasCurve)
        {
            EXPECT_EQ (envelope.type, entry.envelopeType) << entry.name;
            EXPECT_EQ (envelope.length, entry.length) << entry.name;
            EXPECT_EQ (envelope.mode, Envelope::Cycling) << entry.name;

            // The preview shows the very curve the combination applies for that method.
            const auto applied = GrooveBlender::getEnvelope (entry.method);
            // Stops the test before an empty optional would be dereferenced below.
            ASSERT_TRUE (applied.has_value()) << entry.name;
            EXPECT_EQ (applied->type, envelope.type) << entry.name;
            EXPECT_EQ (applied->length, envelope.length) << entry.name;
        }
        else
        {
            EXPECT_EQ (envelope.type, 99) << entry.name;
            EXPECT_EQ (envelope.length, -7) << entry.name;
            EXPECT_EQ (envelope.mode, Envelope::OneShot) << entry.name;
            // The reverse must hold too: a method the browser shows without a curve must have none
            // in the blender.
            EXPECT_FALSE (GrooveBlender::getEnvelope (entry.method).has_value()) << entry.name;
        }
    }
}

// Lookups are exact: a change of case, a trailing space or a singular form finds nothing. An
// unmatched name gives the group "Unknown", whereas an unmatched group gives an empty list and an
// empty description.
TEST (CombinationMethodProvider, UnknownNamesAndGroupsGiveNothing)
{
    const CombinationMethodProvider provider;
    Envelope envelope;

    for (const auto* name : { "mix 50/50", "Mix 50/50 ", "", "None", "Sweep a to b, 4 bars" })
    {
        EXPECT_EQ (provider.getCategoryForPreset (name), "Unknown") << name;
        EXPECT_FALSE (provider.getEnvelopeForPreset (name, envelope)) << name;
    }

    for (const auto* group : { "All", "blend", "Envelope", "" })
    {
        EXPECT_TRUE (provider.getPresetNamesForCategory (group).isEmpty()) << group;
        EXPECT_EQ (provider.getCategoryDescription (group), "") << group;
    }
}

// Compares the texts word for word, so any rewording in the provider has to be repeated here.
TEST (CombinationMethodProvider, TextsAndRowHeight)
{
    const CombinationMethodProvider provider;

    EXPECT_EQ (provider.getBrowserTitle(), "Combination Method");
    EXPECT_EQ (provider.getBrowserSubtitle(), "Choose how Groove A and B are merged");
    EXPECT_EQ (provider.getPresetRowHeight(), 34);

    EXPECT_EQ (provider.getCategoryDescription ("Blend"),
               "Averaging methods that mix the timing of both grooves simultaneously. Each step blends Groove A and B at the specified ratio.");
    EXPECT_EQ (provider.getCategoryDescription ("Alternate"),
               "Switching methods that alternate between Groove A and B in equal segments. Creates a back-and-forth feel between two timing sources.");
    EXPECT_EQ (provider.getCategoryDescription ("Complex"),
               "Unequal alternating patterns with asymmetric A/B ratios. The first number is steps from Groove A, the second from Groove B.");
    // Adjacent literals are joined without a separator, so each piece but the last needs its
    // trailing space.
    EXPECT_EQ (provider.getCategoryDescription ("Envelopes"),
               "An envelope sets, step by step, how much of each groove is present - blending the timing and velocity of both rather than "
               "switching between them. Sweep runs once across the pattern; Pulse repeats at the stated length. Ease-In holds on Groove A "
               "then accelerates into B, Ease-Out leaves A immediately and settles into B, and S-Curve is gentle at both ends. Return "
               "travels to B and back.");
}
