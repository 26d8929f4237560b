#pragma once

/** Where the step editor's ruler shows the playhead, as plain functions of the host position and
    the playing groove's grid. A step lasts 16 / stepsPerBar sixteenths of the division that
    plays, as the audio thread places the notes, so the lit bar and beat are those that sound
    in triplets, 1/32, quintuplets and odd counts alike. Any thread. */
class RulerPlayhead
{
public:
    /** The step of a loop of loopSteps steps (at least 1) that sounds at the host position
        (quarter notes times 4); a position before the start counts back from the loop's end, and
        one that is not finite lands on step 0. stepsPerBar of 0 or less counts as 16. */
    static int stepAt (double positionInSixteenths, int stepsPerBar, int loopSteps) noexcept;

    /** Where a step begins across a grid of gridSteps equal steps, 0..1: the ruler's bars and beats
        divide the grid's width, so the bar lit is the one the sounding step stands under. 0 when
        the step or the grid is empty. */
    static float gridFraction (int step, int gridSteps) noexcept;
};
