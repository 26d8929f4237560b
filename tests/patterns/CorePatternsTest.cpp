/*
 * Checks the non-fill part of the factory pattern catalogue against tables written out here. Small
 * builders expand short notations into full value lists, which are compared exactly with what the
 * catalogue holds under the same id. Where the exact values are left open, rules state which steps
 * sound and which are loudest in each bar. Further tests cover the structure: length, rest mask,
 * timing division, region, and whether an id is mapped to a type. Steps count from 0, so in a bar
 * of sixteen the beats fall on 0, 4, 8 and 12.
 */
#include "GivenPatterns.h"

#include "model/groove/TimingDivision.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace PatternTests;

namespace
{
    // Ids that must exist in the catalogue but have no entry in its id-to-type map. They are four
    // bars long, whereas typed patterns have one bar, or two for Kick_RnB2.
    const char* const untypedCoreIds[] = {
        "Kick_FourOnFloor_Live", "Kick_BoomBap", "Kick_HalfTime", "Kick_Syncopated",
        "Snare_2Harder", "Snare_4Harder", "Snare_GhostGroove",
        "Hat_Offbeat_24Acc", "Hat_Offbeat_12Acc", "Hat_Sixteenths", "Hat_Sixteenths_Acc",
        "Filter_Eighths", "Filter_DottedEighths", "Filter_DottedSixteenths",
    };

    // Appends whole cycles until the length is reached and then cuts off the excess: a cycle of 3
    // for length 16 grows to 18 and is trimmed. The cycle must not be empty, or the loop would
    // never end.
    std::vector<float> repeated (std::vector<float> cycle, size_t length)
    {
        std::vector<float> values;

        while (values.size() < length)
            values.insert (values.end(), cycle.begin(), cycle.end());

        values.resize (length);
        return values;
    }

    // Counting starts with step 0, which is always on: n = 5 over 16 steps gives 0, 5, 10 and 15.
    // n must be positive, since it is the divisor of the remainder.
    std::vector<float> everyNth (int n, float on, float off, size_t length)
    {
        std::vector<float> values;

        for (size_t i = 0; i < length; ++i)
            values.push_back (i % static_cast<size_t> (n) == 0 ? on : off);

        return values;
    }

    // Each step must lie between 0 and length - 1, because the index is not checked.
    std::vector<float> onsets (std::initializer_list<int> steps, float on, float off, size_t length)
    {
        std::vector<float> values (length, off);

        for (const auto step : steps)
            values[static_cast<size_t> (step)] = on;

        return values;
    }

    // Each level becomes one beat of four steps, the hit first and then three silent ones. The
    // sixteen levels given for Kick_FourOnFloor_Live thus make 64 values, or four bars.
    std::vector<float> fourOnTheFloor (std::initializer_list<float> beatLevels)
    {
        std::vector<float> values;

        for (const auto level : beatLevels)
            values.insert (values.end(), { level, 0.0f, 0.0f, 0.0f });

        return values;
    }

