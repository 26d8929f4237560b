/*
 * Checks that groove edits can be performed, undone and redone without losing the values they
 * replaced. A step edit carries the old and new values of one step, read from the editing copy
 * before the command runs, and its command writes the new ones in perform. InfectifyCommand
 * instead takes a clone of the whole grid made before the change and expects the change to be in
 * place already. Results are read from the published record after a publish, or straight from the
 * editing copy where a test does not publish.
 */
#include "model/groove/GrooveTemplateManager.h"
#include "model/editing/InfectifyCommand.h"
#include "model/editing/MultiStepChangeCommand.h"
#include "model/editing/StepChangeCommand.h"
#include "model/GrooveTemplateFields.h"

#include <gtest/gtest.h>

// The commands act on whichever record is the editing copy when they run; these tests publish
// between the steps of each sequence, so every perform and undo meets the other record.

namespace
{
    // Captures the step's old values at the moment of the call, so it has to run before anything
    // writes the new ones; undo returns to what was read here.
    GrooveCommand::StepEdit readEdit (GrooveTemplateManager& manager, int step, float velocity, float timing)
    {
        return GrooveCommand::StepEdit::read (*manager.getInactiveForWriting(), step, velocity, timing);
    }

    // Shows an edit only once publish has made the edited record the active one.
    float publishedVelocity (const GrooveTemplateManager& manager, int step)
    {
        return manager.getActiveForReading()->getStepVelocity (step);
    }

    float publishedTiming (const GrooveTemplateManager& manager, int step)
    {
        return manager.getActiveForReading()->getStepTiming (step);
    }
}

TEST (StepChangeCommand, RecordsClampedValuesAndUndoesAcrossPublishes)
{
    GrooveTemplateManager manager;
    juce::UndoManager history;

    // The undo manager takes ownership of the command and performs it at once. Both values lie out
    // of range, so 1.4 ends up as 1.0 and -0.9 as -0.5.
    ASSERT_TRUE (history.perform (new StepChangeCommand (manager, readEdit (manager, 3, 1.4f, -0.9f))));
    manager.publish();
    EXPECT_FLOAT_EQ (publishedVelocity (manager, 3), 1.0f);
    EXPECT_FLOAT_EQ (publishedTiming (manager, 3), -0.5f);

    ASSERT_TRUE (history.undo());
    manager.publish();
    // 0.8 and 0 are what a step of a new template holds.
    EXPECT_FLOAT_EQ (publishedVelocity (manager, 3), 0.8f);
    EXPECT_FLOAT_EQ (publishedTiming (manager, 3), 0.0f);

    ASSERT_TRUE (history.redo());
    manager.publish();
    EXPECT_FLOAT_EQ (publishedVelocity (manager, 3), 1.0f);
    EXPECT_FLOAT_EQ (publishedTiming (manager, 3), -0.5f);
}

TEST (StepChangeCommand, CarriesTheUnmodulatedValuesBothWays)
{
    GrooveTemplateManager manager;
    auto& copy = *manager.getInactiveForWriting();
    // These differ from the step's own 0.8 and 0, so undo has to restore two separate pairs; with
    // equal values, mixing them up would go unnoticed.
    GrooveTemplateFields::unmodulatedVelocities (copy)[6] = 0.4f;
    GrooveTemplateFields::unmodulatedTimings (copy)[6] = 0.1f;

    StepChangeCommand command (manager, readEdit (manager, 6, 0.9f, 0.2f));

    ASSERT_TRUE (command.perform());
    EXPECT_FLOAT_EQ (copy.getUnmodulatedVelocities()[6], 0.9f);
    EXPECT_FLOAT_EQ (copy.getUnmodulatedTimings()[6], 0.2f);

    ASSERT_TRUE (command.undo());
    EXPECT_FLOAT_EQ (copy.getStepVelocities()[6], 0.8f);
    EXPECT_FLOAT_EQ (copy.getStepTimings()[6], 0.0f);
    EXPECT_FLOAT_EQ (copy.getUnmodulatedVelocities()[6], 0.4f);
    EXPECT_FLOAT_EQ (copy.getUnmodulatedTimings()[6], 0.1f);
}

