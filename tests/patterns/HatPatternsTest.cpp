/*
 * Checks the 23 one-bar hat patterns of the factory catalogue from several sides. The patterns are
 * picked out by id prefix; a table of families then says on which steps each one must rest and how
 * many patterns each family has. Further tests look at the full-level accents and at the repeat
 * inside the Asym_5_3_ patterns, and seven patterns are compared value for value through
 * expectGivenPattern.
 */
#include "GivenPatterns.h"

#include <gtest/gtest.h>

#include <set>

using namespace PatternTests;
using Pattern = VelocityPatterns::PatternDefinition;

namespace
{
    constexpr float tolerance = 1.0e-4f;   // levels are stored as floats of two-decimal values

    /** A family of the hat builder: the id prefix that marks it (and one it must not have) and
        the steps where it rests; every other step sounds. */
    struct HatFamily
    {
        const char* prefix;
        // Hats_LinearFunk_Sync_Basic also starts with Hats_LinearFunk_, so the first row bars the
        // longer prefix to keep the two families apart; nullptr bars nothing.
        const char* excludedPrefix;
        // Steps count from 0 in sixteenths, so beats 1 to 4 are steps 0, 4, 8 and 12.
        std::set<size_t> rests;
        int members;
    };

    const std::set<size_t> oddSteps { 1, 3, 5, 7, 9, 11, 13, 15 };

    // Every hat needs a row that matches it, and the members add up to 23, so a new hat changes
    // this table and the total in the first test.
    const HatFamily hatFamilies[] {
        { "Hats_LinearFunk_", "Hats_LinearFunk_Sync_", { 0, 4, 8, 12 }, 3 },
        { "Hats_LinearFunk_Sync_", nullptr, { 0, 4, 6, 12 }, 3 },
        { "Hats_Accent_", nullptr, oddSteps, 4 },
        { "Hats_16th_", nullptr, {}, 4 },
        { "Fusion_", nullptr, {}, 5 },
        { "Asym_5_3_BusySparse", nullptr, { 6, 14 }, 1 },
        { "Asym_5_3_Cinquillo", nullptr, { 1, 3, 6, 9, 11, 14 }, 1 },
        { "Asym_5_3_RampPull", nullptr, {}, 1 },
        { "Asym_5_3_AccentDisplaced", nullptr, {}, 1 },
    };

    bool isMember (const HatFamily& family, const juce::String& id)
    {
        return id.startsWith (family.prefix)
               && (family.excludedPrefix == nullptr || ! id.startsWith (family.excludedPrefix));
    }

    /** The patterns the hat builder adds, found by their id prefixes. */
    std::vector<const Pattern*> freshHatPatterns()
    {
        // The raw pointers own nothing and are good only as long as the catalogue lives.
        std::vector<const Pattern*> result;

        for (const auto& [id, pattern] : factoryCatalogue().getPatterns())
            if (id.startsWith ("Hats_") || id.startsWith ("Fusion_") || id.startsWith ("Asym_5_3_"))
                result.push_back (pattern.get());

        return result;
    }

    const GivenPattern givenHats[] {
        { "Hats_LinearFunk_Basic", "Linear funk hats - skips beats 1/2/3/4. Use with kick/snare on downbeats.",
          { 0, 0.6f, 0.75f, 0.55f, 0, 0.5f, 0.8f, 0.6f, 0, 0.65f, 0.75f, 0.55f, 0, 0.55f, 0.85f, 0.7f } },
        { "Hats_LinearFunk_Sync_Basic", "Linear funk hats for syncopated kicks (1, 2, 2&, 4). Hat drops on beat 3.",
          { 0, 0.55f, 0.7f, 0.5f, 0, 0.55f, 0, 0.65f, 0.85f, 0.55f, 0.7f, 0.55f, 0, 0.6f, 0.7f, 0.65f } },
        { "Hats_Accent_Every_Third", "Eighth-note hats with an every-third accent - 3-against-4 tension.",
          { 1.0f, 0, 0.5f, 0, 0.5f, 0, 1.0f, 0, 0.5f, 0, 0.5f, 0, 1.0f, 0, 0.5f, 0 } },
        { "Hats_16th_OffbeatPush", "Driving 16th hats with accents on the & - classic dance push.",
          { 0.7f, 0.45f, 1.0f, 0.55f, 0.7f, 0.5f, 1.0f, 0.6f, 0.7f, 0.45f, 1.0f, 0.55f, 0.7f, 0.55f, 1.0f, 0.65f } },
        { "Fusion_ReggaetonBossa", "Reggaeton dem-bow accents (1, & of 2, 3, & of 4) with bossa 16th shimmer.",
          { 0.95f, 0.5f, 0.6f, 0.55f, 0.7f, 0.5f, 0.9f, 0.55f, 0.95f, 0.5f, 0.6f, 0.55f, 0.7f, 0.5f, 0.9f, 0.65f } },
        { "Asym_5_3_RampPull", "Asymmetric 5+3: ramping 5-cell followed by a pulling 3-cell.",
          { 0.55f, 0.65f, 0.75f, 0.85f, 1.0f, 0.6f, 0.45f, 0.55f, 0.55f, 0.65f, 0.75f, 0.85f, 1.0f, 0.6f, 0.45f, 0.55f } },
        { "Asym_5_3_Cinquillo", "Afro-Cuban cinquillo flavor: 5-note asymmetric cell with a sparse answer.",
          { 1.0f, 0, 0.7f, 0, 0.85f, 0.6f, 0, 0.75f, 1.0f, 0, 0.7f, 0, 0.85f, 0.6f, 0, 0.75f } },
    };
}

