/*
 * Turns the editor's size, the grid rectangle and a groove's values into rectangles, heights and
 * sample counts. The results build on one another: gridAreaFor yields the grid, and blockBar
 * stands a block on its floor through paintedBarTop. It keeps no state, so the order of calls is
 * free.
 */
#include "editor/stepgrid/StepGridGeometry.h"

#include <cmath>

juce::Rectangle<int> StepGridGeometry::gridAreaFor (int width, int height) noexcept
{
    // Each band is capped by the height still left, so a short editor shrinks the bands instead of
    // giving the grid a negative height. For a height of 260, rest ends at 200; the grid is 220
    // high and ends at 248, 12 px inside the button band.
    const int top = juce::jmin (height, 28);
    int rest = height - top;
    const int bottom = juce::jmin (rest, 32);
    rest -= bottom;
    return { 0, top, width, rest + (int) ((float) rest * 0.1f) };
}

float StepGridGeometry::paintedBarHeight (bool isActive, float velocity, float gridHeight) noexcept
{
    if (! isActive)
        return 8.0f;

    if (velocity < 0.01f)
        return 6.0f;

    return juce::jmax (12.0f, 0.65f * gridHeight * velocity);
}

float StepGridGeometry::paintedBarTop (juce::Rectangle<int> grid, float barHeight) noexcept
{
    return (float) grid.getBottom() - 0.1f * (float) grid.getHeight() - barHeight;
}

juce::Rectangle<float> StepGridGeometry::blockBar (const GroupedBlock& block, juce::Rectangle<int> grid,
                                                   int totalSteps, bool withGridOffset) noexcept
{
    if (totalSteps <= 0)
        return {};

    const float stepWidth = (float) grid.getWidth() / (float) totalSteps;
    const float velocity = juce::jlimit (0.0f, 1.0f, block.velocity);
    const float height = velocity < 0.01f ? 6.0f : juce::jmax (12.0f, 0.65f * (float) grid.getHeight() * velocity);
    const float offset = withGridOffset ? block.gridOffset * stepWidth : 0.0f;
    // endStep is inclusive, hence the + 1 in the width. In a 640 px grid of 64 steps starting at x
    // 0, an unshifted block over steps 4 to 7 starts at 41.5 and is 37 px wide.
    const float left = (float) grid.getX() + (float) block.startStep * stepWidth + offset + 0.15f * stepWidth;
    const float width = (float) (block.endStep + 1 - block.startStep) * stepWidth - 0.3f * stepWidth;
    return { left, paintedBarTop (grid, height), width, height };
}

bool StepGridGeometry::holds (juce::Rectangle<float> area, juce::Point<float> point) noexcept
{
    return point.x >= area.getX() && point.x < area.getRight()
        && point.y >= area.getY() && point.y < area.getBottom();
}

juce::Rectangle<int> StepGridGeometry::nudgeButton (int index, int editorWidth, int editorHeight) noexcept
{
    // 175 is four 40 px buttons plus three 5 px gaps.
    const int x0 = (editorWidth - 175) / 2;
    return { x0 + 45 * index, editorHeight - 32, 40, 22 };
}

int StepGridGeometry::nudgeButtonAt (juce::Point<int> point, int editorWidth, int editorHeight) noexcept
{
    for (int i = 0; i < numNudgeButtons; ++i)
        if (nudgeButton (i, editorWidth, editorHeight).contains (point))
            return i;

    return -1;
}

int StepGridGeometry::nudgeDeltaSamples (int index) noexcept
{
    static constexpr int deltas[numNudgeButtons] { -10, -1, 1, 10 };
    return juce::isPositiveAndBelow (index, numNudgeButtons) ? deltas[index] : 0;
}

juce::String StepGridGeometry::nudgeLabel (int index)
{
    static const char* const labels[numNudgeButtons] { "<<", "<", ">", ">>" };
    return juce::isPositiveAndBelow (index, numNudgeButtons) ? labels[index] : "";
}

juce::Rectangle<float> StepGridGeometry::lockToggle (int editorWidth) noexcept
{
    return { (float) (editorWidth - 169), 33.0f, 24.0f, 24.0f };
}

double StepGridGeometry::usableTempo (double bpm) noexcept
{
    return std::isfinite (bpm) && bpm > 0.0 ? bpm : 120.0;
}

double StepGridGeometry::samplesPerSixteenth (double sampleRate, double bpm) noexcept
{
    // At 48000 Hz and 120 bpm a beat is 24000 samples and a sixteenth 6000.
    return sampleRate * 60.0 / usableTempo (bpm) * 0.25;
}