    // Patterns whose description and values are both fixed outright.
    const GivenPattern givenPatterns[] = {
        { "Straight", "Uniform velocity for all steps", std::vector<float> (16, 0.8f) },
        { "Basic_Accent", "Emphasizes downbeats", repeated ({ 1.0f, 0.6f, 0.7f, 0.6f, 0.9f, 0.6f, 0.7f, 0.6f }, 16) },
        { "Kick_RnB2", "2-bar R&B kick pattern with syncopation",
          sparseValues (32, { { 0, 1.0f }, { 7, 0.945f }, { 16, 0.984f }, { 23, 0.937f }, { 26, 0.961f } }) },
        { "dynamic_crescendo", "Gradually increasing velocity.",
          { 0.5f, 0.55f, 0.6f, 0.65f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f, 0.95f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f } },
        { "Accent_Every2", "Accent every 2nd step", everyNth (2, 1.0f, 0.5f, 16) },
        { "Accent_Every3", "Accent every 3rd step", everyNth (3, 1.0f, 0.5f, 16) },
        { "Accent_Every5", "Accent every 5th step", everyNth (5, 1.0f, 0.5f, 16) },
        { "Accent_Every7", "Accent every 7th step", everyNth (7, 1.0f, 0.5f, 16) },
        { "Experimental_Random", "Pseudo-random velocities (deterministic)",
          { 0.85f, 0.45f, 0.72f, 0.58f, 0.91f, 0.33f, 0.67f, 0.79f, 0.52f, 0.88f, 0.41f, 0.76f, 0.63f, 0.94f, 0.37f, 0.71f } },
        { "Experimental_Euclidean", "Euclidean rhythm", onsets ({ 0, 3, 6, 10, 13 }, 1.0f, 0.4f, 16) },
        { "Kick_FourOnFloor_Live", "Four-on-the-floor with subtle velocity variation across 4 bars",
          fourOnTheFloor ({ 1.0f, 0.91f, 0.98f, 0.93f, 0.97f, 0.94f, 1.0f, 0.9f,
                            0.99f, 0.92f, 0.96f, 0.95f, 1.0f, 0.93f, 0.97f, 0.91f }) },
        { "Filter_Eighths",
          "Binary on/off mask on every eighth note. Quickly carve any groove down to an eighth-note skeleton "
          "instead of hand-muting steps.",
          everyNth (2, 1.0f, 0.0f, 64) },
        { "Filter_DottedEighths",
          "Binary on/off mask spaced a dotted eighth apart (every 3 sixteenth-steps) -- the classic "
          "delay-throw/ostinato spacing that drifts across the bar line.",
          everyNth (3, 1.0f, 0.0f, 64) },
        { "Filter_DottedSixteenths",
          "Binary on/off mask spaced a dotted sixteenth apart (every 3 thirty-second-notes). Switches the grid "
          "to 1/32 resolution since a dotted 16th doesn't fit the standard 16th-note grid.",
          everyNth (3, 1.0f, 0.0f, 128) },
    };

    // For one-bar patterns whose values are fixed while their description is not compared.
    struct GivenCycle
    {
        const char* id;
        std::vector<float> cycle;   // repeated over the pattern's sixteen steps
    };

    const GivenCycle givenCycles[] = {
        { "Hat_Eighths", { 0.75f, 0.0f } },
        { "dynamic_pulse", { 1.0f, 0.5f } },
        { "Basic_FourOnFloor", { 1.0f, 0.0f, 0.0f, 0.0f } },
        { "Hat_Offbeat", { 0.0f, 0.0f, 0.8f, 0.0f } },
        { "Hat_Eighths_Open", { 0.7f, 0.0f, 0.9f, 0.0f } },
        { "Electronic_Techno", { 1.0f, 0.5f, 0.8f, 0.5f } },
        { "Accent_Syncopated", { 0.6f, 0.9f, 0.5f, 0.8f } },
        { "Experimental_Stutter", { 1.0f, 0.8f, 0.6f, 0.4f } },
    };

    /** Where a pattern's display name puts its hits and accents, per bar of sixteen steps. */
    struct AccentRule
    {
        const char* id;
        std::vector<int> hitsPerBar;        // the only steps of each bar that sound; empty: not checked
        // Loud steps are not compared with each other, so they may differ in level. An empty list
        // means no accent is checked.
        std::vector<int> loudPerBar;        // steps louder than every other step of their bar
    };

