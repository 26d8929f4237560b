#pragma once

namespace Swingloom
{

/** How many equal steps one bar of four quarter notes is divided into. Stored as a plain int
    (groove records, plug-in state, pattern records); values outside 1..28 may be stored and every
    lookup treats them as SixteenthNotes. */
enum TimingDivision : int
{
    QuarterNotes = 1,
    EighthNotes,
    SixteenthNotes,
    ThirtySecondNotes,
    SixtyFourthNotes,
    QuarterTriplets,
    EighthTriplets,
    SixteenthTriplets,
    ThirtySecondTriplets,
    QuarterQuintuplets,
    EighthQuintuplets,
    SixteenthQuintuplets,
    QuarterSeptuplets,
    EighthSeptuplets,
    SixteenthSeptuplets,
    QuarterNonuplets,
    EighthNonuplets,
    SixteenthNonuplets,
    ElevenPerBar,
    ThirteenPerBar,
    FifteenPerBar,
    SeventeenPerBar,
    NineteenPerBar,
    TwentyThreePerBar,
    Polyrhythm5to4,
    Polyrhythm7to4,
    Polyrhythm3to2,
    Polyrhythm4to3
};

constexpr int numTimingDivisions = 28;

/** True for a value 1..28, one of the divisions above. Lock-free, safe on the audio thread. */
bool isTimingDivision (int value) noexcept;

/** The value as a division; SixteenthNotes for a value outside 1..28. */
TimingDivision toTimingDivision (int value) noexcept;

/** The lowest-numbered division with this many steps per bar; SixteenthNotes when none has it. */
TimingDivision divisionWithStepsPerBar (int steps) noexcept;

/** The division a grid of stepsPerBar steps plays in: the stored value when it is a division
    with that many steps per bar, otherwise divisionWithStepsPerBar (stepsPerBar). Groove files
    store no division, so a groove read from one says sixteenth notes whatever its grid. */
TimingDivision divisionForGrid (int storedDivision, int stepsPerBar) noexcept;

/** Steps per bar, 4..64; 16 for a value outside 1..28. Lock-free, safe on the audio thread. */
int getStepsPerBar (TimingDivision division) noexcept;

/** The display label ("1/16 Notes"); "1/16 Notes" for a value outside 1..28.
    The text is static and lives as long as the program. */
const char* getTimingDivisionName (TimingDivision division) noexcept;

} // namespace Swingloom
