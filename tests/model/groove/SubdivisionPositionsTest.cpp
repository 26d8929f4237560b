/*
 * Pins the positions, lengths and velocities of the hits a grouped block is split into. One table
 * runs its curves through two routes: SubdivisionPositions::forEditing() and
 * GrooveTemplate::calculateGroupedBlockSubdivisions(), which caps positions at 0.999 and shapes
 * some curves differently. The later tests give the second route gates, fades and rotations, and
 * check that its overload with caller storage yields the same events without reallocating.
 * Positions are fractions of the block, and lengths are in the unit of the duration passed in.
 */
#include "model/groove/GrooveTemplate.h"
#include "model/groove/SubdivisionPositions.h"

#include <gtest/gtest.h>

namespace
{
    // Sets only the shape of the curve; velocity, gate and fade keep the block's defaults until a
    // test changes them.
    GroupedBlock makeCurve (int envelope, int hits, float tension, float rotation = 0.0f)
    {
        GroupedBlock block;
        block.envelopeType = envelope;
        block.subdivisions = hits;
        block.tension = tension;
        block.rotation = rotation;
        return block;
    }

    // Both lists are in computation order, not sorted by time, because the results are compared
    // index by index.
    struct PositionCase
    {
        const char* what;
        GroupedBlock block;
        std::vector<double> editing;    // the engine's positions
        std::vector<double> playback;   // the played positions
    };

    const std::vector<double> even4 { 0.0, 0.25, 0.5, 0.75 };
    const std::vector<double> sCurve8 { 0.0, 0.001046, 0.010866, 0.09525, 0.5, 0.90475, 0.989134, 0.998954 };
    // The played S-curve is steeper near its ends: hit 1 lies at 0.000507 instead of 0.001046. The
    // curve is symmetric about 0.5, so hit 7 would lie at 0.999493, but the cap holds it at 0.999.
    const std::vector<double> sCurvePlayback8 { 0.0, 0.000507, 0.006648, 0.07582, 0.5, 0.92418, 0.993352, 0.999 };

