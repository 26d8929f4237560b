/*
 * Checks the catalogue entries whose ids start with "World_", in two ways. Three tests walk all of
 * them and compare length, levels, rest mask and description with each other and with the meter
 * read from the display name; the last compares a table of selected rhythms value by value.
 * Everything reads the shared factory catalogue, so no test may change it.
 */
#include "GivenPatterns.h"

#include <gtest/gtest.h>

#include <set>

using namespace PatternTests;
using Pattern = VelocityPatterns::PatternDefinition;

namespace
{
    constexpr float tolerance = 1.0e-4f;   // levels are stored as floats of two-decimal values

    /** The patterns the regional builder adds: their ids all start with "World_". */
    std::vector<const Pattern*> regionalRhythms()
    {
        // The pointers refer to patterns owned by the shared catalogue, and they come out in id
        // order because the map is walked from its beginning.
        std::vector<const Pattern*> result;

        for (const auto& [id, pattern] : factoryCatalogue().getPatterns())
            if (id.startsWith ("World_"))
                result.push_back (pattern.get());

        return result;
    }

    /** The cycle length the display name implies: x/16 takes x steps, x/8 takes 2x, x/4 takes
        4x, "N-beat" and "N-count" take N; claves and kotekan are one bar of sixteenths. */
    size_t lengthFromName (const juce::String& name)
    {
        const auto words = juce::StringArray::fromTokens (name, false);

        for (const auto& word : words)
        {
            if (word.contains ("/"))
            {
                // "Lesnoto 9/8" gives 9 * (16 / 8) = 18 steps and "Pajdushko 5/16" gives 5 * (16 /
                // 16) = 5. The unit has to divide 16 evenly for the integer division to be exact.
                const auto count = static_cast<size_t> (word.upToFirstOccurrenceOf ("/", false, false).getIntValue());
                const auto unit = word.fromFirstOccurrenceOf ("/", false, false).getIntValue();
                return count * static_cast<size_t> (16 / unit);
            }

            // getIntValue reads the leading digits and stops at the hyphen, so "7-beat" gives 7.
            if (word.endsWith ("-beat") || word.endsWith ("-count"))
                return static_cast<size_t> (word.getIntValue());
        }

        return 16;
    }

    // Expected id, description and levels, one value per step. In the 9/8 row each eighth takes
    // two steps, so the 3+2+2+2 groups begin at steps 0, 6, 10 and 14, and the remaining eighths
    // carry 0.4. The number in an id is not always the length: "World_SonClave_32" holds 16
    // values.
    const GivenPattern givenRhythms[] {
        { "World_Pajdushko_5_16", "Bulgarian fast dance, 2+3 sixteenth grouping. Cut at multiples of 5.",
          { 1.0f, 0, 0.85f, 0, 0 } },
        { "World_Lesnoto_9_8", "Bulgarian/Macedonian wedding 9/8, 3+2+2+2. Cut at multiples of 18.",
          { 1.0f, 0, 0.4f, 0, 0.4f, 0, 0.85f, 0, 0.4f, 0, 0.85f, 0, 0.4f, 0, 0.85f, 0, 0.4f, 0 } },
        { "World_Kopanica_11_16", "Macedonian fast 11/16, 2+2+3+2+2. Cut at multiples of 11.",
          { 1.0f, 0, 0.85f, 0, 0.85f, 0, 0, 0.85f, 0, 0.85f, 0 } },
        { "World_Teental_16", "North Indian 16-beat tala: sam (1), tali (5, 13), khali (9 silent). Cut at multiples of 16.",
          { 1.0f, 0, 0, 0, 0.7f, 0, 0, 0, 0, 0, 0, 0, 0.7f, 0, 0, 0 } },
        { "World_Maqsum_4_4", "Arabic Maqsum 4/4: D-T--T-D--T-. Most common Egyptian dance rhythm.",
          { 1.0f, 0, 0.7f, 0, 0, 0, 0.7f, 0, 0.85f, 0, 0, 0, 0.7f, 0, 0, 0 } },
        { "World_SonClave_32", "Afro-Cuban son clave 3-2 with an interlocking ghost-snare layer. Cut at multiples of 16.",
          { 1.0f, 0, 0.35f, 0.95f, 0.35f, 0, 0.95f, 0, 0.35f, 0, 0.9f, 0, 0.9f, 0, 0.35f, 0 } },
        { "World_KotekanTelu_16", "Balinese kotekan telu: 3-against-4 interlocking cross-rhythm over a continuous stream. Cut at multiples of 16.",
          { 0.95f, 0.45f, 0.6f, 0.9f, 0.45f, 0.6f, 0.9f, 0.45f, 0.6f, 0.9f, 0.45f, 0.6f, 0.9f, 0.45f, 0.6f, 0.7f } },
        { "World_Solea_12", "Flamenco Solea: 12-count compas, accents on 3,6,8,10,12 over continuous palmas. Cut at multiples of 12.",
          { 0.55f, 0.4f, 0.9f, 0.4f, 0.4f, 0.9f, 0.4f, 0.85f, 0.4f, 0.85f, 0.4f, 1.0f } },
    };
}

