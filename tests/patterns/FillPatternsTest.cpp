/*
 * Checks the catalogue's fills: four-bar patterns of 64 sixteenths that stay silent until the fill
 * near the end. One test collects them by category and applies the common limits to each, another
 * builds the expected names and pairing sentences of the kick, snare and hat trios, and the last
 * compares selected fills with exact tables. Step numbers run across the whole pattern, so bar 4
 * starts at step 48 and its last beat at step 60.
 */
#include "GivenPatterns.h"

#include <gtest/gtest.h>

#include <set>

using namespace PatternTests;

namespace
{
    // The returned pointers are borrowed: the catalogue keeps ownership of the definitions.
    std::vector<const VelocityPatterns::PatternDefinition*> fills()
    {
        std::vector<const VelocityPatterns::PatternDefinition*> result;

        for (const auto& entry : factoryCatalogue().getPatterns())
            if (entry.second->category == VelocityPatterns::Fills)
                result.push_back (entry.second.get());

        return result;
    }

    // Forty silent steps and the 24 values of the build make the full 64. The first hit falls on
    // step 40, halfway through bar 3. The levels climb overall but dip in places, so the build is
    // not a sorted ramp.
    std::vector<float> rampFrom40()
    {
        const float build[] = { 0.65f, 0.6f, 0.7f, 0.68f, 0.75f, 0.72f, 0.78f, 0.8f, 0.82f, 0.8f, 0.85f, 0.88f,
                                0.9f, 0.88f, 0.92f, 0.94f, 0.95f, 0.93f, 0.97f, 0.98f, 1.0f, 0.98f, 1.0f, 1.0f };
        std::vector<float> values (40, 0.0f);
        values.insert (values.end(), std::begin (build), std::end (build));
        return values;
    }

    // The steps are absolute positions. In Fill_ExpoRamp each level is about 1.585 times the
    // previous one, rounded to hundredths: 0.1, 0.16, 0.25, 0.4, 0.63, 1.0. In the flam trio, step
    // 59 is the last sixteenth before beat 4 at step 60.
    const GivenPattern givenFills[] = {
        { "Fill_Kick_1Bar", "3 empty bars + 1-bar kick fill for transitions",
          sparseValues (64, { { 48, 1.0f }, { 52, 0.9f }, { 55, 0.85f }, { 56, 0.95f }, { 59, 0.88f },
                              { 60, 1.0f }, { 62, 0.92f }, { 63, 0.95f } }) },
        { "Fill_Snare_2Bar", "2 empty bars + 2-bar building snare fill", rampFrom40() },
        { "Fill_ExpoRamp", "Exponential velocity ramp over the last 6 sixteenths of bar 4",
          sparseValues (64, { { 58, 0.1f }, { 59, 0.16f }, { 60, 0.25f }, { 61, 0.4f }, { 62, 0.63f }, { 63, 1.0f } }) },
        { "Fill_Dropout_Kick", "Empty bar 4 - the silence creates tension. Pair with Dropout Snare/Hat.",
          std::vector<float> (64, 0.0f) },
        { "Fill_Flam_Kick", "Kick flam: grace note on ah-of-3 into beat 4. Pair with Flam Snare/Hat.",
          sparseValues (64, { { 59, 0.78f }, { 60, 0.95f } }) },
        { "Fill_Flam_Snare", "Snare flam on 4 with hard and-of-4. Pair with Flam Kick/Hat.",
          sparseValues (64, { { 59, 0.4f }, { 60, 0.9f }, { 62, 1.0f } }) },
        { "Fill_Flam_Hat", "Hats on 3 and and-of-3, open hat on 4. Pair with Flam Kick/Snare.",
          sparseValues (64, { { 56, 0.7f }, { 58, 0.72f }, { 60, 0.92f } }) },
    };

    // The first entry is the part used in the id, the second the one shown in names and
    // descriptions. They differ for "OneBeat" and "One Beat".
    const char* const trioFamilies[][2] = {
        { "Accent", "Accent" }, { "Push", "Push" }, { "Dropout", "Dropout" },
        { "Tap", "Tap" },       { "OneBeat", "One Beat" }, { "Flam", "Flam" },
    };

    // The order matters, because partners are listed in it: the snare's description must say
    // "Kick/Hat" and not "Hat/Kick".
    const char* const voices[] = { "Kick", "Snare", "Hat" };
}

TEST (FillPatterns, AreFourBarsOfSixteenthsWithTheFillAtTheEnd)
{
    const auto all = fills();
    ASSERT_EQ (all.size(), 24u);

    std::set<juce::String> silent;

    for (const auto* fill : all)
    {
        SCOPED_TRACE (fill->id);
        EXPECT_TRUE (fill->region.isEmpty());
        EXPECT_TRUE (fill->restMask.empty());
        EXPECT_EQ (fill->timingDivision, -1);
        ASSERT_EQ (fill->values.size(), 64u);

        const auto hits = hitSteps (fill->values);
        // Bar 4 begins at step 48; the two-bar snare fill is the one allowed to start earlier.
        const int firstAllowed = fill->id == "Fill_Snare_2Bar" ? 40 : 48;

        // A silent fill has no first hit to look at, so its id is collected instead. The set is
        // compared after the loop, which catches both an unexpected silent fill and one that
        // should be silent but is not.
        if (hits.empty())
            silent.insert (fill->id);
        else
            EXPECT_GE (hits.front(), firstAllowed);

        for (const auto step : hits)
        {
            EXPECT_GE (fill->values[size_t (step)], 0.1f) << "step " << step;
            EXPECT_LE (fill->values[size_t (step)], 1.0f) << "step " << step;
            EXPECT_TRUE (isInHundredths (fill->values[size_t (step)])) << "step " << step;
        }
    }

    EXPECT_EQ (silent, (std::set<juce::String> { "Fill_Dropout_Kick", "Fill_Dropout_Hat", "Fill_Tap_Hat" }));

    const auto* build = findPattern ("Fill_Snare_2Bar");
    ASSERT_NE (build, nullptr);
    // Together with the lower limit of 40 in the loop, this fixes the first hit at exactly step
    // 40.
    EXPECT_GT (build->values[40], 0.0f);
}

TEST (FillPatterns, TriosNameTheirPartners)
{
    for (const auto& family : trioFamilies)
    {
        for (const auto* voice : voices)
        {
            const auto id = juce::String ("Fill_") + family[0] + "_" + voice;
            SCOPED_TRACE (id);
            const auto* fill = findPattern (id);
            ASSERT_NE (fill, nullptr);

            EXPECT_EQ (fill->name, juce::String (family[1]) + " - " + voice);

            juce::StringArray partners;

            for (const auto* other : voices)
                if (other != voice)
                    partners.add (other);

            const auto pairing = "Pair with " + juce::String (family[1]) + " " + partners.joinIntoString ("/") + ".";
            EXPECT_TRUE (fill->description.endsWith (" " + pairing)) << fill->description;
            // The extra 1 is the space before the pairing sentence. A description made up of
            // nothing but that space and the sentence would pass the check above but fails here.
            EXPECT_GT (fill->description.length(), pairing.length() + 1) << "says nothing about its own voice";
        }
    }
}

TEST (FillPatterns, GivenFillsAreExact)
{
    for (const auto& given : givenFills)
        expectGivenPattern (given);
}