    // At tension 1 the figures are powers of the even positions: 0.25 to the power 1.5 is 0.125
    // for Linear, 0.25 to the fifth is 0.000977 for Exponential, and the cube root of 0.25 is
    // 0.629961 for Logarithmic. Negative tension mirrors the curve, as in 1 - 0.75 to the power
    // 1.5 = 0.350481. Rotation is added afterwards and wraps at 1, so 0.75 + 0.25 becomes 0. Power
    // at tension 0 splits 5 hits into 3 over the first half, 1/6 apart, and 2 over the second, 1/4
    // apart.
    const PositionCase positionCases[] = {
        { "no hits", makeCurve (GroupedBlock::Linear, 0, 0.5f), {}, {} },
        { "negative hits", makeCurve (GroupedBlock::Linear, -3, 0.5f), {}, {} },
        { "even", makeCurve (GroupedBlock::Linear, 4, 0.0f), even4, even4 },
        { "rotated a quarter", makeCurve (GroupedBlock::Linear, 4, 0.0f, 0.25f),
          { 0.25, 0.5, 0.75, 0.0 }, { 0.25, 0.5, 0.75, 0.0 } },
        { "rotated back a quarter", makeCurve (GroupedBlock::Linear, 4, 0.0f, -0.25f),
          { 0.75, 0.0, 0.25, 0.5 }, { 0.75, 0.0, 0.25, 0.5 } },
        { "linear tension 1", makeCurve (GroupedBlock::Linear, 4, 1.0f),
          { 0.0, 0.125, 0.353553, 0.649519 }, { 0.0, 0.125, 0.353553, 0.649519 } },
        { "linear tension -1", makeCurve (GroupedBlock::Linear, 4, -1.0f),
          { 0.0, 0.350481, 0.646447, 0.875 }, { 0.0, 0.350481, 0.646447, 0.875 } },
        { "exponential tension 1", makeCurve (GroupedBlock::Exponential, 4, 1.0f),
          { 0.0, 0.000977, 0.03125, 0.237305 }, { 0.0, 0.000977, 0.03125, 0.237305 } },
        { "exponential tension -1, the last hit capped when played", makeCurve (GroupedBlock::Exponential, 4, -1.0f),
          { 0.0, 0.762695, 0.96875, 0.999023 }, { 0.0, 0.762695, 0.96875, 0.999 } },
        { "logarithmic tension 1", makeCurve (GroupedBlock::Logarithmic, 4, 1.0f),
          { 0.0, 0.629961, 0.793701, 0.90856 }, { 0.0, 0.629961, 0.793701, 0.90856 } },
        { "S-curve tension 1", makeCurve (GroupedBlock::SCurve, 8, 1.0f), sCurve8, sCurvePlayback8 },
        { "S-curve tension -1", makeCurve (GroupedBlock::SCurve, 8, -1.0f), sCurve8, sCurvePlayback8 },
        { "power tension 1", makeCurve (GroupedBlock::Power, 5, 1.0f),
          { 0.0, 0.8, 0.85, 0.9, 0.95 }, { 0.0, 0.8, 0.85, 0.9, 0.95 } },
        { "power tension -1 ends with the hit wrapped from 1", makeCurve (GroupedBlock::Power, 5, -1.0f),
          { 0.05, 0.1, 0.15, 0.2, 0.0 }, { 0.05, 0.1, 0.15, 0.2, 0.0 } },
        { "power, odd count at tension 0 is not even", makeCurve (GroupedBlock::Power, 3, 0.0f),
          { 0.0, 0.25, 0.5 }, { 0.0, 0.25, 0.5 } },
        { "power split 2.5 rounds away from zero to 3", makeCurve (GroupedBlock::Power, 5, 0.0f),
          { 0.0, 1.0 / 6.0, 1.0 / 3.0, 0.5, 0.75 }, { 0.0, 1.0 / 6.0, 1.0 / 3.0, 0.5, 0.75 } },
        { "power split beyond the tension range uses tension 1", makeCurve (GroupedBlock::Power, 5, 3.0f),
          { 0.0, 0.8, 0.85, 0.9, 0.95 }, { 0.0, 0.8, 0.85, 0.9, 0.95 } },
        { "power, one hit", makeCurve (GroupedBlock::Power, 1, 0.7f), { 0.0 }, { 0.0 } },
        { "power, one hit rotated", makeCurve (GroupedBlock::Power, 1, 0.7f, 0.3f), { 0.3 }, { 0.3 } },
        { "power, one hit rotated back", makeCurve (GroupedBlock::Power, 1, 0.7f, -0.25f), { 0.75 }, { 0.75 } },
        { "tension below both thresholds", makeCurve (GroupedBlock::Exponential, 4, 0.0005f), even4, even4 },
        { "tension 0.001: only the engine curves", makeCurve (GroupedBlock::Exponential, 2, 0.001f),
          { 0.0, 0.498616 }, { 0.0, 0.5 } },
        { "unknown curve: the engine spaces evenly, playback uses a cubic", makeCurve (7, 4, 1.0f),
          even4, { 0.0, 0.015625, 0.125, 0.421875 } },
        { "unknown curve, negative tension", makeCurve (-1, 4, -1.0f),
          even4, { 0.0, 0.578125, 0.875, 0.984375 } },
    };
}

// The two routes have different thresholds for ignoring tension. At 0.001 editing already bends
// hit 1 of 2 to 0.498616 while playback leaves it at 0.5; at 0.0005 both are even.
TEST (SubdivisionPositions, EveryCurveInBothForms)
{
    for (const auto& c : positionCases)
    {
        SCOPED_TRACE (c.what);

        // The stray value shows that forEditing() replaces the contents: if it appended, the size
        // check would fail even for the cases without hits.
        std::vector<float> editing { 42.0f };
        SubdivisionPositions::forEditing (c.block, editing);
        ASSERT_EQ (editing.size(), c.editing.size());

        for (size_t i = 0; i < editing.size(); ++i)
            EXPECT_NEAR (editing[i], c.editing[i], 2.0e-6) << "hit " << i;

        const auto events = GrooveTemplate().calculateGroupedBlockSubdivisions (c.block, 16.0);
        ASSERT_EQ (events.size(), c.playback.size());

        for (size_t i = 0; i < events.size(); ++i)
        {
            EXPECT_NEAR (events[i].position, c.playback[i], 2.0e-6) << "hit " << i;
            // The index counts hits as they are computed, so in a rotated block the highest index
            // need not be the latest hit.
            EXPECT_EQ (events[i].index, (int) i);
        }
    }
}

