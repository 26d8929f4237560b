/*
 * Pins down how a groove is humanised by seeded random draws, first on bare grooves and then as an
 * action on the editing engine. Since one seed gives one result, the limit tests run hundreds of
 * consecutive seeds over several grids and measure how often and how far each kind of position
 * moves. The engine tests predict the outcome by applying the same seed and sample rate to a copy
 * taken beforehand. They then check the undo history and how many times a change was published.
 */
#include "editor/panel/GrooveHumaniser.h"

#include "model/editing/InfectifyCommand.h"
#include "model/editing/LiveGrooveEditor.h"
#include "model/groove/GrooveTemplate.h"
#include "model/EditingFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
    // One step before and after humanising. Timings are in fractions of a step, so limits given in
    // samples have to be divided by the samples per step before they are compared.
    struct StepChange
    {
        int position;       // in its bar
        float timingBefore, timingAfter;
        float velocityBefore, velocityAfter;

        // Negative when the step was moved earlier, positive when it was moved later.
        float shift() const      { return timingAfter - timingBefore; }
        // The exact comparison is intended: a step that was not moved must keep its timing bit for
        // bit.
        bool moved() const       { return timingAfter != timingBefore; }
    };

    /** Humanises a fresh copy of the groove with each seed and lists what happened to every step. */
    std::vector<StepChange> humaniseWithSeeds (const GrooveTemplate& original, std::uint32_t firstSeed, int seeds,
                                               double sampleRate = 48000.0)
    {
        std::vector<StepChange> changes;

        for (int s = 0; s < seeds; ++s)
        {
            auto groove = original.clone();
            // Seeds run upwards from firstSeed, and each starts from a new clone, so changes never
            // build up from one seed to the next. The original stays untouched and supplies the
            // "before" values.
            GrooveHumaniser (firstSeed + (std::uint32_t) s).humaniseSteps (*groove, sampleRate);

            for (int i = 0; i < groove->getTotalSteps(); ++i)
                changes.push_back ({ i % groove->getNumSteps(),
                                     original.getStepTiming (i), groove->getStepTiming (i),
                                     original.getStepVelocity (i), groove->getStepVelocity (i) });
        }

        return changes;
    }

    // Compares velocity and timing exactly, but not mutes, which lets the mute test use it on
    // grooves that differ in their mutes.
    void expectSameSteps (const GrooveTemplate& expected, const GrooveTemplate& actual)
    {
        // The loop reads both grooves with one index, so unequal lengths must stop here. ASSERT_EQ
        // leaves only this helper; the calling test carries on.
        ASSERT_EQ (expected.getTotalSteps(), actual.getTotalSteps());

        for (int i = 0; i < expected.getTotalSteps(); ++i)
        {
            EXPECT_EQ (expected.getStepVelocity (i), actual.getStepVelocity (i)) << "velocity of step " << i;
            EXPECT_EQ (expected.getStepTiming (i), actual.getStepTiming (i)) << "timing of step " << i;
        }
    }
}

//==============================================================================
TEST (GrooveHumaniser, OneSeedAlwaysGivesTheSameGrooveAndAnotherSeedADifferentOne)
{
    const auto original = makeVariedGroove (16);

    auto first = original->clone(), again = original->clone(), other = original->clone();
    GrooveHumaniser (1234).humaniseSteps (*first, 48000.0);
    GrooveHumaniser (1234).humaniseSteps (*again, 48000.0);
    // A neighbouring seed, so even the smallest change of seed has to give a clearly different
    // groove.
    GrooveHumaniser (1235).humaniseSteps (*other, 48000.0);

    expectSameSteps (*first, *again);

    int differing = 0;

    for (int i = 0; i < original->getTotalSteps(); ++i)
        differing += first->getStepVelocity (i) != other->getStepVelocity (i) ? 1 : 0;

    EXPECT_GT (differing, 32);
}

