/*
 * Checks the drum rhythms of the World and Funk categories in the factory catalogue, along with
 * three one-bar triplet beds. Two helpers read the catalogue afresh on each call and split pattern
 * ids into a family stem and a voice word; most of the tests walk what they return. Some tests
 * hold counts, levels and bar repetition to fixed rules, others compare the voices of one family,
 * and a table pins complete patterns. Counts and exceptions are written out by hand, so adding or
 * changing a rhythm can mean changing them here.
 */
#include "GivenPatterns.h"

#include "model/groove/TimingDivision.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace PatternTests;
using Pattern = VelocityPatterns::PatternDefinition;

namespace
{
    constexpr float tolerance = 1.0e-4f;   // levels are stored as floats of two-decimal values

    // An id belongs to a family when the text after its last underscore is one of these words,
    // with matching case. Master is in the list too, so loops that want only the real voices have
    // to leave it out.
    const juce::StringArray voiceWords { "Master", "Kick", "Snare", "Hat", "Bass", "Bell", "Toms" };

    /** One drum rhythm: its voice patterns (and Master) by voice word. */
    using DrumFamily = std::map<juce::String, const Pattern*>;

    /** Every World and Funk pattern whose id is a stem, "_" and a voice word, grouped by stem. */
    std::map<juce::String, DrumFamily> drumFamilies()
    {
        // Both map levels are sorted, so a family's first entry is its alphabetically first voice,
        // not its Master. The pointers are borrowed from the catalogue and stay valid only while
        // it keeps its patterns.
        std::map<juce::String, DrumFamily> families;

        for (const auto& [id, pattern] : factoryCatalogue().getPatterns())
        {
            if (pattern->category != VelocityPatterns::World && pattern->category != VelocityPatterns::Funk)
                continue;

            const auto voice = id.fromLastOccurrenceOf ("_", false, false);

            // The underscore test is needed because both JUCE calls return the whole string when
            // the separator is absent: an id that is just "Kick" would become a family of that
            // name. Cutting at the last underscore lets a stem contain one itself, so
            // "Maghreb_Var_Hat" gives "Maghreb_Var" and "Hat".
            if (id.contains ("_") && voiceWords.contains (voice))
                families[id.upToLastOccurrenceOf ("_", false, false)][voice] = pattern.get();
        }

        return families;
    }

    /** The family patterns and the three triplet beds: everything the world drum builder adds. */
    std::vector<const Pattern*> worldDrumPatterns()
    {
        std::vector<const Pattern*> result;

        for (const auto& [stem, family] : drumFamilies())
            for (const auto& [voice, pattern] : family)
                result.push_back (pattern);

        // The beds end in no voice word, so the family search misses them. One that cannot be
        // found is left out here and shows up as a wrong total in the level and grid test.
        for (const auto* id : { "Triplet_Pulse", "Triplet_Shuffle", "Triplet_SixEight" })
            if (const auto* pattern = findPattern (id))
                result.push_back (pattern);

        return result;
    }

    // Any positive level counts as a hit, however soft, so rhythm comparisons ignore dynamics.
    bool sounds (const Pattern& pattern, size_t step)
    {
        return pattern.values[step] > 0.0f;
    }

