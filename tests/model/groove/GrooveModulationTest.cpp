/*
 * Checks how a groove derives its played timings and velocities from stored snapshots. Swing and
 * magnetism are added to the snapshot timings and the sum is clamped to half a step either way;
 * depth spreads the snapshot velocities around their middle. Because the results come from the
 * snapshot and not from the live values, applying a modulation again does not accumulate. Most
 * tests set a snapshot, directly through GrooveTemplateFields or by saving one, apply a modulation
 * and compare the live values; others cover when a snapshot is kept, renewed or dropped.
 */
#include "model/groove/GrooveTemplate.h"
#include "model/GrooveTemplateFields.h"

#include <gtest/gtest.h>

namespace
{
    /** A one-bar record of the given velocities, snapshot taken. */
    GrooveTemplate& withVelocities (GrooveTemplate& g, const std::vector<float>& velocities)
    {
        // The grid is sized before the velocities are written, and the snapshot comes last so that
        // it holds exactly these values.
        g.setNumBars (1);
        g.setNumSteps ((int) velocities.size());

        for (int i = 0; i < (int) velocities.size(); ++i)
            g.setStepVelocity (i, velocities[(size_t) i]);

        g.saveUnmodulatedTimings();
        return g;
    }

    void expectVelocities (const GrooveTemplate& g, const std::vector<float>& expected)
    {
        // A failed ASSERT returns from this helper only, which keeps the loop below from indexing
        // past the end; the calling test goes on.
        ASSERT_EQ (g.getStepVelocities().size(), expected.size());

        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR (g.getStepVelocities()[i], expected[i], 1.0e-6f) << "step " << i;
    }
}

TEST (GrooveModulation, SwingDelaysTheOddStepsOfEachBar)
{
    GrooveTemplate g;
    // Full swing is a quarter of a step, so 0.4 gives 0.4 * 0.25 = 0.1.
    g.applyTimingModulationFromUnmodulated (0.4f, 0.0f);

    for (int i = 0; i < 64; ++i)
        EXPECT_FLOAT_EQ (g.getStepTiming (i), i % 2 == 1 ? 0.1f : 0.0f) << i;
}

TEST (GrooveModulation, SwingCountsPositionsWithinTheBarNotFlatIndices)
{
    struct Case { int stepsPerBar; int step; bool swung; };
    // With 5 steps per bar, step 5 is position 0 of the second bar, step 6 position 1 and step 9
    // position 4. Parity of the flat index would give the opposite answer for all three.
    const Case cases[] = { { 12, 13, true }, { 12, 12, false }, { 5, 5, false }, { 5, 6, true }, { 5, 9, false } };

    for (const auto& c : cases)
    {
        GrooveTemplate g;
        g.setNumSteps (c.stepsPerBar);
        g.applyTimingModulationFromUnmodulated (1.0f, 0.0f);
        EXPECT_FLOAT_EQ (g.getStepTiming (c.step), c.swung ? 0.25f : 0.0f) << c.stepsPerBar << " steps, step " << c.step;
    }
}

TEST (GrooveModulation, MagnetismMovesTheSecondAndFourthOfEveryFourOnSoundingSteps)
{
    GrooveTemplate g;
    g.setStepVelocity (1, 0.0f);
    g.setStepVelocity (5, 0.005f);     // below the players' threshold, still above 0
    g.setStepMutedDirect (7, true);    // mute flags are not consulted

    // Only step 1, at velocity exactly 0, stays put; the quiet step 5 still moves by 0.15 and the
    // muted step 7 by -0.15.
    g.applyTimingModulationFromUnmodulated (0.0f, 1.0f);

    for (int i = 0; i < 64; ++i)
    {
        const auto position = i % 16;
        auto expected = 0.0f;

        if (i != 1 && position % 4 == 1)
            expected = 0.15f;
        else if (position % 4 == 3)
            expected = -0.15f;

        EXPECT_FLOAT_EQ (g.getStepTiming (i), expected) << i;
    }
}

