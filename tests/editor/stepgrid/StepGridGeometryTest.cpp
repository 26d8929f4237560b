/*
 * Checks the layout arithmetic of the step grid against worked pixel values, with no editor or
 * processor involved. Sizes go in and rectangles, heights or button indices come out, for the grid
 * area, the step and block bars, the nudge buttons and the lock toggle. The last test covers the
 * conversion from tempo to samples. The hit areas tested here include their left and top edges and
 * exclude the right and bottom ones.
 */
#include "editor/stepgrid/StepGridGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
struct GridCase
{
    int width, height;
    juce::Rectangle<int> grid;
};

class GridAreaTest : public testing::TestWithParam<GridCase> {};
} // namespace

// 28 px of ruler band on top and 32 px of button band below, of which the grid takes back a tenth
// of its own height.
TEST_P (GridAreaTest, LeavesTheRulerAndButtonBands)
{
    // The tenth is rounded down: a height of 325 leaves 325 - 28 - 32 = 265, whose tenth of 26.5
    // counts as 26, which makes 291.
    const auto& c = GetParam();
    EXPECT_EQ (StepGridGeometry::gridAreaFor (c.width, c.height), c.grid);
}

INSTANTIATE_TEST_SUITE_P (Layouts, GridAreaTest, testing::Values (
    GridCase { 1200, 300, { 0, 28, 1200, 264 } },   // rest 240 + 24
    GridCase { 1140, 325, { 0, 28, 1140, 291 } },   // the main panel's placement: rest 265 + 26
    GridCase { 800, 400, { 0, 28, 800, 374 } },
    GridCase { 500, 40, { 0, 28, 500, 0 } },        // bottom band 12, nothing left
    GridCase { 500, 20, { 0, 20, 500, 0 } }),       // below the ruler band: empty grid at the bottom
    [] (const auto& info) { return std::to_string (info.param.width) + "x" + std::to_string (info.param.height); });

TEST (StepGridGeometry, PaintedBarHeights)
{
    // Full velocity fills 0.65 of the grid height: 0.65 * 264 = 171.6. Velocity 0.05 would give
    // 8.58 and is raised to 12, while zero skips that minimum and gets the lower stub. An inactive
    // step stays at 8 even with full velocity.
    EXPECT_FLOAT_EQ (StepGridGeometry::paintedBarHeight (true, 1.0f, 264.0f), 171.6f);
    EXPECT_FLOAT_EQ (StepGridGeometry::paintedBarHeight (true, 0.05f, 264.0f), 12.0f) << "the minimum";
    EXPECT_FLOAT_EQ (StepGridGeometry::paintedBarHeight (true, 0.0f, 264.0f), 6.0f) << "a silent step's stub";
    EXPECT_FLOAT_EQ (StepGridGeometry::paintedBarHeight (false, 1.0f, 264.0f), 8.0f) << "an inactive step";
}

TEST (StepGridGeometry, BlockBarSpansItsStepsLessAnInsetAndShiftsByItsOffset)
{
    GroupedBlock block;
    block.startStep = 4;
    block.endStep = 7;
    block.velocity = 0.5f;

    const juce::Rectangle<int> grid (0, 28, 640, 264);
    const auto bar = StepGridGeometry::blockBar (block, grid, 64, true);
    // 640 px over 64 steps are 10 px a step. Steps 4 to 7, both included, run from 40 to 80, and
    // 1.5 px off either side leaves 41.5 and a width of 37. The bar stands a tenth of the grid
    // height, 26.4 px, above the grid's bottom.
    EXPECT_FLOAT_EQ (bar.getX(), 41.5f);
    EXPECT_FLOAT_EQ (bar.getWidth(), 37.0f);
    EXPECT_FLOAT_EQ (bar.getHeight(), 0.65f * 264.0f * 0.5f);
    EXPECT_FLOAT_EQ (bar.getBottom(), 28.0f + 264.0f - 26.4f);

    // The offset counts in steps, so 0.5 moves the bar by 5 px.
    block.gridOffset = 0.5f;
    EXPECT_FLOAT_EQ (StepGridGeometry::blockBar (block, grid, 64, true).getX(), 46.5f);
    EXPECT_FLOAT_EQ (StepGridGeometry::blockBar (block, grid, 64, false).getX(), 41.5f)
        << "the hit test uses the unshifted bar";

    // A grid of no steps has no step width to divide by, and yields an empty bar.
    EXPECT_TRUE (StepGridGeometry::blockBar (block, grid, 0, true).isEmpty());
}

TEST (StepGridGeometry, HoldsIsInclusiveOnTheLeftAndTopOnly)
{
    const juce::Rectangle<float> area (10.0f, 20.0f, 5.0f, 5.0f);
    // With half-open edges, two areas that share an edge never both hold the same point.
    EXPECT_TRUE (StepGridGeometry::holds (area, { 10.0f, 20.0f }));
    EXPECT_FALSE (StepGridGeometry::holds (area, { 15.0f, 22.0f }));
    EXPECT_FALSE (StepGridGeometry::holds (area, { 12.0f, 25.0f }));
}

TEST (StepGridGeometry, NudgeButtonsAndLockToggleAt800Wide)
{
    // Four buttons of 40 px with gaps of 5 take 175 px; centred in 800 that starts at 312.5, cut
    // to 312. The same sum for a width of 100 gives -37.5, cut to -37.
    const int xs[] { 312, 357, 402, 447 };

    for (int i = 0; i < StepGridGeometry::numNudgeButtons; ++i)
    {
        EXPECT_EQ (StepGridGeometry::nudgeButton (i, 800, 300), juce::Rectangle<int> (xs[i], 268, 40, 22));
        EXPECT_EQ (StepGridGeometry::nudgeButtonAt ({ xs[i], 268 }, 800, 300), i);
        EXPECT_EQ (StepGridGeometry::nudgeButtonAt ({ xs[i] + 40, 268 }, 800, 300), -1) << "right edge exclusive";
    }

    EXPECT_EQ (StepGridGeometry::nudgeButtonAt ({ 330, 290 }, 800, 300), -1) << "bottom edge exclusive";
    EXPECT_EQ (StepGridGeometry::lockToggle (800), juce::Rectangle<float> (631.0f, 33.0f, 24.0f, 24.0f));

    EXPECT_EQ (StepGridGeometry::nudgeButton (0, 100, 300).getX(), -37) << "a narrow editor pushes them past its left edge";
    EXPECT_EQ (StepGridGeometry::nudgeDeltaSamples (0), -10);
    EXPECT_EQ (StepGridGeometry::nudgeDeltaSamples (3), 10);
    EXPECT_EQ (StepGridGeometry::nudgeLabel (1), "<");
}

TEST (StepGridGeometry, TempoThatIsNoPositiveNumberCountsAs120)
{
    // A minute at 120 has 48000 * 60 / 120 = 24000 samples per beat, and a quarter of that is
    // 6000.
    EXPECT_DOUBLE_EQ (StepGridGeometry::samplesPerSixteenth (48000.0, 120.0), 6000.0);
    EXPECT_DOUBLE_EQ (StepGridGeometry::samplesPerSixteenth (48000.0, 90.0), 8000.0);

    // NaN fails every ordered comparison, so a plain test for tempo <= 0 would let it through;
    // infinity is positive and needs its own check too.
    for (const double tempo : { 0.0, -60.0, std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity() })
    {
        EXPECT_DOUBLE_EQ (StepGridGeometry::usableTempo (tempo), 120.0) << tempo;
        EXPECT_DOUBLE_EQ (StepGridGeometry::samplesPerSixteenth (48000.0, tempo), 6000.0) << tempo;
    }
}
