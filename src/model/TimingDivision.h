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

/** Steps per bar, 4..64; 16 for a value outside 1..28. Lock-free, safe on the audio thread. */
int getStepsPerBar (TimingDivision division) noexcept;

/** The display label ("1/16 Notes"); "1/16 Notes" for a value outside 1..28.
    The text is static and lives as long as the program. */
const char* getTimingDivisionName (TimingDivision division) noexcept;

} // namespace Swingloom