TEST (GrooveModulation, NegativeMagnetismAndSwingAddUpAndClamp)
{
    GrooveTemplate g;
    GrooveTemplateFields::unmodulatedTimings (g)[1] = 0.45f;
    GrooveTemplateFields::unmodulatedTimings (g)[3] = -0.4f;
    GrooveTemplateFields::unmodulatedTimings (g)[5] = 0.2f;

    g.applyTimingModulationFromUnmodulated (1.0f, -1.0f);

    EXPECT_FLOAT_EQ (g.getStepTiming (1), 0.5f);                   // 0.45 + 0.25 - 0.15 = 0.55, clamped
    EXPECT_NEAR (g.getStepTiming (3), 0.0f, 1.0e-6f);              // -0.4 + 0.25 + 0.15
    EXPECT_NEAR (g.getStepTiming (5), 0.3f, 1.0e-6f);              // 0.2 + 0.25 - 0.15
}

TEST (GrooveModulation, NeutralValuesCopyTheSnapshotClamped)
{
    GrooveTemplate g;
    GrooveTemplateFields::unmodulatedTimings (g)[2] = 0.7f;
    GrooveTemplateFields::unmodulatedTimings (g)[3] = -0.2f;
    // Changes the live timing only; the snapshot still holds 0 for step 4, which must win below.
    g.setStepTiming (4, 0.3f);

    // Amounts this small count as zero: applied, they would move step 3 by 0.000125 + 0.000075 =
    // 0.0002, far more than EXPECT_FLOAT_EQ tolerates.
    g.applyTimingModulationFromUnmodulated (0.0005f, -0.0005f);

    EXPECT_FLOAT_EQ (g.getStepTiming (2), 0.5f);
    EXPECT_FLOAT_EQ (g.getStepTiming (3), -0.2f);
    EXPECT_FLOAT_EQ (g.getStepTiming (4), 0.0f);
}

TEST (GrooveModulation, ASnapshotOfAnotherSizeStopsOnlyTheFromUnmodulatedVariant)
{
    GrooveTemplate g;
    g.setStepTiming (0, 0.3f);
    GrooveTemplateFields::unmodulatedTimings (g).resize (10);

    g.applyTimingModulationFromUnmodulated (1.0f, 0.0f);
    EXPECT_FLOAT_EQ (g.getStepTiming (0), 0.3f);
    EXPECT_FLOAT_EQ (g.getStepTiming (1), 0.0f);
    EXPECT_EQ (g.getUnmodulatedTimings().size(), 10u);

    // This variant first renews the mismatched snapshot from the live timings, then swings step 1
    // from 0 to 0.25.
    g.applyTimingModulation (1.0f, 0.0f);
    EXPECT_EQ (g.getUnmodulatedTimings().size(), 64u);
    EXPECT_FLOAT_EQ (g.getUnmodulatedTimings()[0], 0.3f);
    EXPECT_FLOAT_EQ (g.getStepTiming (0), 0.3f);
    EXPECT_FLOAT_EQ (g.getStepTiming (1), 0.25f);

    // A snapshot of the right size is used as it stands, not renewed.
    GrooveTemplateFields::unmodulatedTimings (g)[1] = -0.1f;
    g.applyTimingModulation (0.0f, 0.0f);
    EXPECT_FLOAT_EQ (g.getStepTiming (1), -0.1f);
}

TEST (GrooveModulation, DepthScalesAroundTheMiddleOfTheSoundingRange)
{
    struct Case { std::vector<float> snapshot; float depth; std::vector<float> expected; };
    // Each sounding velocity becomes middle + (velocity - middle) * depth, clamped to 0..1. In the
    // fourth case the middle of 0.2 and 0.9 is 0.55, so 0.5 at depth 3 gives 0.55 - 0.15 = 0.4,
    // while the ends clamp to 0 and 1. An almost flat range is multiplied by the depth instead:
    // 0.5 * 1.5 = 0.75. Silent steps stay at 0.
    const Case cases[] = {
        { { 0.4f, 0.6f, 0.8f, 0.0f }, 0.0f, { 0.6f, 0.6f, 0.6f, 0.0f } },
        { { 0.4f, 0.6f, 0.8f, 0.0f }, 2.0f, { 0.2f, 0.6f, 1.0f, 0.0f } },
        { { 0.4f, 0.6f, 0.8f, 0.0f }, 1.0f, { 0.4f, 0.6f, 0.8f, 0.0f } },
        { { 0.2f, 0.9f, 0.0f, 0.5f }, 3.0f, { 0.0f, 1.0f, 0.0f, 0.4f } },
        { { 0.5f, 0.5f, 0.5f, 0.5f }, 1.5f, { 0.75f, 0.75f, 0.75f, 0.75f } },   // range below 0.01
        { { 0.5f, 0.5f, 0.5f, 0.5f }, 3.0f, { 1.0f, 1.0f, 1.0f, 1.0f } },
        { { 0.0f, 0.0f, 0.0f, 0.0f }, 2.0f, { 0.0f, 0.0f, 0.0f, 0.0f } },      // nothing sounds
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.depth);
        GrooveTemplate g;
        withVelocities (g, c.snapshot).applyDepthScaling (c.depth);
        expectVelocities (g, c.expected);
    }
}

