/*
 * Checks the steps per bar and the label of each timing division, and the functions that turn
 * stored numbers and grid sizes back into a division. Two tests share one table, which lists the
 * values 1 to 28 and four outside that range. Several divisions have the same number of steps, so
 * the reverse lookups need a rule for which one wins, and the grid cases pin that rule down.
 */
#include "model/groove/TimingDivision.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

using namespace Swingloom;

namespace
{
    struct DivisionCase
    {
        int value;
        int stepsPerBar;
        const char* label;
    };

    const DivisionCase divisionCases[] = {
        { 1, 4, "1/4 Notes" },            { 2, 8, "1/8 Notes" },
        { 3, 16, "1/16 Notes" },          { 4, 32, "1/32 Notes" },
        { 5, 64, "1/64 Notes" },          { 6, 6, "1/4 Triplets" },
        { 7, 12, "1/8 Triplets" },        { 8, 24, "1/16 Triplets" },
        { 9, 48, "1/32 Triplets" },       { 10, 5, "1/4 Quintuplets (5)" },
        { 11, 10, "1/8 Quintuplets (5)" }, { 12, 20, "1/16 Quintuplets (5)" },
        { 13, 7, "1/4 Septuplets (7)" },  { 14, 14, "1/8 Septuplets (7)" },
        { 15, 28, "1/16 Septuplets (7)" }, { 16, 9, "1/4 Nonuplets (9)" },
        { 17, 18, "1/8 Nonuplets (9)" },  { 18, 36, "1/16 Nonuplets (9)" },
        { 19, 11, "11 per Bar" },         { 20, 13, "13 per Bar" },
        { 21, 15, "15 per Bar" },         { 22, 17, "17 per Bar" },
        { 23, 19, "19 per Bar" },         { 24, 23, "23 per Bar" },
        { 25, 20, "5:4 Polyrhythm" },     { 26, 28, "7:4 Polyrhythm" },
        { 27, 12, "3:2 Polyrhythm" },     { 28, 16, "4:3 Polyrhythm" },
        // Out of range: every lookup answers as 1/16 notes.
        { 0, 16, "1/16 Notes" },          { -1, 16, "1/16 Notes" },
        { 29, 16, "1/16 Notes" },         { std::numeric_limits<int>::min(), 16, "1/16 Notes" },
    };
}

TEST (TimingDivision, EveryValueHasItsStepsAndLabel)
{
    for (const auto& c : divisionCases)
    {
        // The plain cast bypasses toTimingDivision(), so out-of-range values reach the lookups
        // themselves, which must answer for them.
        const auto division = static_cast<TimingDivision> (c.value);
        EXPECT_EQ (getStepsPerBar (division), c.stepsPerBar) << "value " << c.value;
        EXPECT_STREQ (getTimingDivisionName (division), c.label) << "value " << c.value;
    }
}

TEST (TimingDivision, TupletLabelsHaveAShortFormBeforeTheCount)
{
    const juce::String label (getTimingDivisionName (QuarterQuintuplets));
    // Cutting at the space and bracket together keeps the space after "1/4" from ending the label
    // early.
    EXPECT_EQ (label.upToFirstOccurrenceOf (" (", false, false), "1/4 Quintuplets");
}

TEST (TimingDivision, StoredValuesAndGridsMapToTheDivisionThatPlaysThem)
{
    for (const auto& c : divisionCases)
    {
        // Valid values start at 1, so numTimingDivisions is itself one of them: 28 passes and 29
        // does not.
        const auto inRange = c.value >= 1 && c.value <= numTimingDivisions;
        EXPECT_EQ (isTimingDivision (c.value), inRange) << "value " << c.value;
        EXPECT_EQ (toTimingDivision (c.value), inRange ? (TimingDivision) c.value : SixteenthNotes) << "value " << c.value;
    }

    // A stored division that has the grid is kept; otherwise the lowest-numbered one with that
    // many steps is taken, and sixteenth notes if there is none. For 12 steps the eighth triplets,
    // number 7, come before the 3:2 polyrhythm, number 27.
    const struct
    {
        int storedDivision;
        int stepsPerBar;
        TimingDivision expected;
    } gridCases[] = {
        { SixteenthNotes, 16, SixteenthNotes },
        { Polyrhythm4to3, 16, Polyrhythm4to3 },         // a division that has the grid is kept
        { SixteenthNotes, 12, EighthTriplets },         // a file groove saved on a triplet grid
        { Polyrhythm3to2, 12, Polyrhythm3to2 },
        { SixteenthNotes, 28, SixteenthSeptuplets },    // the lowest-numbered division with the grid
        { 0, 6, QuarterTriplets },
        { 99, 16, SixteenthNotes },
        { EighthTriplets, 22, SixteenthNotes },         // no division has 22 steps per bar
        { SixteenthNotes, 0, SixteenthNotes },
    };

    for (const auto& c : gridCases)
        EXPECT_EQ (divisionForGrid (c.storedDivision, c.stepsPerBar), c.expected)
            << c.storedDivision << " with " << c.stepsPerBar << " steps per bar";

    // Both 12 and 25 have 20 steps per bar, and the lower number wins. No division has 3 steps, so
    // that falls back to sixteenth notes.
    EXPECT_EQ (divisionWithStepsPerBar (20), SixteenthQuintuplets);
    EXPECT_EQ (divisionWithStepsPerBar (64), SixtyFourthNotes);
    EXPECT_EQ (divisionWithStepsPerBar (3), SixteenthNotes);
}