TEST (RegionalWorldRhythms, EveryRhythmIsOneCycleOfItsMeter)
{
    const auto rhythms = regionalRhythms();
    // A rhythm added or removed changes this total, and the masked count of the rest mask test may
    // have to follow.
    ASSERT_EQ (rhythms.size(), 26u);

    // First-step levels that differ from the full 1.0 expected of the other rhythms.
    const std::map<juce::String, float> softFirstSteps {
        { "World_Rupak_7", 0.4f }, { "World_KotekanTelu_16", 0.95f }, { "World_Solea_12", 0.55f }, { "World_Buleria_12", 0.9f }
    };

    for (const auto* pattern : rhythms)
    {
        SCOPED_TRACE (pattern->id);
        EXPECT_EQ (pattern->category, VelocityPatterns::World);
        EXPECT_FALSE (pattern->region.isEmpty());
        EXPECT_EQ (pattern->timingDivision, -1);
        EXPECT_EQ (pattern->length, static_cast<int> (pattern->values.size()));

        // "Cocek 7/8" counts its 7/8 in sixteenths.
        const auto expectedLength = pattern->id == "World_Cocek_7_8" ? size_t { 7 } : lengthFromName (pattern->name);
        // Fatal, because front() below needs at least one value; a mismatch ends the whole test,
        // leaving later rhythms unchecked.
        ASSERT_EQ (pattern->values.size(), expectedLength);

        for (const auto level : pattern->values)
        {
            EXPECT_TRUE (isInHundredths (level)) << level;
            // A step is either an exact rest or at least 0.35; nothing quieter may sound. The
            // tolerance applies to the lower bound only, since 1.0 is exact as a float.
            EXPECT_TRUE (level == 0.0f || (level >= 0.35f - tolerance && level <= 1.0f)) << level;
        }

        const auto soft = softFirstSteps.find (pattern->id);
        EXPECT_FLOAT_EQ (pattern->values.front(), soft == softFirstSteps.end() ? 1.0f : soft->second);

        // A meter in eighths puts its eighths on the even steps.
        if (pattern->name.contains ("/8") && pattern->id != "World_Cocek_7_8")
        {
            for (size_t step = 1; step < pattern->values.size(); step += 2)
                EXPECT_EQ (pattern->values[step], 0.0f) << "step " << step;
        }
    }
}

TEST (RegionalWorldRhythms, RestMasksFlagExactlyTheRests)
{
    // These four sound on every step, so they carry an empty mask instead of one filled with
    // false.
    const std::set<juce::String> unmasked { "World_KotekanNorot_16", "World_KotekanTelu_16", "World_Solea_12", "World_Buleria_12" };
    int masked = 0;

    for (const auto* pattern : regionalRhythms())
    {
        SCOPED_TRACE (pattern->id);

        if (unmasked.count (pattern->id) == 1)
        {
            EXPECT_TRUE (pattern->restMask.empty());

            for (const auto level : pattern->values)
                EXPECT_GT (level, 0.0f);

            continue;
        }

        ++masked;
        // Equal sizes are required before the loop indexes both vectors with the same step.
        ASSERT_EQ (pattern->restMask.size(), pattern->values.size());

        for (size_t step = 0; step < pattern->values.size(); ++step)
            EXPECT_EQ (pattern->restMask[step], pattern->values[step] == 0.0f) << "step " << step;
    }

    // The 26 rhythms less the 4 unmasked ones. The count also keeps the test from passing when the
    // loop finds nothing to check.
    EXPECT_EQ (masked, 22);
}

TEST (RegionalWorldRhythms, DescriptionsNameTheirCycle)
{
    for (const auto* pattern : regionalRhythms())
    {
        SCOPED_TRACE (pattern->id);
        const auto ending = "Cut at multiples of " + juce::String (pattern->values.size()) + ".";
        const auto isArabicDance = pattern->id == "World_Maqsum_4_4" || pattern->id == "World_Saidi_4_4";
        // Comparing two bools with NE demands that exactly one is true: the two Arabic dances must
        // lack the ending and the others must have it, such as "Cut at multiples of 18." for
        // Lesnoto.
        EXPECT_NE (pattern->description.endsWith (ending), isArabicDance);
    }
}

TEST (RegionalWorldRhythms, GivenRhythmsHaveTheirExactValues)
{
    for (const auto& given : givenRhythms)
        expectGivenPattern (given);
}