TEST (GrooveModulation, DepthWorksFromTheSnapshotNotTheEditedVelocities)
{
    GrooveTemplate g;
    withVelocities (g, { 0.4f, 0.6f, 0.8f, 0.0f });
    g.setStepVelocity (3, 1.0f);

    g.applyDepthScaling (1.0f);
    expectVelocities (g, { 0.4f, 0.6f, 0.8f, 0.0f });

    // A snapshot of another size is replaced by the current velocities first.
    g.setStepVelocity (3, 1.0f);
    // Two entries against four steps force a new snapshot of 0.4, 0.6, 0.8 and 1.0, whose middle
    // is 0.7.
    GrooveTemplateFields::unmodulatedVelocities (g).resize (2);
    g.applyDepthScaling (0.0f);
    expectVelocities (g, { 0.7f, 0.7f, 0.7f, 0.7f });
}

TEST (GrooveModulation, DepthScalesWhateverVelocityPatternIsRecorded)
{
    for (const auto* id : { "Basic_FourOnFloor", "None", "", "none" })
    {
        SCOPED_TRACE (juce::String ("id '") + id + "'");
        GrooveTemplate g;
        withVelocities (g, { 0.4f, 0.6f, 0.8f, 0.0f });
        // Written through the reference because setVelocityPatternID could drop the snapshot or
        // reset the velocities.
        g.getVelocityPatternID() = id;
        g.applyDepthScaling (0.0f);
        expectVelocities (g, { 0.6f, 0.6f, 0.6f, 0.0f });
        // Depth 1 brings the original spread back even after depth 0 flattened the live
        // velocities.
        g.applyDepthScaling (1.0f);
        expectVelocities (g, { 0.4f, 0.6f, 0.8f, 0.0f });
    }
}

TEST (GrooveModulation, ClearingAPatternResetsVelocitiesOnlyWhenOneWasRecorded)
{
    for (const auto* clearing : { "", "None" })
    {
        GrooveTemplate g;
        withVelocities (g, { 0.4f, 0.6f, 0.8f, 0.0f });

        g.setVelocityPatternID (clearing);      // nothing recorded: nothing changes
        expectVelocities (g, { 0.4f, 0.6f, 0.8f, 0.0f });
        EXPECT_EQ (g.getUnmodulatedVelocities().size(), 4u);

        g.setVelocityPatternID ("Hat_Offbeat");
        EXPECT_EQ (g.getVelocityPatternID(), "Hat_Offbeat");
        EXPECT_TRUE (g.getUnmodulatedVelocities().empty());
        expectVelocities (g, { 0.4f, 0.6f, 0.8f, 0.0f });

        g.setVelocityPatternID (clearing);
        EXPECT_EQ (g.getVelocityPatternID(), "");
        expectVelocities (g, { 0.8f, 0.8f, 0.8f, 0.8f });

        // The next depth scaling takes a fresh snapshot.
        g.setStepVelocity (0, 0.4f);
        // The middle of 0.4 and 0.8 is 0.6 on every step; the earlier snapshot would have left
        // step 3 silent.
        g.applyDepthScaling (0.0f);
        expectVelocities (g, { 0.6f, 0.6f, 0.6f, 0.6f });
    }
}

TEST (GrooveModulation, SaveUnmodulatedTimingsBringsTheTimingsToTheGrid)
{
    GrooveTemplate g;
    // Six timings too many for the 64-step grid, which saving must cut off before it copies them.
    GrooveTemplateFields::stepTimings (g).resize (70, 0.1f);
    GrooveTemplateFields::stepVelocities (g).resize (10);

    g.saveUnmodulatedTimings();

    EXPECT_EQ (g.getStepTimings().size(), 64u);
    EXPECT_EQ (g.getUnmodulatedTimings(), g.getStepTimings());
    EXPECT_EQ (g.getUnmodulatedVelocities().size(), 10u);   // velocities are taken at whatever size
}