TEST (GrooveHumaniser, QuietStepsDrawNothingAndStayAsTheyWere)
{
    auto groove = makeVariedGroove (16);

    // Steps 0, 4, 8 and so on become silent, and 2, 6, 10 and so on get 0.01, so both plain
    // silence and a barely audible value count as quiet. A value of 0.02 no longer does, as the
    // edge test further down shows.
    for (int i = 0; i < groove->getTotalSteps(); i += 2)
        groove->setStepVelocity (i, i % 4 == 0 ? 0.0f : 0.01f);

    const auto original = groove->clone();
    GrooveHumaniser (99).humaniseSteps (*groove, 48000.0);

    for (int i = 0; i < groove->getTotalSteps(); i += 2)
    {
        EXPECT_EQ (original->getStepVelocity (i), groove->getStepVelocity (i)) << i;
        EXPECT_EQ (original->getStepTiming (i), groove->getStepTiming (i)) << i;
    }

    // A quiet step draws no random number: the sounding steps get what they would get alone.
    auto onlySounding = makeVariedGroove (16);
    auto silentFirst = makeVariedGroove (16);

    // The even steps are quiet in both grooves but hold different values, 0 and 0.005. If one
    // value used up a random number and the other did not, the sequence would shift and the odd
    // steps would come out differently under the same seed.
    for (int i = 0; i < silentFirst->getTotalSteps(); ++i)
        if (i % 2 == 0)
        {
            onlySounding->setStepVelocity (i, 0.0f);
            silentFirst->setStepVelocity (i, 0.005f);
        }

    GrooveHumaniser (7).humaniseSteps (*onlySounding, 48000.0);
    GrooveHumaniser (7).humaniseSteps (*silentFirst, 48000.0);

    for (int i = 1; i < onlySounding->getTotalSteps(); i += 2)
        EXPECT_EQ (onlySounding->getStepTiming (i), silentFirst->getStepTiming (i)) << i;
}

TEST (GrooveHumaniser, MutedStepsAreHumanisedLikeAnyOther)
{
    auto plain = makeVariedGroove (16);
    auto muted = makeVariedGroove (16);

    for (int i = 0; i < muted->getTotalSteps(); i += 3)
        muted->setStepMutedDirect (i, true);

    // Equal results under one seed show that a mute neither skips a step nor changes how many
    // numbers are drawn for it.
    GrooveHumaniser (55).humaniseSteps (*plain, 48000.0);
    GrooveHumaniser (55).humaniseSteps (*muted, 48000.0);
    expectSameSteps (*plain, *muted);
}

//==============================================================================
// The limits, over many seeds and several grids.

struct GridCase
{
    int stepsPerBar;
    double sampleRate;
};

class GrooveHumaniserLimits : public testing::TestWithParam<GridCase>
{
protected:
    /** Samples of one step at 120 bpm and four beats per bar. */
    double samplesPerStep() const { return GetParam().sampleRate * 0.5 * 4.0 / GetParam().stepsPerBar; }

    // Uses seeds from 1000 upwards, so every run repeats the same draws and the statistical checks
    // cannot fail by chance from one run to the next. Tests that measure rates or need the
    // extremes ask for 600 seeds.
    std::vector<StepChange> run (int seeds = 200) const
    {
        return humaniseWithSeeds (*makeVariedGroove (GetParam().stepsPerBar), 1000, seeds, GetParam().sampleRate);
    }
};

TEST_P (GrooveHumaniserLimits, PositionsTwoPastABeatNeverMove)
{
    int checked = 0;

    for (const auto& change : run())
        if (change.position % 4 == 2)
        {
            EXPECT_FALSE (change.moved()) << "position " << change.position;
            ++checked;
        }

    // Keeps the test from passing on an empty loop: position 2 exists only when a bar has more
    // than two steps.
    EXPECT_EQ (checked > 0, GetParam().stepsPerBar > 2);
}