TEST (StepChangeCommand, StepsThatNoLongerExistAreLeftAlone)
{
    GrooveTemplateManager manager;
    // The edit is read before the grid shrinks: 16 steps in 4 bars make 64, so step 60 still
    // exists here.
    StepChangeCommand command (manager, readEdit (manager, 60, 0.3f, 0.1f));

    auto& copy = *manager.getInactiveForWriting();
    copy.setNumSteps (8);   // 32 steps now

    // A step that is gone counts as success. If undo returned false, JUCE's undo manager would
    // clear its whole history.
    EXPECT_TRUE (command.perform());
    EXPECT_TRUE (command.undo());
    EXPECT_EQ (copy.getStepVelocities().size(), 32u);
}

TEST (GrooveCommand, DescribeThemselves)
{
    GrooveTemplateManager manager;

    const StepChangeCommand first (manager, readEdit (manager, 0, 1.0f, 0.0f));
    EXPECT_EQ (first.getDescription(), "Change Step 0 Properties");
    EXPECT_EQ (first.getType(), 0);

    const MultiStepChangeCommand multi (manager, { readEdit (manager, 2, 0.5f, 0.0f),
                                                   readEdit (manager, 5, 0.5f, 0.0f),
                                                   readEdit (manager, 9, 0.5f, 0.0f) });
    EXPECT_EQ (multi.getDescription(), "Multi-Step Edit (3 steps)");
    EXPECT_EQ (multi.getType(), 0);

    // Intensity is given as a fraction and described as a percentage with one decimal, so 0.4
    // reads 40.0%.
    const InfectifyCommand humanise (manager, manager.getInactiveForWriting()->clone(), 15, 45, 0.4f);
    EXPECT_EQ (humanise.getDescription(), "Infectify Groove (15-45 samples, 40.0% intensity)");
    EXPECT_EQ (humanise.getType(), 4);

    const InfectifyCommand quarter (manager, manager.getInactiveForWriting()->clone(), 1, 2, 0.25f);
    EXPECT_EQ (quarter.getDescription(), "Infectify Groove (1-2 samples, 25.0% intensity)");
}

TEST (MultiStepChangeCommand, UndoRestoresEveryStepIncludingOneEditedTwice)
{
    GrooveTemplateManager manager;
    auto& copy = *manager.getInactiveForWriting();
    copy.setStepVelocity (5, 0.3f);
    copy.setStepTiming (5, 0.2f);
    copy.setStepTiming (9, -0.1f);

    // The creator reads every old value before any is written.
    MultiStepChangeCommand command (manager, { readEdit (manager, 2, 0.1f, 0.1f),
                                               readEdit (manager, 5, 0.6f, 0.0f),
                                               readEdit (manager, 9, 0.7f, 0.3f),
                                               readEdit (manager, 5, 0.9f, -0.3f) });

    // Edits apply in the order given, so the second one for step 5 wins: 0.6 is replaced by 0.9,
    // and 0 by -0.3.
    ASSERT_TRUE (command.perform());
    EXPECT_FLOAT_EQ (copy.getStepVelocity (5), 0.9f);
    EXPECT_FLOAT_EQ (copy.getUnmodulatedVelocities()[5], 0.9f);
    EXPECT_FLOAT_EQ (copy.getUnmodulatedTimings()[5], -0.3f);

    // Both edits of step 5 were read before perform and hold the same old values, 0.3 and 0.2, so
    // undoing them in either order ends there.
    ASSERT_TRUE (command.undo());
    EXPECT_FLOAT_EQ (copy.getStepVelocity (2), 0.8f);
    EXPECT_FLOAT_EQ (copy.getStepTiming (2), 0.0f);
    EXPECT_FLOAT_EQ (copy.getStepVelocity (5), 0.3f);
    EXPECT_FLOAT_EQ (copy.getStepTiming (5), 0.2f);
    EXPECT_FLOAT_EQ (copy.getStepVelocity (9), 0.8f);
    EXPECT_FLOAT_EQ (copy.getStepTiming (9), -0.1f);
}

