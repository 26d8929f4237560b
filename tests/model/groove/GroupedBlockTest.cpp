/*
 * Checks which spans of steps overlap, which steps belong to a block and how limitSettings() pulls
 * stored settings back into range. Each test builds its own blocks with makeBlock(), changes their
 * public fields where needed and then asks the block itself, so no state passes between tests.
 */
#include "model/groove/GroupedBlock.h"

#include "model/GrooveExpectations.h"

#include <gtest/gtest.h>

#include <limits>

TEST (GroupedBlock, SpansOverlapWhenTheyShareAStepEitherWayRound)
{
    struct Case { int first; int last; bool overlaps; };
    // Both ends are inclusive: 7..9 meets 4..7 at step 7 and overlaps, while 8..12 starts one step
    // later and does not.
    const Case cases[] = {
        { 4, 7, true }, { 7, 9, true }, { 0, 4, true }, { 5, 6, true }, { 0, 20, true },
        { 0, 3, false }, { 8, 12, false },
    };

    const auto held = makeBlock (4, 7);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.first) + ".." + juce::String (c.last));
        EXPECT_EQ (makeBlock (c.first, c.last).overlaps (held), c.overlaps);
        EXPECT_EQ (held.overlaps (makeBlock (c.first, c.last)), c.overlaps);
    }
}

// A block grouped from scattered steps owns only those; the steps between them stay the user's.
TEST (GroupedBlock, ItsMembersAreTheListedStepsOrWithoutAListTheSpan)
{
    auto scattered = makeBlock (4, 9);
    // The list is unsorted and has gaps: steps 5, 7 and 8 lie inside 4..9 but are not members.
    scattered.stepIndices = { 9, 4, 6 };
    const auto span = makeBlock (4, 9);

    for (int step = 2; step <= 11; ++step)
    {
        SCOPED_TRACE (step);
        EXPECT_EQ (scattered.hasMember (step), step == 4 || step == 6 || step == 9);
        EXPECT_EQ (span.hasMember (step), step >= 4 && step <= 9);
    }
}

TEST (GroupedBlock, LimitingBringsEverySettingIntoRangeAndNonFiniteOnesToTheirDefaults)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    auto block = makeBlock (3, 9, 1234);
    block.stepIndices = { 3, 5, 9 };
    block.subdivisions = 300;
    block.envelopeType = 9;
    block.tension = -4.0f;
    block.rotation = nan;
    block.velocity = 1.5f;
    block.gate = inf;
    block.fade = -250.0f;
    block.gridOffset = -inf;

    block.limitSettings();

    EXPECT_EQ (block.envelopeType, GroupedBlock::Power);
    // The maximum depends on the curve, so the type has to be limited first: 9 becomes Power, and
    // only then is 300 cut to 128.
    EXPECT_EQ (block.subdivisions, 128) << "the Power curve holds at most 128 hits";
    EXPECT_EQ (block.tension, -1.0f);
    EXPECT_EQ (block.rotation, 0.0f);
    EXPECT_EQ (block.velocity, 1.0f);
    EXPECT_EQ (block.gate, 100.0f);
    EXPECT_EQ (block.fade, -100.0f);
    // Negative infinity goes to the default, whereas the finite fade of -250 above goes to its
    // nearest limit.
    EXPECT_EQ (block.gridOffset, 0.0f);
    EXPECT_EQ (block.startStep, 3);
    EXPECT_EQ (block.endStep, 9);
    EXPECT_EQ (block.id, 1234);
    EXPECT_EQ (block.stepIndices, (std::vector<int> { 3, 5, 9 }));

    block.envelopeType = -3;
    block.subdivisions = 0;
    block.velocity = nan;
    block.gate = 2.0f;
    block.fade = nan;
    block.limitSettings();

    EXPECT_EQ (block.envelopeType, GroupedBlock::Linear);
    EXPECT_EQ (block.subdivisions, 1);
    EXPECT_EQ (block.velocity, 0.7f);
    EXPECT_EQ (block.gate, 10.0f);
    EXPECT_EQ (block.fade, 0.0f);

    // The type is still Linear from the call before, so the same 300 now stops at 256.
    block.subdivisions = 300;
    block.limitSettings();
    EXPECT_EQ (block.subdivisions, 256);
}