    // Snare_2Harder, for example, may sound on steps 4 and 12 alone, which are beats 2 and 4, and
    // step 4 must be the louder. Snare_4Harder swaps the accent to step 12. In Hat_Offbeat_24Acc
    // the accents 6 and 14 are the offbeats following beats 2 and 4.
    const AccentRule accentRules[] = {
        { "Basic_Backbeat", {}, { 4, 12 } },
        { "Kick_Downbeats", { 0, 8 }, { 0 } },
        { "Kick_RnB1", { 0, 6 }, { 0 } },
        { "Snare_Backbeat", { 4, 12 }, {} },
        { "Snare_Backbeat_Ghost", {}, { 4, 12 } },
        { "Snare_Backbeat_Flam", {}, { 4, 12 } },
        { "Snare_2Harder", { 4, 12 }, { 4 } },
        { "Snare_4Harder", { 4, 12 }, { 12 } },
        { "Snare_GhostGroove", {}, { 4, 12 } },
        { "Hat_Offbeat_24Acc", { 2, 6, 10, 14 }, { 6, 14 } },
        { "Hat_Offbeat_12Acc", { 2, 6, 10, 14 }, { 2, 6 } },
        { "Hat_Sixteenths_Acc", {}, { 0, 4, 8, 12 } },
        { "Kick_FourOnFloor_Live", { 0, 4, 8, 12 }, {} },
        { "Kick_BoomBap", {}, { 0 } },
        { "Kick_HalfTime", {}, { 0 } },
        { "Kick_Syncopated", {}, { 0 } },
        { "Electronic_Dubstep", {}, { 0, 8 } },
        { "Caribbean_Reggae", {}, { 8 } },
    };

    bool contains (const std::vector<int>& steps, int step)
    {
        return std::find (steps.begin(), steps.end(), step) != steps.end();
    }
}

TEST (CorePatterns, TypedPatternsAreOneBarWithoutMaskOrDivision)
{
    const auto& idToType = VelocityPatternsTestAccess::idToType (factoryCatalogue());
    // Pins the number of typed patterns, so adding or removing one means updating this count. A
    // mismatch ends the test before the loop.
    ASSERT_EQ (idToType.size(), 45u);

    for (const auto& [id, type] : idToType)
    {
        SCOPED_TRACE (id);
        const auto* pattern = findPattern (id);
        ASSERT_NE (pattern, nullptr);

        EXPECT_EQ (pattern->values.size(), id == "Kick_RnB2" ? 32u : 16u);
        EXPECT_TRUE (pattern->restMask.empty());
        EXPECT_EQ (pattern->timingDivision, -1);
        // A region is required for World patterns and forbidden for the rest.
        EXPECT_EQ (pattern->region.isEmpty(), pattern->category != VelocityPatterns::World);
        // Relies on the order of the enumerators: the types from AfricanDjembe to Bhangra must be
        // exactly those in the World category. A type of another category placed between them
        // would fail here.
        EXPECT_EQ (pattern->category == VelocityPatterns::World, type >= VelocityPatterns::AfricanDjembe
                                                                     && type <= VelocityPatterns::Bhangra);
    }
}

TEST (CorePatterns, UntypedPatternsSpanFourBars)
{
    for (const auto* id : untypedCoreIds)
    {
        SCOPED_TRACE (id);
        const auto* pattern = findPattern (id);
        ASSERT_NE (pattern, nullptr);

        // The one pattern on a 1/32 grid: four bars take 4 x 32 = 128 values instead of 4 x 16 =
        // 64, and it must name its division. The others carry -1, meaning none is set.
        const bool thirtySeconds = juce::String (id) == "Filter_DottedSixteenths";
        EXPECT_EQ (pattern->values.size(), thirtySeconds ? 128u : 64u);
        EXPECT_TRUE (pattern->restMask.empty());
        EXPECT_EQ (pattern->timingDivision, thirtySeconds ? int (Swingloom::ThirtySecondNotes) : -1);
        EXPECT_EQ (VelocityPatternsTestAccess::idToType (factoryCatalogue()).count (id), 0u);
    }
}

// The values are compared as exact floats, without a tolerance, so even a tiny change to a pattern
// shows up. The second loop compares values alone.
TEST (CorePatterns, GivenPatternsAreExact)
{
    for (const auto& given : givenPatterns)
        expectGivenPattern (given);

    for (const auto& given : givenCycles)
    {
        const auto* pattern = findPattern (given.id);
        ASSERT_NE (pattern, nullptr) << given.id;
        EXPECT_EQ (pattern->values, repeated (given.cycle, 16)) << given.id;
    }
}