    // Each row of numbers is one bar, of 16 steps or of 12 in the triplet patterns, with 0 for a
    // rest. The small differences between bars, such as 0.80, 0.77, 0.81 and 0.81 on the downbeats
    // of Soca_Master, are expected data and must not be evened out.
    const GivenPattern givenPatterns[] {
        // The one kick whose second statement adds a hit: the downbeat of bar 3.
        { "Reggae_Kick",
          "Reggae one-drop kick on beat 3",
          sparseValues (64, { { 8, 1.0f }, { 24, 0.97f }, { 32, 0.85f }, { 40, 1.0f }, { 56, 0.98f } }) },
        { "Soca_Master",
          "Soca (full feel): four-on-the-floor bass; accents are the syncopated snare (a-of-1, &-of-2, a-of-3, &-of-4).",
          { 0.80,    0, 0.68, 1.00, 0.80,    0, 1.00,    0, 0.80,    0, 0.68, 1.00, 0.80,    0, 1.00,    0,
            0.77,    0, 0.67, 1.00, 0.82,    0, 1.00,    0, 0.80,    0, 0.67, 0.99, 0.76,    0, 1.00,    0,
            0.81,    0, 0.70, 0.98, 0.83,    0, 1.00,    0, 0.80,    0, 0.66, 0.98, 0.76,    0, 0.99,    0,
            0.81,    0, 0.67, 1.00, 0.80,    0, 1.00,    0, 0.82,    0, 0.65, 0.99, 0.79,    0, 0.99,    0 } },
        { "Soca_Kick",
          "Soca kick: four on the floor.",
          { 1.00,    0,    0,    0, 1.00,    0,    0,    0, 1.00,    0,    0,    0, 1.00,    0,    0,    0,
            1.00,    0,    0,    0, 1.00,    0,    0,    0, 1.00,    0,    0,    0, 1.00,    0,    0,    0,
            1.00,    0,    0,    0, 1.00,    0,    0,    0, 0.99,    0,    0,    0, 1.00,    0,    0,    0,
            1.00,    0,    0,    0, 0.98,    0,    0,    0, 1.00,    0,    0,    0, 1.00,    0,    0,    0 } },
        { "Soca_Snare",
          "Soca snare: the accent layer -- a-of-1, &-of-2, a-of-3, &-of-4.",
          {    0,    0,    0, 1.00,    0,    0, 1.00,    0,    0,    0,    0, 1.00,    0,    0, 1.00,    0,
               0,    0,    0, 1.00,    0,    0, 1.00,    0,    0,    0,    0, 0.99,    0,    0, 1.00,    0,
               0,    0,    0, 1.00,    0,    0, 1.00,    0,    0,    0,    0, 1.00,    0,    0, 0.98,    0,
               0,    0,    0, 1.00,    0,    0, 1.00,    0,    0,    0,    0, 1.00,    0,    0, 1.00,    0 } },
        { "Soca_Hat",
          "Soca hat: 8ths, open (louder) on each upbeat.",
          { 0.55,    0, 0.70,    0, 0.55,    0, 0.70,    0, 0.55,    0, 0.70,    0, 0.55,    0, 0.70,    0,
            0.54,    0, 0.73,    0, 0.57,    0, 0.69,    0, 0.56,    0, 0.69,    0, 0.56,    0, 0.69,    0,
            0.53,    0, 0.70,    0, 0.57,    0, 0.69,    0, 0.52,    0, 0.70,    0, 0.52,    0, 0.69,    0,
            0.53,    0, 0.69,    0, 0.55,    0, 0.70,    0, 0.55,    0, 0.71,    0, 0.56,    0, 0.72,    0 } },
        { "NOFunk_Master",
          "New Orleans funk (full feel): kick+snare accent the '3' side of a 3-3-2 clave on 1, 2&, 4; snare fills continuous 8ths as ghost notes between; hi-hat foot chicks beats 2 and 4.",
          { 1.00,    0, 0.35,    0, 0.55,    0, 1.00,    0, 0.35,    0, 0.35,    0, 1.00,    0, 0.35,    0,
            1.00,    0, 0.36,    0, 0.54,    0, 1.00,    0, 0.34,    0, 0.33,    0, 0.99,    0, 0.35,    0,
            1.00,    0, 0.34,    0, 0.56,    0, 0.98,    0, 0.33,    0, 0.37,    0, 0.99,    0, 0.35,    0,
            0.99,    0, 0.33,    0, 0.58,    0, 0.98,    0, 0.38,    0, 0.33,    0, 0.99,    0, 0.34,    0 } },
        { "Maghreb_Master",
          "Maghreb (6/8 feel, triplet): syncopated bass on the 'trip' of 2 & 4, shuffled snare, hat bed.",
          { 0.85,    0, 0.65, 0.85, 1.00, 0.65, 0.85,    0, 0.65, 0.85, 1.00, 0.65,
            0.83,    0, 0.67, 0.84, 0.98, 0.66, 0.86,    0, 0.62, 0.84, 1.00, 0.62,
            0.86,    0, 0.63, 0.84, 1.00, 0.63, 0.87,    0, 0.64, 0.83, 0.98, 0.63,
            0.84,    0, 0.66, 0.84, 0.98, 0.68, 0.86,    0, 0.68, 0.85, 1.00, 0.66 } },
        { "Triplet_Pulse",
          "Even 1/8-triplet pulse, accented on each beat. A triplet starting bed.",
          { 0.90, 0.65, 0.65, 0.85, 0.65, 0.65, 0.90, 0.65, 0.65, 0.85, 0.65, 0.65 } },
        { "Triplet_Shuffle",
          "Triplet shuffle: 1st + 3rd of each triplet (swing feel), beat accents.",
          { 0.90,    0, 0.70, 0.85,    0, 0.70, 0.90,    0, 0.70, 0.85,    0, 0.70 } },
        { "Triplet_SixEight",
          "6/8 lilt: dotted-quarter pulses grouped in two over a triplet bed.",
          { 1.00, 0.60, 0.60, 0.72, 0.60, 0.60, 0.95, 0.60, 0.60, 0.72, 0.60, 0.60 } },
    };
}