TEST_P (GrooveHumaniserLimits, OddPositionsAlwaysMoveWithinFortyFiveSamplesTimesTheIntensity)
{
    // The limit in steps: with 16 steps at 48 kHz it is 0.4 * 45 / 6000 = 0.003, and with 5 steps,
    // where a step is 19200 samples long, about 0.00094.
    const auto limit = 0.4 * 45.0 / samplesPerStep();
    double largest = 0.0;

    for (const auto& change : run (600))
        if (change.position % 2 == 1)
        {
            EXPECT_TRUE (change.moved()) << "position " << change.position;
            EXPECT_LE (std::abs (change.shift()), limit + 1e-6);
            largest = std::max (largest, (double) std::abs (change.shift()));
        }

    // 45 samples are three spreads: over thousands of draws the clamp is reached.
    EXPECT_NEAR (largest, limit, 1e-6);
}

TEST_P (GrooveHumaniserLimits, VelocitiesStayInRangeAndMoveAtMostSixHundredths)
{
    for (const auto& change : run())
    {
        EXPECT_GE (change.velocityAfter, 0.1f);
        EXPECT_LE (change.velocityAfter, 1.0f);

        // A step lifted to the floor of 0.1 may travel further than 0.06, as from 0.02 to 0.1, so
        // the distance is checked only for the others.
        if (change.velocityAfter != 0.1f)
        {
            EXPECT_LE (std::abs (change.velocityAfter - change.velocityBefore), 0.06f + 1e-6f);
        }
    }
}

TEST_P (GrooveHumaniserLimits, BarStartsMoveRarelyAndLateOnlyAFifthAsFar)
{
    int starts = 0, moved = 0;
    double early = 0.0, late = 0.0;
    int earlyCount = 0, lateCount = 0;

    for (const auto& change : run (600))
    {
        // Counts every sixteenth position, not just the first of the bar, so in the 32-step grid
        // position 16 is treated as a start as well.
        if (change.position % 16 != 0)
            continue;

        ++starts;

        if (! change.moved())
            continue;

        ++moved;

        // Both sums collect positive distances, so the two averages can be divided by each other.
        if (change.shift() < 0) { early -= change.shift(); ++earlyCount; }
        else                    { late += change.shift(); ++lateCount; }
    }

    // Guards the divisions below and asks for enough samples. Even one start per groove gives 600
    // starts, of which about 90 move, roughly half of them early.
    ASSERT_GT (earlyCount, 20);
    ASSERT_GT (lateCount, 20);
    EXPECT_NEAR ((double) moved / starts, 0.15, 0.03);

    // The draws are symmetric; only the late ones are damped.
    const auto ratio = (late / lateCount) / (early / earlyCount);
    EXPECT_NEAR (ratio, 0.2, 0.06);

    // The mean distance of a normal draw from zero is its spread times sqrt(2 / pi), about 0.8.
    // With 16 steps at 48 kHz the spread is 0.4 * 8 / 6000 = 0.00053, so early moves average about
    // 0.00043 of a step. Early moves are used because they are not damped.
    const auto spread = 0.4 * 8.0 / samplesPerStep();
    EXPECT_NEAR (early / earlyCount, spread * std::sqrt (2.0 / juce::MathConstants<double>::pi), spread * 0.2);
}

TEST_P (GrooveHumaniserLimits, OtherBeatsMoveOneTimeInFive)
{
    int beats = 0, moved = 0;

    // In a 16-step bar these are positions 4, 8 and 12; in the 5-step bar only position 4.
    // Multiples of 16 are left out because they move at the rarer rate of bar starts.
    for (const auto& change : run (600))
        if (change.position % 4 == 0 && change.position % 16 != 0)
        {
            ++beats;
            moved += change.moved() ? 1 : 0;
        }

    // Without such a beat the division below would be by zero.
    if (GetParam().stepsPerBar <= 4)
        GTEST_SKIP() << "no beat other than the bar start";

    EXPECT_NEAR ((double) moved / beats, 0.2, 0.03);
}