TEST (InfectifyCommand, FirstPerformRecordsUndoAndRedoRestoreTheGridAndItsSnapshot)
{
    GrooveTemplateManager manager;
    juce::UndoManager history;
    auto* copy = manager.getInactiveForWriting();

    // The humanising action: copy, humanise, hand over, snapshot, publish.
    auto before = copy->clone();
    // The grid is changed before the command exists, because the first perform only records this
    // state as the one redo returns to.
    copy->setStepVelocity (1, 0.55f);
    copy->setStepTiming (1, 0.07f);
    copy->setStepVelocity (7, 0.95f);
    copy->setStepMutedDirect (4, true);
    ASSERT_TRUE (history.perform (new InfectifyCommand (manager, std::move (before), 15, 45, 0.4f)));
    EXPECT_FLOAT_EQ (copy->getStepVelocity (1), 0.55f) << "the first perform changes nothing";
    // Taken after the command has recorded its state, so undo and redo have to set the unmodulated
    // values along with the steps, as checked below. It must also precede publish, while this
    // record is still the editing copy.
    copy->saveUnmodulatedTimings();
    manager.publish();

    ASSERT_TRUE (history.undo());
    // Fetched anew because publish made the other record the editing copy; the pointer from the
    // start of the test now leads to the published one.
    auto* undone = manager.getInactiveForWriting();
    EXPECT_FLOAT_EQ (undone->getStepVelocity (1), 0.8f);
    EXPECT_FLOAT_EQ (undone->getStepTiming (1), 0.0f);
    EXPECT_FLOAT_EQ (undone->getStepVelocity (7), 0.8f);
    EXPECT_FLOAT_EQ (undone->getUnmodulatedVelocities()[1], 0.8f);
    EXPECT_FLOAT_EQ (undone->getUnmodulatedTimings()[1], 0.0f);
    // Step 4 was muted after the clone was made, so an undo that put back the clone whole would
    // lose the flag.
    EXPECT_TRUE (undone->isStepMuted (4)) << "mute flags are not part of the humanisation";
    manager.publish();

    ASSERT_TRUE (history.redo());
    auto* redone = manager.getInactiveForWriting();
    EXPECT_FLOAT_EQ (redone->getStepVelocity (1), 0.55f);
    EXPECT_FLOAT_EQ (redone->getStepTiming (1), 0.07f);
    EXPECT_FLOAT_EQ (redone->getStepVelocity (7), 0.95f);
    EXPECT_FLOAT_EQ (redone->getUnmodulatedVelocities()[7], 0.95f);
    EXPECT_FLOAT_EQ (redone->getUnmodulatedTimings()[1], 0.07f);
}

TEST (InfectifyCommand, UndoBringsBackTheGridSize)
{
    GrooveTemplateManager manager;
    auto* copy = manager.getInactiveForWriting();
    InfectifyCommand command (manager, copy->clone(), 15, 45, 0.4f);
    ASSERT_TRUE (command.perform());

    // 12 steps in 2 bars leave room for 24, so undo has to bring back the 16 by 4 size for all 64
    // old values to fit.
    copy->setNumSteps (12);
    copy->setNumBars (2);

    ASSERT_TRUE (command.undo());
    EXPECT_EQ (copy->getNumSteps(), 16);
    EXPECT_EQ (copy->getNumBars(), 4);
    EXPECT_EQ (copy->getStepVelocities().size(), 64u);
}

TEST (InfectifyCommand, RefusesWithoutABeforeState)
{
    GrooveTemplateManager manager;
    InfectifyCommand command (manager, nullptr, 15, 45, 0.4f);
    // Failing here already matters: JUCE's undo manager keeps an action only if its perform
    // succeeds, so a command with nothing to go back to never enters the history.
    EXPECT_FALSE (command.perform());
    EXPECT_FALSE (command.undo());
}