TEST (SubdivisionPositions, PlayedPositionsStayBelowTheCap)
{
    for (auto envelope = 0; envelope <= 4; ++envelope)
    {
        for (const auto tension : { -1.0f, -0.3f, 0.0f, 0.6f, 1.0f })
        {
            // A rotation of -0.001 carries a hit at 0 round to 0.999, right at the cap, and 0.9999
            // carries it beyond.
            for (const auto rotation : { -0.9f, -0.001f, 0.0f, 0.5f, 0.9999f })
            {
                const auto block = makeCurve (envelope, 37, tension, rotation);

                for (const auto& e : GrooveTemplate().calculateGroupedBlockSubdivisions (block, 1.0))
                {
                    EXPECT_GE (e.position, 0.0);
                    // As a double, 0.999f is slightly larger than 0.999, so comparing with the
                    // double literal would reject a capped hit.
                    EXPECT_LE (e.position, (double) 0.999f);   // the cap is applied in single precision
                }

                std::vector<float> editing;
                SubdivisionPositions::forEditing (block, editing);

                for (const auto p : editing)
                {
                    EXPECT_GE (p, 0.0f);
                    // Editing positions have no cap at 0.999: the exponential case in the table
                    // above reaches 0.999023.
                    EXPECT_LE (p, 1.0f);
                }
            }
        }
    }
}