TEST (WorldDrumPatterns, FamiliesHaveTheirVoices)
{
    const auto families = drumFamilies();
    EXPECT_EQ (families.size(), 37u);

    std::map<juce::String, int> voiceCounts;
    int worldFamilies = 0;

    for (const auto& [stem, family] : families)
    {
        // A family exists only once a voice has been stored in it, so begin() is valid. That voice
        // is the reference the others must match in category and region.
        const auto* first = family.begin()->second;
        worldFamilies += first->category == VelocityPatterns::World ? 1 : 0;

        for (const auto& [voice, pattern] : family)
        {
            ++voiceCounts[voice];
            EXPECT_EQ (pattern->category, first->category) << pattern->id;
            EXPECT_EQ (pattern->region, first->region) << pattern->id;
        }
    }

    EXPECT_EQ (worldFamilies, 27);
    // Comparing whole maps also fails on a missing or unexpected voice. With 33 Masters in 37
    // families, four have none, which is why two later tests look for a Master before using it.
    // The counts sum to 142, and the three beds make that the 145 patterns of the next test.
    const std::map<juce::String, int> expectedCounts {
        { "Hat", 36 }, { "Kick", 35 }, { "Snare", 34 }, { "Master", 33 }, { "Bass", 2 }, { "Bell", 1 }, { "Toms", 1 }
    };
    EXPECT_EQ (voiceCounts, expectedCounts);

    // Funk holds these families and nothing else.
    for (const auto& [id, pattern] : factoryCatalogue().getPatterns())
    {
        if (pattern->category != VelocityPatterns::Funk)
            continue;

        EXPECT_EQ (families.count (id.upToLastOccurrenceOf ("_", false, false)), 1u) << id;
    }
}

TEST (WorldDrumPatterns, EveryPatternKeepsTheLevelAndGridRules)
{
    const auto patterns = worldDrumPatterns();
    ASSERT_EQ (patterns.size(), 145u);

    for (const auto* pattern : patterns)
    {
        SCOPED_TRACE (pattern->id);
        EXPECT_TRUE (pattern->restMask.empty());
        EXPECT_FALSE (pattern->region.isEmpty());
        EXPECT_FALSE (pattern->description.isEmpty());
        EXPECT_EQ (pattern->length, static_cast<int> (pattern->values.size()));

        const auto size = pattern->values.size();
        const auto isTriplet = pattern->timingDivision == Swingloom::EighthTriplets;
        // Triplet patterns hold four bars of 12 steps or a single one; the others hold four bars
        // of 16 and carry -1 as their timing division.
        EXPECT_TRUE (isTriplet ? (size == 48 || size == 12) : (size == 64 && pattern->timingDivision == -1));

        for (const auto level : pattern->values)
        {
            EXPECT_TRUE (isInHundredths (level)) << level;
            // A level is either exactly 0 or at least 0.2, with nothing in between. Only the lower
            // bound gets the tolerance, since 0.2 has no exact float form while 1.0 has.
            EXPECT_TRUE (level == 0.0f || (level >= 0.2f - tolerance && level <= 1.0f)) << level;
        }
    }
}

TEST (WorldDrumPatterns, FourBarsStateATwoBarPhraseTwice)
{
    for (const auto* pattern : worldDrumPatterns())
    {
        // Reggae_Kick would fail the comparison: its step 32 sounds at 0.85 while step 0 rests.
        // Patterns of 48 steps have their own repetition test.
        if (pattern->values.size() != 64 || pattern->id == "Reggae_Kick")
            continue;

        SCOPED_TRACE (pattern->id);

        // Bars 1 and 2 are compared with bars 3 and 4. Hits must fall on the same steps, but
        // levels may drift by 0.1: in Soca_Hat step 18 is 0.73 and step 50 is 0.69, a difference
        // of 0.04 that passes.
        for (size_t step = 0; step < 32; ++step)
        {
            EXPECT_EQ (sounds (*pattern, step), sounds (*pattern, step + 32)) << "step " << step;
            EXPECT_LE (std::abs (pattern->values[step] - pattern->values[step + 32]), 0.1f + tolerance)
                << "step " << step;
        }
    }
}