TEST (CorePatterns, DottedFiltersDriftAcrossTheBarLine)
{
    // Step 63 and the next cycle's step 0 both sound, one step apart.
    const auto* dotted = findPattern ("Filter_DottedEighths");
    ASSERT_NE (dotted, nullptr);
    // Hits fall on 0, 3, 6 and so on to 63, which makes 63 / 3 + 1 = 22.
    EXPECT_EQ (hitSteps (dotted->values).size(), 22u);
    EXPECT_GT (dotted->values.back(), 0.0f);
    EXPECT_GT (dotted->values.front(), 0.0f);

    const auto* dottedSixteenths = findPattern ("Filter_DottedSixteenths");
    ASSERT_NE (dottedSixteenths, nullptr);
    // On the finer grid the last multiple of 3 below 128 is 126, giving 126 / 3 + 1 = 43 hits.
    // Step 127 is silent, so here the wrap to step 0 spans two steps instead of one.
    EXPECT_EQ (hitSteps (dottedSixteenths->values).size(), 43u);
    EXPECT_EQ (hitSteps (dottedSixteenths->values).back(), 126);
}

// Applies each rule to every bar on its own, so a loud step in one bar is never measured against
// another bar. A four-bar pattern has to satisfy its rule four times.
TEST (CorePatterns, AccentsFallWhereTheNamesSay)
{
    for (const auto& rule : accentRules)
    {
        SCOPED_TRACE (rule.id);
        const auto* pattern = findPattern (rule.id);
        ASSERT_NE (pattern, nullptr);

        const auto& values = pattern->values;
        // The loop below reads sixteen values per bar, so an incomplete last bar would be read
        // past its end.
        ASSERT_EQ (values.size() % 16, 0u);

        for (size_t barStart = 0; barStart < values.size(); barStart += 16)
        {
            for (int step = 0; step < 16; ++step)
            {
                const auto value = values[barStart + static_cast<size_t> (step)];

                const auto at = barStart + static_cast<size_t> (step);

                // Works in both directions: a listed step must sound and an unlisted one must be
                // silent.
                if (! rule.hitsPerBar.empty())
                {
                    EXPECT_EQ (value > 0.0f, contains (rule.hitsPerBar, step)) << "step " << at;
                }

                if (! contains (rule.loudPerBar, step))
                    continue;

                // The loud step must be strictly louder than each step that is not listed as loud.
                // With { 4, 12 }, both are compared with the other 14 steps of the bar, and a tie
                // fails.
                for (int other = 0; other < 16; ++other)
                {
                    if (! contains (rule.loudPerBar, other))
                    {
                        EXPECT_GT (value, values[barStart + static_cast<size_t> (other)])
                            << "step " << at << " against " << barStart + static_cast<size_t> (other);
                    }
                }
            }
        }
    }
}

TEST (CorePatterns, DynamicsMoveTheWayTheirNamesSay)
{
    const auto* decrescendo = findPattern ("dynamic_decrescendo");
    ASSERT_NE (decrescendo, nullptr);
    // Read from the back, the values must never fall, which means that read forwards they never
    // rise. Equal neighbours pass, so the next check is needed to rule out a flat pattern.
    EXPECT_TRUE (std::is_sorted (decrescendo->values.rbegin(), decrescendo->values.rend()));
    EXPECT_GT (decrescendo->values.front(), decrescendo->values.back());

    const auto* sixteenths = findPattern ("Hat_Sixteenths");
    ASSERT_NE (sixteenths, nullptr);
    // All 64 steps of the four bars must sound; the accents are left to other checks.
    EXPECT_EQ (hitSteps (sixteenths->values).size(), 64u);
}