TEST (SubdivisionEvents, LengthsRunToTheNextHitInTimeScaledByTheGate)
{
    struct Case
    {
        const char* what;
        GroupedBlock block;
        float gate;
        double duration;
        std::vector<double> lengths;
    };

    // A hit lasts until the next higher position, or until 1.0 if it is the last in time,
    // multiplied by duration and gate and never less than 1. In the mirrored power case hit 3 runs
    // from 0.2 to 1.0, which is 800 of 1000 units, and hit 4 runs from 0 to 0.05, which is 50.
    const Case cases[] = {
        { "even, full gate", makeCurve (GroupedBlock::Linear, 4, 0.0f), 100.0f, 100.0, { 25, 25, 25, 25 } },
        { "tiny span: at least 1", makeCurve (GroupedBlock::Linear, 4, 0.0f), 100.0f, 2.0, { 1, 1, 1, 1 } },
        { "half gate", makeCurve (GroupedBlock::Linear, 4, 0.0f), 50.0f, 100.0, { 12.5, 12.5, 12.5, 12.5 } },
        { "gate 5 counts as 10", makeCurve (GroupedBlock::Linear, 4, 0.0f), 5.0f, 100.0, { 2.5, 2.5, 2.5, 2.5 } },
        { "gate 150 counts as 100", makeCurve (GroupedBlock::Linear, 4, 0.0f), 150.0f, 100.0, { 25, 25, 25, 25 } },
        // 0.1, 0.35, 0.6, 0.85: the last runs to 1.0, not round to the first.
        { "rotated", makeCurve (GroupedBlock::Linear, 4, 0.0f, 0.1f), 100.0f, 100.0, { 25, 25, 25, 15 } },
        // 0.25, 0.5, 0.75, 0: the hit at 0.75 runs to 1.0, the one at 0 to 0.25.
        { "rotated a quarter", makeCurve (GroupedBlock::Linear, 4, 0.0f, 0.25f), 100.0f, 100.0, { 25, 25, 25, 25 } },
        // 0.05, 0.1, 0.15, 0.2, 0: out of computation order.
        { "power, mirrored", makeCurve (GroupedBlock::Power, 5, -1.0f), 100.0f, 1000.0, { 50, 50, 50, 800, 50 } },
        // 0, 0.000977, 0.03125, 0.237305 in ticks of a 16-step span
        { "exponential", makeCurve (GroupedBlock::Exponential, 4, 1.0f), 100.0f, 32767.0,
          { 0.000977 * 32767, (0.03125 - 0.000977) * 32767, (0.237305 - 0.03125) * 32767, (1.0 - 0.237305) * 32767 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto block = c.block;
        // Gates of 5 and 150 go in without limitSettings(), so the calculation has to clamp them
        // itself: 5 counts as 10 per cent, and 0.25 * 100 * 0.1 is 2.5.
        block.gate = c.gate;
        const auto events = GrooveTemplate().calculateGroupedBlockSubdivisions (block, c.duration);
        ASSERT_EQ (events.size(), c.lengths.size());

        // The tolerance covers the table's six-decimal positions: at a duration of 32767 an error
        // of 0.0000005 at each end of a hit adds up to about 0.033.
        for (size_t i = 0; i < events.size(); ++i)
            EXPECT_NEAR (events[i].length, c.lengths[i], 0.05) << "hit " << i;
    }
}

TEST (SubdivisionEvents, HitsOnTheSamePlayedPositionLastOneUnit)
{
    // Exponential, tension -1, 8 hits: hits 6 and 7 both land on the 0.999 cap.
    const auto events = GrooveTemplate().calculateGroupedBlockSubdivisions (makeCurve (GroupedBlock::Exponential, 8, -1.0f), 10000.0);
    ASSERT_EQ (events.size(), 8u);

    // Hit 5 lies at 1 - (3/8) to the fifth = 0.992584, still below the cap, and lasts about 64
    // units up to it. Hit 6 would lie at 0.999023 and hit 7 at 0.999969.
    EXPECT_NEAR (events[5].position, 0.992584, 1.0e-5);
    EXPECT_NEAR (events[5].length, (0.999 - 0.992584) * 10000.0, 0.1);
    EXPECT_DOUBLE_EQ (events[6].position, 0.999f);
    EXPECT_DOUBLE_EQ (events[7].position, 0.999f);
    EXPECT_DOUBLE_EQ (events[6].length, 1.0);
    // The last hit gets the minimum too, although 10 units remain between 0.999 and the end of the
    // block. Hits that share a position therefore have equal lengths.
    EXPECT_DOUBLE_EQ (events[7].length, 1.0);
}

TEST (SubdivisionEvents, FadeShapesTheVelocitiesInComputationOrder)
{
    struct Case { float fade; std::vector<float> factors; };
    // Hit i of 4 has moved i/4 of the way through the fade, so the last one stops short of the
    // full amount: at 50 its factor is 1 - 0.5 * 0.75 = 0.625. A fade of 0.0005 must be ignored
    // altogether, because applying it would lower the last velocity by about 0.000003, more than
    // the tolerance.
    const Case cases[] = {
        { 100.0f, { 1.0f, 0.75f, 0.5f, 0.25f } },
        { -100.0f, { 0.0f, 0.25f, 0.5f, 0.75f } },
        { 50.0f, { 1.0f, 0.875f, 0.75f, 0.625f } },
        { -50.0f, { 0.5f, 0.625f, 0.75f, 0.875f } },
        { 0.0005f, { 1.0f, 1.0f, 1.0f, 1.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fade);
        // Half a turn puts the hits at 0.5, 0.75, 0 and 0.25. Hit 2 therefore sounds first but
        // still gets the third factor.
        auto block = makeCurve (GroupedBlock::Linear, 4, 0.0f, 0.5f);
        block.velocity = 0.8f;
        block.fade = c.fade;
        const auto events = GrooveTemplate().calculateGroupedBlockSubdivisions (block, 16.0);
        ASSERT_EQ (events.size(), 4u);

        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR (events[i].velocity, 0.8f * c.factors[i], 1.0e-6f) << "hit " << i;
    }
}

TEST (SubdivisionEvents, CallerStorageIsReusedWithoutAllocating)
{
    auto block = makeCurve (GroupedBlock::SCurve, 256, 0.4f, 0.2f);
    block.fade = 30.0f;
    block.gate = 60.0f;

    std::vector<GrooveTemplate::SubdivisionEvent> events;
    std::vector<double> scratch;
    events.reserve (256);
    scratch.reserve (256);
    // A reallocation would move the buffers, so unchanged pointers after the call show that room
    // for 256 entries was enough for 256 hits.
    const auto* eventStorage = events.data();
    const auto* scratchStorage = scratch.data();

    const GrooveTemplate groove;
    groove.calculateGroupedBlockSubdivisions (block, 64.0, events, scratch);

    EXPECT_EQ (events.data(), eventStorage);
    EXPECT_EQ (scratch.data(), scratchStorage);

    const auto expected = groove.calculateGroupedBlockSubdivisions (block, 64.0);
    ASSERT_EQ (events.size(), expected.size());

    for (size_t i = 0; i < events.size(); ++i)
    {
        // Compared exactly, without a tolerance, because both overloads must give identical
        // values.
        EXPECT_EQ (events[i].position, expected[i].position);
        EXPECT_EQ (events[i].velocity, expected[i].velocity);
        EXPECT_EQ (events[i].length, expected[i].length);
        EXPECT_EQ (events[i].index, expected[i].index);
    }
}
