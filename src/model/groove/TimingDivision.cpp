/*
 * Translates stored division numbers into steps per bar and labels, and step counts back into
 * divisions. Divisions start at 1, so value v uses entry v - 1 of two parallel tables. Lookups by
 * value check the range first, which keeps a stray stored number from indexing outside them.
 */
#include "model/groove/TimingDivision.h"

namespace Swingloom
{

namespace
{
    // Entries follow the enum's order, as the labels do: a new division needs an entry at the same
    // place in both tables and a higher numTimingDivisions.
    constexpr int stepsPerBarTable[numTimingDivisions] = {
        4, 8, 16, 32, 64,           // straight
        6, 12, 24, 48,              // triplets
        5, 10, 20,                  // quintuplets
        7, 14, 28,                  // septuplets
        9, 18, 36,                  // nonuplets
        11, 13, 15, 17, 19, 23,     // odd counts per bar
        20, 28, 12, 16              // polyrhythms
    };

    constexpr const char* labelTable[numTimingDivisions] = {
        "1/4 Notes", "1/8 Notes", "1/16 Notes", "1/32 Notes", "1/64 Notes",
        "1/4 Triplets", "1/8 Triplets", "1/16 Triplets", "1/32 Triplets",
        "1/4 Quintuplets (5)", "1/8 Quintuplets (5)", "1/16 Quintuplets (5)",
        "1/4 Septuplets (7)", "1/8 Septuplets (7)", "1/16 Septuplets (7)",
        "1/4 Nonuplets (9)", "1/8 Nonuplets (9)", "1/16 Nonuplets (9)",
        "11 per Bar", "13 per Bar", "15 per Bar", "17 per Bar", "19 per Bar", "23 per Bar",
        "5:4 Polyrhythm", "7:4 Polyrhythm", "3:2 Polyrhythm", "4:3 Polyrhythm"
    };
}

bool isTimingDivision (int value) noexcept
{
    return value >= 1 && value <= numTimingDivisions;
}

TimingDivision toTimingDivision (int value) noexcept
{
    return isTimingDivision (value) ? (TimingDivision) value : SixteenthNotes;
}

TimingDivision divisionWithStepsPerBar (int steps) noexcept
{
    // The first match wins, which matters for 12, 16, 20 and 28, listed twice: 20 gives
    // SixteenthQuintuplets, not Polyrhythm5to4.
    for (int value = 1; value <= numTimingDivisions; ++value)
        if (stepsPerBarTable[value - 1] == steps)
            return (TimingDivision) value;

    return SixteenthNotes;
}

TimingDivision divisionForGrid (int storedDivision, int stepsPerBar) noexcept
{
    const auto division = toTimingDivision (storedDivision);
    // A stored Polyrhythm5to4 survives on a 20-step grid, while SixteenthNotes on a 12-step grid
    // becomes EighthTriplets.
    return getStepsPerBar (division) == stepsPerBar ? division : divisionWithStepsPerBar (stepsPerBar);
}

int getStepsPerBar (TimingDivision division) noexcept
{
    return isTimingDivision (division) ? stepsPerBarTable[division - 1] : 16;
}

const char* getTimingDivisionName (TimingDivision division) noexcept
{
    return isTimingDivision (division) ? labelTable[division - 1] : "1/16 Notes";
}

} // namespace Swingloom