TEST (HatPatterns, EveryHatIsOneBarWithoutRegionMaskOrGrid)
{
    const auto hats = freshHatPatterns();
    ASSERT_EQ (hats.size(), 23u);

    for (const auto* pattern : hats)
    {
        SCOPED_TRACE (pattern->id);
        EXPECT_EQ (pattern->category, VelocityPatterns::Hats);
        EXPECT_TRUE (pattern->region.isEmpty());
        EXPECT_TRUE (pattern->restMask.empty());
        EXPECT_EQ (pattern->timingDivision, -1);
        EXPECT_EQ (pattern->length, 16);
        ASSERT_EQ (pattern->values.size(), 16u);
        EXPECT_FALSE (pattern->description.isEmpty());

        for (const auto level : pattern->values)
        {
            EXPECT_TRUE (isInHundredths (level)) << level;
            // A step is either an exact rest or sounds at 0.4 or more, so 0.2 fails. The tolerance
            // loosens only the lower limit.
            EXPECT_TRUE (level == 0.0f || (level >= 0.4f - tolerance && level <= 1.0f)) << level;
        }
    }
}

TEST (HatPatterns, EachFamilyRestsExactlyWhereItLeavesRoom)
{
    std::map<juce::String, int> families;

    for (const auto* pattern : freshHatPatterns())
    {
        SCOPED_TRACE (pattern->id);
        const HatFamily* family = nullptr;

        // The loop keeps the last match, but an id fits one row at most, so the order of the rows
        // does not matter.
        for (const auto& candidate : hatFamilies)
            if (isMember (candidate, pattern->id))
                family = &candidate;

        ASSERT_NE (family, nullptr);
        ++families[family->prefix];

        // Both sides are booleans: a note on a rest step fails just as a rest on a sounding step
        // does.
        for (size_t step = 0; step < 16; ++step)
            EXPECT_EQ (pattern->values[step] == 0.0f, family->rests.count (step) == 1) << "step " << step;
    }

    // operator[] gives 0 for a family that no pattern matched, so a lost family fails here.
    for (const auto& family : hatFamilies)
        EXPECT_EQ (families[family.prefix], family.members) << family.prefix;
}

TEST (HatPatterns, AccentedEighthsHoldFullLevel)
{
    // Every_Third counts eighths: three eighths are six steps, which gives 0, 6 and 12; the next,
    // 18, lies past the bar.
    const std::map<juce::String, std::set<size_t>> accents {
        { "Hats_Accent_1_and_3", { 0, 8 } },
        { "Hats_Accent_2_and_3", { 4, 8 } },
        { "Hats_Accent_1_and_4", { 0, 12 } },
        { "Hats_Accent_Every_Third", { 0, 6, 12 } },
    };

    for (const auto& [id, steps] : accents)
    {
        SCOPED_TRACE (id);
        const auto* pattern = findPattern (id);
        ASSERT_NE (pattern, nullptr);

        for (size_t step = 0; step < 16; ++step)
            EXPECT_EQ (pattern->values[step] == 1.0f, steps.count (step) == 1) << "step " << step;
    }
}

TEST (HatPatterns, AsymmetricHatsRepeatTheirFirstHalf)
{
    int asymmetric = 0;

    for (const auto* pattern : freshHatPatterns())
    {
        if (! pattern->id.startsWith ("Asym_5_3_"))
            continue;

        ++asymmetric;

        for (size_t step = 0; step < 8; ++step)
            EXPECT_EQ (pattern->values[step + 8], pattern->values[step]) << pattern->id << " step " << step;
    }

    // Without this count the test would pass if no Asym_5_3_ pattern were found at all.
    EXPECT_EQ (asymmetric, 4);
}

TEST (HatPatterns, GivenHatsHaveTheirExactValues)
{
    // ASSERT_NE returns only from the helper it stands in, so after a lost pattern the remaining
    // ones are still checked.
    for (const auto& given : givenHats)
        expectGivenPattern (given);
}
