#pragma once

#include "model/groove/GroupedBlock.h"

#include <juce_graphics/juce_graphics.h>

/** The shapes the step editor paints and hit-tests, as plain functions of its size, its grid and a
    groove's values, so that the painting and the gestures agree to the pixel. Pixels are editor
    pixels; steps are flat indices across all bars. Any thread. */
class StepGridGeometry
{
public:
    /** The step grid of an editor of this size: a 28 px ruler band on top, a 32 px button band
        below, of which the grid takes back a tenth of its own height. */
    static juce::Rectangle<int> gridAreaFor (int width, int height) noexcept;

    /** The painted height of a step bar: 8 for an inactive step, 6 for a silent one, otherwise
        0.65 of the grid height scaled by velocity, at least 12. */
    static float paintedBarHeight (bool isActive, float velocity, float gridHeight) noexcept;

    /** The y of a painted bar's top: bars stand a tenth of the grid height above its bottom. */
    static float paintedBarTop (juce::Rectangle<int> grid, float barHeight) noexcept;

    /** A grouped block's bar in a grid of totalSteps equal steps; withGridOffset shifts it by the
        block's offset, as painted (the hit test uses the unshifted bar). Empty when totalSteps is
        0 or less. */
    static juce::Rectangle<float> blockBar (const GroupedBlock& block, juce::Rectangle<int> grid,
                                            int totalSteps, bool withGridOffset) noexcept;

    /** True when the rectangle holds the point, left and top edges inclusive, right and bottom
        exclusive. */
    static bool holds (juce::Rectangle<float> area, juce::Point<float> point) noexcept;

    /** The ruler always shows four bars of sixteen steps, whatever the groove's division. */
    static constexpr int rulerBars = 4;
    static constexpr int rulerStepsPerBar = 16;

    //==============================================================================
    static constexpr int numNudgeButtons = 4;

    /** Nudge button 0..3 ("<<", "<", ">", ">>"): 40 x 22, 5 px apart, centred, 32 px above the
        editor's bottom. */
    static juce::Rectangle<int> nudgeButton (int index, int editorWidth, int editorHeight) noexcept;

    /** The nudge button under a point, -1 for none. */
    static int nudgeButtonAt (juce::Point<int> point, int editorWidth, int editorHeight) noexcept;

    /** The samples a nudge button moves by: -10, -1, +1, +10. */
    static int nudgeDeltaSamples (int index) noexcept;

    static juce::String nudgeLabel (int index);

    /** The lock toggle, 24 px square, left of the timing-division selector. */
    static juce::Rectangle<float> lockToggle (int editorWidth) noexcept;

    //==============================================================================
    /** A tempo to divide by: bpm when it is a finite number above 0, otherwise 120. */
    static double usableTempo (double bpm) noexcept;

    /** Samples in one sixteenth note at the rate and (usable) tempo. */
    static double samplesPerSixteenth (double sampleRate, double bpm) noexcept;
};