TEST (WorldDrumPatterns, TripletBarsRepeatOneRhythm)
{
    int tripletPhrases = 0;

    for (const auto* pattern : worldDrumPatterns())
    {
        if (pattern->values.size() != 48)
            continue;

        SCOPED_TRACE (pattern->id);
        ++tripletPhrases;
        // The second condition is needed because ids of the Maghreb_Var family also start with
        // "Maghreb_".
        EXPECT_TRUE (pattern->id.startsWith ("Maghreb_") && ! pattern->id.startsWith ("Maghreb_Var_"));

        for (size_t step = 0; step < 12; ++step)
        {
            // Starting at the opposite ends of the level range lets the first bar set both. Step 8
            // of Maghreb_Master reads 0.65, 0.62, 0.64 and 0.68 over the four bars, a spread of
            // 0.06.
            auto lowest = 1.0f, highest = 0.0f;

            for (size_t bar = 0; bar < 4; ++bar)
            {
                EXPECT_EQ (sounds (*pattern, step), sounds (*pattern, step + 12 * bar)) << "step " << step;
                lowest = std::min (lowest, pattern->values[step + 12 * bar]);
                highest = std::max (highest, pattern->values[step + 12 * bar]);
            }

            EXPECT_LE (highest - lowest, 0.1f + tolerance) << "step " << step;
        }
    }

    EXPECT_EQ (tripletPhrases, 4);
}

TEST (WorldDrumPatterns, MasterSoundsExactlyWhereItsVoicesSound)
{
    for (const auto& [stem, family] : drumFamilies())
    {
        const auto master = family.find ("Master");

        if (master == family.end())
            continue;

        SCOPED_TRACE (stem);

        for (size_t step = 0; step < master->second->values.size(); ++step)
        {
            auto anyVoice = false;

            for (const auto& [voice, pattern] : family)
            {
                // Stops the test before a voice shorter than the Master is read past its end.
                ASSERT_EQ (pattern->values.size(), master->second->values.size()) << voice;
                anyVoice = anyVoice || (voice != "Master" && sounds (*pattern, step));
            }

            // The Mozambique Master alone marks the first step of bars 2 and 4.
            const auto ownHit = stem == "Mozambique" && (step == 16 || step == 48);
            // The equality works both ways: a voice hit missing from the Master fails, and so does
            // a Master hit that no voice plays.
            EXPECT_EQ (sounds (*master->second, step), anyVoice || ownHit) << "step " << step;
            // Fails if a Mozambique voice starts to play on step 16 or 48, because the exception
            // would then no longer be needed.
            EXPECT_FALSE (ownHit && anyVoice) << "step " << step;
        }
    }

    // The loop would also pass without a Mozambique Master, so its presence and the levels of its
    // own two hits are checked separately.
    const auto* mozambique = findPattern ("Mozambique_Master");
    ASSERT_NE (mozambique, nullptr);
    EXPECT_FLOAT_EQ (mozambique->values[16], 0.55f);
    EXPECT_FLOAT_EQ (mozambique->values[48], 0.56f);
}

TEST (WorldDrumPatterns, LinearFunkPlaysOneVoiceAtATime)
{
    int linearFamilies = 0;

    for (const auto& [stem, family] : drumFamilies())
    {
        if (family.begin()->second->region != "Linear Funk")
            continue;

        SCOPED_TRACE (stem);
        ++linearFamilies;

        for (size_t step = 0; step < 64; ++step)
        {
            int playing = 0;

            // Exactly one hit per step excludes gaps as well as overlaps. at() throws if a family
            // lacks one of the three voices, which fails the test.
            for (const auto* voice : { "Kick", "Snare", "Hat" })
                playing += sounds (*family.at (voice), step) ? 1 : 0;

            EXPECT_EQ (playing, 1) << "step " << step;
            EXPECT_TRUE (sounds (*family.at ("Master"), step)) << "step " << step;
        }
    }

    EXPECT_EQ (linearFamilies, 3);
}

TEST (WorldDrumPatterns, VoiceNamesExtendTheFamilyName)
{
    for (const auto& [stem, family] : drumFamilies())
    {
        SCOPED_TRACE (stem);
        const auto master = family.find ("Master");

        // Families without a Master still share one name before the voice word, except the
        // Reggae family, whose kick and snare read "One-Drop".
        const auto familyName = master != family.end()
                                    ? master->second->name
                                    : family.at ("Hat")->name.upToLastOccurrenceOf (" Hat", false, false);

        for (const auto& [voice, pattern] : family)
        {
            if (voice == "Master" || stem == "Reggae")
                continue;

            // Without a Master, a Hat named "X Hat" gives "X", and the Kick must then be "X Kick".
            // A Hat name lacking that ending comes back whole from the cut and fails here itself.
            EXPECT_EQ (pattern->name, familyName + " " + voice);
        }
    }
}

TEST (WorldDrumPatterns, GivenPatternsHaveTheirExactValues)
{
    for (const auto& given : givenPatterns)
        expectGivenPattern (given);
}