// The first two grids differ only in sample rate, so the same number of samples is half as large a
// part of a step in the second. The others vary the bar length, including 12 and 5, which are not
// multiples of 16, and 32, which reaches beyond position 16.
INSTANTIATE_TEST_SUITE_P (Grids, GrooveHumaniserLimits,
                          testing::Values (GridCase { 16, 48000.0 },  // 6000 samples a step: 45 samples is 0.0075 step
                                           GridCase { 16, 96000.0 },
                                           GridCase { 12, 44100.0 },
                                           GridCase { 32, 48000.0 },
                                           GridCase { 5, 48000.0 }));

TEST (GrooveHumaniser, VelocitiesAtTheEdgesStayBetweenATenthAndFull)
{
    auto groove = makeVariedGroove (16);

    // A velocity of 0.02 can rise by at most 0.06 to 0.08, still below the floor, so it must land
    // on exactly 0.1. Full velocity can only fall, to 0.94 at the lowest.
    for (int i = 0; i < groove->getTotalSteps(); ++i)
        groove->setStepVelocity (i, i % 2 == 0 ? 0.02f : 1.0f);

    for (const auto& change : humaniseWithSeeds (*groove, 11, 50))
    {
        if (change.velocityBefore < 0.05f)
        {
            EXPECT_EQ (change.velocityAfter, 0.1f);
        }
        else
        {
            EXPECT_TRUE (change.velocityAfter >= 0.94f - 1e-6f && change.velocityAfter <= 1.0f) << change.velocityAfter;
        }
    }
}

TEST (GrooveHumaniser, TimingsStayWithinFourTenthsOfAStep)
{
    auto groove = makeVariedGroove (16);

    // Both starting values lie outside the limit of 0.4, and a draw shifts a step by at most 0.003
    // on this grid, so a moved step can get inside the limit only by being clamped.
    for (int i = 0; i < groove->getTotalSteps(); ++i)
        groove->setStepTiming (i, i % 2 == 0 ? 0.5f : -0.5f);

    // A step the draw moves is clamped to the action's own limit; an untouched one keeps its value.
    for (const auto& change : humaniseWithSeeds (*groove, 3, 20))
    {
        if (change.moved())
        {
            EXPECT_LE (std::abs (change.timingAfter), 0.4f);
        }
        else
        {
            EXPECT_EQ (std::abs (change.timingAfter), 0.5f);
        }
    }
}

TEST (GrooveHumaniser, AnUnusableSampleRateCountsAsFortyEightKilohertz)
{
    const auto original = makeVariedGroove (16);

    // NaN needs its own case because every ordered comparison with it is false, so a check such as
    // "rate <= 0" would let it through.
    for (const auto rate : { 0.0, -44100.0, std::nan ("") })
    {
        auto expected = original->clone(), actual = original->clone();
        GrooveHumaniser (21).humaniseSteps (*expected, 48000.0);
        GrooveHumaniser (21).humaniseSteps (*actual, rate);
        expectSameSteps (*expected, *actual);
    }
}

TEST (GrooveHumaniser, TheUndoStepDescribesTheActionsLimits)
{
    GrooveTemplateManager manager;
    // The command is built only for its text and is never run. The text comes from the action's
    // constants, so changing one of them changes what the undo history shows: an intensity of 0.4
    // reads as 40.0%.
    const InfectifyCommand command (manager, std::make_unique<GrooveTemplate>(), GrooveHumaniser::minOffsetSamples,
                                    GrooveHumaniser::maxOffsetSamples, GrooveHumaniser::intensity);
    EXPECT_EQ (command.getDescription(), "Infectify Groove (15-45 samples, 40.0% intensity)");
}

TEST (GrooveHumaniser, TheSystemGivesASeed)
{
    EXPECT_TRUE (GrooveHumaniser::seedFromSystem().has_value());
}

//==============================================================================
// The action on the editing engine.

class GrooveHumaniserOnEngine : public testing::Test
{
protected:
    // Loading is part of the setup, so the undo history and the counter are reset after it. The
    // tests can then expect exactly one undo step and one publication from the action itself.
    void SetUp() override
    {
        engine.onGrooveChanged = [this] { ++published; };
        engine.loadGrooveForEditing (*makeVariedGroove (16));
        engine.clearUndoHistory();
        published = 0;
    }

    // Returns a deep copy made while the reader is held, so the snapshot stays as it was when the
    // engine changes its groove afterwards.
    std::unique_ptr<GrooveTemplate> current() const
    {
        const GrooveTemplateManager::ScopedReader reader (engine.getTemplateManager());
        return reader->clone();
    }

    LiveGrooveEditor engine;
    int published = 0;
};

TEST_F (GrooveHumaniserOnEngine, IsOneUndoStepThatRestoresTheGrooveExactlyAndRedoesIt)
{
    const auto before = current();
    GrooveHumaniser::humanise (engine, 4242);
    const auto after = current();

    EXPECT_EQ (published, 1);
    EXPECT_TRUE (engine.canUndo());

    auto expected = before->clone();
    // Works out the expected groove without the engine, from the copy taken before the action,
    // using the same seed and the engine's own rate.
    GrooveHumaniser (4242).humaniseSteps (*expected, engine.getSampleRate());
    expectSameSteps (*expected, *after);

    engine.undo();
    expectSameSteps (*before, *current());
    // The history was empty before the action, so a single undo must empty it again; anything left
    // would mean that the action recorded more than one step.
    EXPECT_FALSE (engine.canUndo());

    engine.redo();
    expectSameSteps (*after, *current());
}

TEST_F (GrooveHumaniserOnEngine, UndoRestoresTheGrooveAlsoUnderSwingAndDepth)
{
    // Set before the first snapshot, so both snapshots are taken under the same swing and depth.
    // The comparison below allows 1e-6 instead of asking for exact equality.
    engine.setSwingAmount (0.4f);
    engine.setVelocityDepth (1.5f);
    const auto before = current();

    GrooveHumaniser::humanise (engine, 77);
    engine.undo();

    const auto restored = current();

    for (int i = 0; i < before->getTotalSteps(); ++i)
    {
        EXPECT_NEAR (before->getStepVelocity (i), restored->getStepVelocity (i), 1e-6f) << i;
        EXPECT_NEAR (before->getStepTiming (i), restored->getStepTiming (i), 1e-6f) << i;
    }
}

TEST_F (GrooveHumaniserOnEngine, AQuietGrooveStaysAsItWasYetTheStepIsRecordedAndPublished)
{
    auto quiet = makeVariedGroove (16);

    for (int i = 0; i < quiet->getTotalSteps(); ++i)
        quiet->setStepVelocity (i, i % 2 == 0 ? 0.0f : 0.01f);

    engine.loadGrooveForEditing (*quiet);
    // Loading a second groove follows the fixture's setup, so the history and, further down, the
    // counter have to be reset once more.
    engine.clearUndoHistory();
    const auto before = current();
    published = 0;

    GrooveHumaniser::humanise (engine, 5);

    expectSameSteps (*before, *current());
    EXPECT_TRUE (engine.canUndo());
    EXPECT_EQ (published, 1);
}

TEST_F (GrooveHumaniserOnEngine, TheEngineSampleRateSetsTheJitter)
{
    // At twice the rate a step holds twice as many samples, so 45 samples shrink from 0.0075 to
    // 0.00375 of a step. Had the action assumed 48 kHz, the timings would not match the ones
    // expected below.
    engine.setSampleRate (96000.0);
    const auto before = current();
    GrooveHumaniser::humanise (engine, 31);

    auto expected = before->clone();
    GrooveHumaniser (31).humaniseSteps (*expected, 96000.0);
    expectSameSteps (*expected, *current());
}
