/*
 * Drives a groove editor through its public calls and checks what it publishes, which callbacks it
 * fires and what undo and redo bring back. A test loads or edits a groove, takes snapshots with
 * published() and compares them with later ones. The calls list records "groove", "step n",
 * "preview" and "division n" in the order they fire, so a test clears it after its setup. Swing,
 * magnetism and depth are applied on top of unmodulated values kept beside the published ones,
 * which is why many tests set the modulation, edit, and then return it to neutral. Out-of-range
 * and non-finite input is covered too.
 */
#include "model/conversion/MidiGrooveRenderer.h"

#include "DiagnosticCapture.h"
#include "model/EditingFixture.h"
#include "model/GrooveExpectations.h"
#include "model/GrooveTemplateFields.h"

#include <gmock/gmock.h>

#include <limits>

using testing::ElementsAre;
using testing::IsEmpty;

using LiveGrooveEditorTest = EditingFixture;

// Neutral is 0 for swing and magnetism, which add an offset to timing, but 1 for depth, which
// scales velocity. The 64 active steps are the whole grid of 16 steps in 4 bars.
TEST_F (LiveGrooveEditorTest, StartsWithADefaultGrooveAndNeutralModulation)
{
    const auto groove = published();
    EXPECT_EQ (groove->getNumSteps(), 16);
    EXPECT_EQ (groove->getNumBars(), 4);
    EXPECT_EQ (editor.getActiveStepCount(), 64);
    EXPECT_EQ (editor.getTimingParadigm(), Swingloom::SixteenthNotes);
    EXPECT_EQ (editor.getSwingAmount(), 0.0f);
    EXPECT_EQ (editor.getVelocityDepth(), 1.0f);
    EXPECT_EQ (editor.getBeatMagnetism(), 0.0f);
    EXPECT_EQ (editor.getSampleRate(), 48000.0);
    EXPECT_FALSE (editor.canUndo());
    EXPECT_FALSE (editor.canRedo());
    EXPECT_TRUE (editor.getGroupedBlocks().empty());
}

TEST_F (LiveGrooveEditorTest, AStepEditIsHeardOnlyAfterTheCommit)
{
    // The mute is published here so that the later commit has something to clear. Clearing the
    // calls afterwards leaves only those of the edit itself.
    editor.toggleStepMute (5);
    calls.clear();

    editor.editStep (5, 1.7f, -0.8f);

    // An edit alone fires the step and preview callbacks but no "groove". The getters read the
    // published groove, so they still give 0.8 and 0 until commitEdit().
    EXPECT_THAT (calls, ElementsAre ("step 5", "preview"));
    EXPECT_FLOAT_EQ (editor.getStepVelocity (5), 0.8f);
    EXPECT_FLOAT_EQ (editor.getStepTiming (5), 0.0f);
    EXPECT_TRUE (published()->isStepMuted (5));
    EXPECT_TRUE (editor.canUndo());

    editor.commitEdit();

    EXPECT_THAT (calls, ElementsAre ("step 5", "preview", "groove"));
    // The values were outside the ranges: 1.7 is clamped to 1.0 and -0.8 to -0.5.
    EXPECT_FLOAT_EQ (editor.getStepVelocity (5), 1.0f);
    EXPECT_FLOAT_EQ (editor.getStepTiming (5), -0.5f);
    EXPECT_FALSE (published()->isStepMuted (5)) << "editing a step unmutes it";
}

TEST_F (LiveGrooveEditorTest, StepsOutsideTheGridAreIgnored)
{
    // Valid indices run from 0 to 63, so 64 is the first one past the end. An ignored call must
    // fire no callback and leave no undo step.
    editor.editStep (64, 0.5f, 0.0f);
    editor.editStep (-1, 0.5f, 0.0f);
    editor.toggleStepMute (64);
    editor.toggleStepMute (-1);

    EXPECT_THAT (calls, IsEmpty());
    EXPECT_FALSE (editor.canUndo());
}

TEST_F (LiveGrooveEditorTest, AMultiStepEditKeepsOnlyStepsInsideTheGridAndPublishes)
{
    // Dropping step 99 must not shift the lists against each other. Step 7 still takes the third
    // entries, 0.7 and 0.1, and not the 0.6 meant for step 99.
    editor.editMultipleSteps ({ 3, 99, 7 }, { 0.5f, 0.6f, 0.7f }, { 0.0f, 0.0f, 0.1f });

    // No "groove" call is fired, yet the new values can be read at once without a commitEdit(),
    // unlike after editStep().
    EXPECT_THAT (calls, ElementsAre ("preview"));
    EXPECT_FLOAT_EQ (editor.getStepVelocity (3), 0.5f);
    EXPECT_FLOAT_EQ (editor.getStepVelocity (7), 0.7f);
    EXPECT_FLOAT_EQ (editor.getStepTiming (7), 0.1f);

    // One undo takes back both steps, since the whole list is a single action.
    editor.undo();
    EXPECT_FLOAT_EQ (editor.getStepVelocity (3), 0.8f);
    EXPECT_FLOAT_EQ (editor.getStepVelocity (7), 0.8f);
    EXPECT_FLOAT_EQ (editor.getStepTiming (7), 0.0f);
}

TEST_F (LiveGrooveEditorTest, AMultiStepEditHandlesAsManyStepsAsTheShortestListHolds)
{
    // The velocity list holds one entry, so only step 1 is edited. Steps 2 and 3 keep their values
    // although timings were given for them.
    editor.editMultipleSteps ({ 1, 2, 3 }, { 0.2f }, { 0.1f, 0.1f, 0.1f });

    EXPECT_FLOAT_EQ (editor.getStepVelocity (1), 0.2f);
    EXPECT_FLOAT_EQ (editor.getStepVelocity (2), 0.8f);
    EXPECT_FLOAT_EQ (editor.getStepTiming (2), 0.0f);
}

TEST_F (LiveGrooveEditorTest, UndoAndRedoStepThroughTheEditsOneAtATime)
{
    loadShuffle();
    // Each snapshot is a groove of its own that later publishes leave alone, which allows the
    // comparisons after several more edits.
    const auto original = published();

    editor.editStep (2, 0.1f, 0.2f);
    editor.commitEdit();
    const auto firstEdit = published();
    editor.editStep (3, 0.95f, -0.2f);
    editor.commitEdit();
    const auto edited = published();
    calls.clear();

    editor.undo();
    // Undo publishes by itself, with no commitEdit(), and the groove callback comes before the
    // preview.
    EXPECT_THAT (calls, ElementsAre ("groove", "preview"));
    expectSameContent (*published(), *firstEdit);

    editor.undo();
    expectSameContent (*published(), *original);

    editor.redo();
    editor.redo();
    expectSameContent (*published(), *edited);

    // This edit is undone again to leave something to redo. The edit of step 9 below then has a
    // redo to drop.
    editor.editStep (4, 0.2f, 0.0f);
    editor.commitEdit();
    editor.undo();
    expectSameContent (*published(), *edited);
    EXPECT_TRUE (editor.canRedo());

    // An edit after an undo drops what could have been redone.
    editor.editStep (9, 0.2f, 0.0f);
    editor.commitEdit();
    EXPECT_FALSE (editor.canRedo());
}

TEST_F (LiveGrooveEditorTest, UndoAndRedoWithNothingToDoDoNothing)
{
    editor.undo();
    editor.redo();
    EXPECT_THAT (calls, IsEmpty());
}

TEST_F (LiveGrooveEditorTest, TogglingAMuteTwicePublishesTwiceAndEndsWhereItStarted)
{
    // A toggle needs no commitEdit(): each one publishes first and then names the step, so the
    // second toggle starts from the flag the first one published.
    editor.toggleStepMute (4);
    EXPECT_TRUE (published()->isStepMuted (4));
    editor.toggleStepMute (4);
    EXPECT_FALSE (published()->isStepMuted (4));
    EXPECT_THAT (calls, ElementsAre ("groove", "step 4", "groove", "step 4"));
}

TEST_F (LiveGrooveEditorTest, ActiveStepsAreClampedToTheGrid)
{
    // The setter keeps the count between 1 and the grid size: 0 becomes 1 and 1000 becomes 64.
    // Each call reports a change.
    editor.setActiveStepCount (0);
    EXPECT_EQ (editor.getActiveStepCount(), 1);
    editor.setActiveStepCount (1000);
    EXPECT_EQ (editor.getActiveStepCount(), 64);
    editor.setActiveStepCount (24);
    EXPECT_EQ (editor.getActiveStepCount(), 24);
    EXPECT_THAT (calls, ElementsAre ("groove", "groove", "groove"));

    {
        // The field is written directly because the setter would turn 0 into 1. The braces end the
        // reader's life before the getter is called.
        const GrooveTemplateManager::ScopedReader reader (editor.getTemplateManager());
        GrooveTemplateFields::activeSteps (*reader.get()) = 0;
    }

    EXPECT_EQ (editor.getActiveStepCount(), 64) << "no active count reads as the whole grid";
}

TEST_F (LiveGrooveEditorTest, ModulationSettersClampAndReportAChange)
{
    // Depth runs from 0 to 2, while swing stops at 1 and magnetism at -1. A clamped value is still
    // a change and reports exactly one "groove".
    editor.setVelocityDepth (3.0f);
    EXPECT_EQ (editor.getVelocityDepth(), 2.0f);
    editor.setVelocityDepth (-1.0f);
    EXPECT_EQ (editor.getVelocityDepth(), 0.0f);
    editor.setSwingAmount (1.5f);
    EXPECT_EQ (editor.getSwingAmount(), 1.0f);
    editor.setBeatMagnetism (-2.0f);
    EXPECT_EQ (editor.getBeatMagnetism(), -1.0f);
    EXPECT_THAT (calls, ElementsAre ("groove", "groove", "groove", "groove"));
}

TEST_F (LiveGrooveEditorTest, SwingAndMagnetismShiftThePublishedTimingsFromTheUnmodulatedOnes)
{
    loadShuffle();
    const auto plain = published();

    editor.setSwingAmount (0.4f);
    editor.setBeatMagnetism (0.5f);
    const auto swung = published();

    for (int i = 0; i < 64; ++i)
    {
        const auto position = i % 16;
        // Swing moves odd positions by a quarter of its amount, so 0.4 gives 0.1. Magnetism 0.5
        // adds 0.075 at the second position of each beat and takes 0.075 off at the fourth,
        // drawing both towards the third. On top of the plain timing, position 1 moves by 0.175
        // and position 3 by 0.025.
        auto expected = plain->getStepTiming (i) + (position % 2 == 1 ? 0.1f : 0.0f);
        expected += position % 4 == 1 ? 0.075f : position % 4 == 3 ? -0.075f : 0.0f;
        // The sum is limited to half a step either way, because a plain timing near the edge could
        // be pushed past it.
        EXPECT_NEAR (swung->getStepTiming (i), juce::jlimit (-0.5f, 0.5f, expected), 1e-6f) << "step " << i;
    }

    editor.setSwingAmount (0.0f);
    editor.setBeatMagnetism (0.0f);
    // The comparison is exact, not within a tolerance. Timings have to be worked out again from
    // the unmodulated ones, since subtracting an offset could not recover a clamped or rounded
    // value.
    EXPECT_EQ (published()->getStepTimings(), plain->getStepTimings());
}

TEST_F (LiveGrooveEditorTest, TurningTheDepthBackToNeutralGivesBackTheUnscaledVelocities)
{
    loadShuffle();
    const auto plain = published();

    // One depth above and one below neutral: 1.6 spreads the velocities and 0.3 narrows them.
    for (const auto depth : { 1.6f, 0.3f })
    {
        editor.setVelocityDepth (depth);
        // Without this check the test would also pass if the depth had no effect at all.
        ASSERT_NE (published()->getStepVelocities(), plain->getStepVelocities()) << depth;

        editor.setVelocityDepth (1.0f);
        EXPECT_EQ (published()->getStepVelocities(), plain->getStepVelocities()) << depth;
    }
}

TEST_F (LiveGrooveEditorTest, NearlyNeutralModulationPublishesTheEditingCopyAsItIs)
{
    // The three values lie within 0.0005 of neutral and must count as neutral. If applied, swing
    // would add 0.000125 to step 1 and magnetism would take off 0.000075, and the remaining
    // 0.00005 is far more than EXPECT_FLOAT_EQ tolerates.
    editor.setSwingAmount (0.0005f);
    editor.setVelocityDepth (1.0005f);
    editor.setBeatMagnetism (-0.0005f);
    calls.clear();

    // The callback changes the editing copy, and the editor publishes once after it returns.
    editor.changeEditingGroove ("Edit", [] (GrooveTemplate& copy)
    {
        copy.setStepTiming (1, 0.3f);
        copy.setStepVelocity (1, 0.25f);
    });

    EXPECT_THAT (calls, ElementsAre ("groove"));
    EXPECT_FLOAT_EQ (editor.getStepTiming (1), 0.3f);
    EXPECT_FLOAT_EQ (editor.getStepVelocity (1), 0.25f);
}

//==============================================================================
TEST_F (LiveGrooveEditorTest, LoadingAGrooveCopiesItsGridAndBlocksButNotItsMutesOrLengths)
{
    // Everything set here is state of the editor before the load. The mute has to survive it, and
    // the three modulation values have to return to neutral.
    editor.toggleStepMute (2);
    editor.setSwingAmount (0.3f);
    editor.setVelocityDepth (1.4f);
    editor.setBeatMagnetism (0.2f);
    calls.clear();

    auto source = makeGroove (16, 2);
    // The source's mute, duration and division differ from the editor's so that the checks can
    // tell which side won. These three are not taken over, whereas the active count of 20 is.
    source->setStepMutedDirect (9, true);
    source->setStepDuration (3, 0.9f);
    GrooveTemplateFields::timingDivision (*source) = Swingloom::EighthTriplets;
    source->setActiveSteps (20);
    source->addGroupedBlock ([] { GroupedBlock b; b.startStep = 4; b.endStep = 7; b.id = 1; b.subdivisions = 3; return b; }());
    source->addGroupedBlock ([] { GroupedBlock b; b.startStep = 10; b.endStep = 12; b.id = 2; return b; }());

    editor.loadGrooveForEditing (*source);

    EXPECT_THAT (calls, ElementsAre ("groove"));
    EXPECT_EQ (editor.getSwingAmount(), 0.0f);
    EXPECT_EQ (editor.getVelocityDepth(), 1.0f);
    EXPECT_EQ (editor.getBeatMagnetism(), 0.0f);

    const auto groove = published();
    EXPECT_EQ (groove->getName(), "Shuffle");
    EXPECT_EQ (groove->getNumSteps(), 16);
    EXPECT_EQ (groove->getNumBars(), 2);
    EXPECT_EQ (groove->getActiveSteps(), 20);
    // The loaded values become both the published and the unmodulated ones, so the next modulation
    // starts from this groove and not from the one before it.
    EXPECT_EQ (groove->getStepVelocities(), source->getStepVelocities());
    EXPECT_EQ (groove->getStepTimings(), source->getStepTimings());
    EXPECT_EQ (groove->getUnmodulatedTimings(), source->getStepTimings());
    EXPECT_EQ (groove->getUnmodulatedVelocities(), source->getStepVelocities());
    EXPECT_EQ (groove->getTimingDivision(), Swingloom::SixteenthNotes);
    EXPECT_TRUE (groove->isStepMuted (2)) << "the editing groove keeps its own mute flags";
    EXPECT_FALSE (groove->isStepMuted (9));
    EXPECT_FLOAT_EQ (groove->getStepDuration (3), 0.5f);

    // Blocks are held in the editor's list and in the published groove. Both must show the newly
    // issued ids 1000 and 1001 in place of the source's 1 and 2, with the shape kept.
    const auto listed = editor.getGroupedBlocks();
    ASSERT_EQ (listed.size(), 2u);
    EXPECT_EQ (listed[0].id, 1000);
    EXPECT_EQ (listed[0].subdivisions, 3);
    EXPECT_EQ (listed[1].id, 1001);
    ASSERT_EQ (groove->getGroupedBlocks().size(), 2u);
    EXPECT_EQ (groove->getGroupedBlocks()[0].id, 1000);
    EXPECT_EQ (groove->getGroupedBlocks()[1].id, 1001);

    // A second load replaces the blocks and issues ids from 1000 again.
    editor.loadGrooveForEditing (*source);
    EXPECT_EQ (editor.getGroupedBlocks().front().id, 1000);
    EXPECT_EQ (published()->getGroupedBlocks().size(), 2u);
}

TEST_F (LiveGrooveEditorTest, LoadingClampsActiveStepsAndValues)
{
    auto source = makeGroove (8, 1);
    // Writing the fields directly gets values past the setters, so the load itself has to clamp
    // them. An active count of 0 becomes 1 here, unlike a 0 already in the published groove, which
    // reads as the whole grid.
    GrooveTemplateFields::activeSteps (*source) = 0;
    GrooveTemplateFields::stepVelocities (*source)[0] = 1.5f;
    GrooveTemplateFields::stepTimings (*source)[1] = -0.9f;

    editor.loadGrooveForEditing (*source);

    const auto groove = published();
    EXPECT_EQ (groove->getActiveSteps(), 1);
    EXPECT_FLOAT_EQ (groove->getStepVelocity (0), 1.0f);
    EXPECT_FLOAT_EQ (groove->getStepTiming (1), -0.5f);
}

TEST_F (LiveGrooveEditorTest, ReloadingTheEditingCopyItselfKeepsItsGridAndBlocks)
{
    editor.loadGrooveForEditing (*makeGroove());
    editor.createGroupedBlock ({ 1, 2 });
    const auto before = published();

    // The published record is one of the double buffer's own: the load reads it before the
    // publish that copies into it.
    editor.loadGrooveForEditing (*editor.getTemplateManager().getActiveForReading());

    expectSameContent (*published(), *before);
    EXPECT_EQ (editor.getGroupedBlocks().size(), 1u);
}

//==============================================================================
namespace
{
    // One switch from a grid of 16 steps per bar to another division. The active count follows the
    // musical length: 32 of 16 per bar is two bars, which becomes 48 at 24 per bar.
    struct DivisionCase
    {
        Swingloom::TimingDivision division;
        int bars;
        int activeBefore;
        int stepsPerBar;
        int activeAfter;
        float offsetOnTupletPositions;  // the default timing of positions the pattern leans on
        int leaningEvery;               // 3: positions j % 3 == 1; 2: odd positions; 0: none
    };

    // The rows cover the edges of the active count. With eighth notes 1 stays 1, although half of
    // it would round down to none, and 128 steps over eight bars end at 72, which is four bars of
    // 18. The row written as a bare number expects 16 steps per bar with straight timing.
    const DivisionCase divisionCases[] = {
        { Swingloom::SixteenthTriplets, 4, 32, 24, 48, 0.02f, 3 },
        { Swingloom::QuarterQuintuplets, 4, 64, 5, 20, 0.01f, 2 },
        { Swingloom::Polyrhythm5to4, 4, 64, 20, 80, 0.0f, 0 },
        { Swingloom::EighthNotes, 4, 1, 8, 1, 0.0f, 0 },
        { (Swingloom::TimingDivision) 29, 4, 64, 16, 64, 0.0f, 0 },
        { Swingloom::SixteenthTriplets, 2, 32, 24, 48, 0.02f, 3 },
        { Swingloom::EighthNonuplets, 8, 128, 18, 72, 0.01f, 2 },
        { Swingloom::SixteenthNotes, 1, 16, 16, 16, 0.0f, 0 },
    };
}

TEST_F (LiveGrooveEditorTest, SwitchingTheDivisionBuildsItsDefaultGridOverFourBars)
{
    for (const auto& c : divisionCases)
    {
        SCOPED_TRACE ("division " + std::to_string ((int) c.division) + ", " + std::to_string (c.bars) + " bars");

        // Loading at the start of each case restores the 16-step grid and clears the blocks, so no
        // case depends on the one before it. The block and the mute added next are there for the
        // switch to remove.
        editor.loadGrooveForEditing (*makeGroove (16, c.bars));
        editor.setActiveStepCount (c.activeBefore);
        editor.createGroupedBlock ({ 0, 1 });
        editor.toggleStepMute (2);
        calls.clear();

        editor.setTimingParadigm (c.division);

        // The groove is published before the division is announced, so a listener to the second
        // call finds the new grid in place.
        EXPECT_THAT (calls, ElementsAre ("groove", "division " + std::to_string ((int) c.division)));
        EXPECT_EQ (editor.getTimingParadigm(), c.division);
        EXPECT_TRUE (editor.getGroupedBlocks().empty());

        const auto groove = published();
        const auto total = (size_t) (c.stepsPerBar * c.bars);
        EXPECT_EQ (groove->getTimingDivision(), c.division);
        EXPECT_EQ (groove->getNumSteps(), c.stepsPerBar);
        EXPECT_EQ (groove->getNumBars(), c.bars);
        EXPECT_EQ (groove->getActiveSteps(), juce::jmin (c.activeAfter, (int) total));
        EXPECT_TRUE (groove->getGroupedBlocks().empty());

        // Every per-step list covers exactly the grid.
        EXPECT_EQ (groove->getStepVelocities().size(), total);
        EXPECT_EQ (groove->getStepTimings().size(), total);
        EXPECT_EQ (groove->getStepDurations().size(), total);
        EXPECT_EQ (groove->getStepMutes().size(), total);
        EXPECT_EQ (groove->getUnmodulatedTimings().size(), total);
        EXPECT_EQ (groove->getUnmodulatedVelocities().size(), total);

        // Only the first four bars are given the default pattern. In the eight-bar case that is 72
        // of 144 steps.
        const auto patterned = juce::jmin (4, c.bars) * c.stepsPerBar;

        for (int i = 0; i < patterned; ++i)
        {
            // The lean depends on the position within the bar, not on the step index. With five
            // steps per bar, step 5 is position 0 and stays straight although its index is odd.
            const auto position = i % c.stepsPerBar;
            const auto leans = (c.leaningEvery == 3 && position % 3 == 1) || (c.leaningEvery == 2 && position % 2 == 1);
            EXPECT_FLOAT_EQ (groove->getStepVelocity (i), 0.8f) << "step " << i;
            EXPECT_FLOAT_EQ (groove->getStepTiming (i), leans ? c.offsetOnTupletPositions : 0.0f) << "step " << i;
            EXPECT_FALSE (groove->isStepMuted (i)) << "step " << i;
        }
    }
}

TEST_F (LiveGrooveEditorTest, SwitchingTheDivisionOfALongGrooveLeavesBarsFiveToEightAlone)
{
    const auto source = makeGroove (16, 8);
    editor.loadGrooveForEditing (*source);

    // The division is already sixteenth notes, yet choosing it again still rebuilds the first four
    // bars. Step 63 is the last one reset, and 64 to 127 must match the source exactly.
    editor.setTimingParadigm (Swingloom::SixteenthNotes);

    const auto groove = published();
    EXPECT_FLOAT_EQ (groove->getStepVelocity (63), 0.8f);

    for (int i = 64; i < 128; ++i)
    {
        EXPECT_EQ (groove->getStepVelocity (i), source->getStepVelocity (i)) << "step " << i;
        EXPECT_EQ (groove->getStepTiming (i), source->getStepTiming (i)) << "step " << i;
    }
}

TEST_F (LiveGrooveEditorTest, AMuteToggleAfterADivisionSwitchKeepsTheOtherMutes)
{
    editor.setTimingParadigm (Swingloom::SixteenthTriplets);
    // The second toggle must build on the flags the first one published, on a grid that has grown
    // from 64 to 96 steps.
    editor.toggleStepMute (3);
    editor.toggleStepMute (4);

    const auto groove = published();
    EXPECT_TRUE (groove->isStepMuted (3));
    EXPECT_TRUE (groove->isStepMuted (4));
}

TEST_F (LiveGrooveEditorTest, ANewDivisionPlaysUnswungUntilTheSwingIsSetAgain)
{
    editor.setSwingAmount (0.5f);
    editor.setTimingParadigm (Swingloom::SixteenthNotes);

    // The switch publishes straight timings but leaves the swing value at 0.5, so the setting and
    // the groove differ for now.
    EXPECT_FLOAT_EQ (editor.getStepTiming (1), 0.0f);
    EXPECT_EQ (editor.getSwingAmount(), 0.5f);

    // Setting the same amount again must not be skipped as no change. It moves step 1 by a quarter
    // of 0.5, which is 0.125, and leaves the even step 2 alone.
    editor.setSwingAmount (0.5f);
    EXPECT_FLOAT_EQ (editor.getStepTiming (1), 0.125f);
    EXPECT_FLOAT_EQ (editor.getStepTiming (2), 0.0f);
}

//==============================================================================
// Undo brings back exactly what was published before, whatever the live modulation.

namespace
{
    struct Modulation
    {
        float swing, magnetism, depth;
    };

    // Neutral comes first, then each kind of modulation alone, with depth on both sides of 1, and
    // last all three together with a negative swing.
    const Modulation modulations[] = {
        { 0.0f, 0.0f, 1.0f },
        { 0.5f, 0.0f, 1.0f },
        { 0.0f, 0.6f, 1.0f },
        { 0.0f, 0.0f, 1.5f },
        { 0.0f, 0.0f, 0.4f },
        { -0.7f, 0.3f, 1.8f },
    };

    std::string describe (const Modulation& m)
    {
        return "swing " + std::to_string (m.swing) + ", magnetism " + std::to_string (m.magnetism)
             + ", depth " + std::to_string (m.depth);
    }

    // Each setter publishes on its own, so callers take their snapshot after this returns.
    void setModulation (LiveGrooveEditor& editor, const Modulation& m)
    {
        editor.setSwingAmount (m.swing);
        editor.setBeatMagnetism (m.magnetism);
        editor.setVelocityDepth (m.depth);
    }
}

TEST_F (LiveGrooveEditorTest, UndoRestoresThePublishedGrooveUnderAnyModulation)
{
    for (const auto& m : modulations)
    {
        SCOPED_TRACE (describe (m));
        loadShuffle();
        setModulation (editor, m);
        const auto before = published();

        {
            // The group joins two step edits, a commit and a list edit into one undo step, and it
            // closes at the end of the braces, before the undo below. Step 1 is listed twice, and
            // undo must go back to its value before the first write.
            const LiveGrooveEditor::ScopedUndoGroup group (editor, "Edit Steps");
            editor.editStep (3, 0.2f, 0.3f);
            editor.editStep (6, 1.0f, -0.2f);
            editor.commitEdit();
            editor.editMultipleSteps ({ 1, 5, 9, 1 }, { 0.9f, 0.4f, 0.35f, 0.6f }, { 0.1f, -0.1f, 0.2f, 0.05f });
        }

        const auto edited = published();

        editor.undo();
        expectSameContent (*published(), *before);

        editor.redo();
        expectSameContent (*published(), *edited);

        editor.undo();
        // A new edit after the undo replaces what could be redone. The undo must reach the same
        // starting groove, and the redo must give this edit and not the grouped one.
        editor.editMultipleSteps ({ 12, 13 }, { 0.5f, 0.55f }, { 0.0f, 0.1f });
        const auto secondEdit = published();
        editor.undo();
        expectSameContent (*published(), *before);
        editor.redo();
        expectSameContent (*published(), *secondEdit);
    }
}

TEST_F (LiveGrooveEditorTest, UndoAndRedoOfTheHumanisationRestoreWhatWasPublished)
{
    for (const auto& m : modulations)
    {
        SCOPED_TRACE (describe (m));
        loadShuffle();
        setModulation (editor, m);
        const auto before = published();

        humanise();
        const auto humanised = published();
        // Undo would prove nothing if the humanisation had left the velocities as they were.
        ASSERT_NE (humanised->getStepVelocities(), before->getStepVelocities());

        editor.undo();
        expectSameContent (*published(), *before);

        editor.redo();
        expectSameContent (*published(), *humanised);
    }
}

TEST_F (LiveGrooveEditorTest, TheHumanisationIsOneUndoStepOfItsOwn)
{
    loadShuffle();
    editor.editMultipleSteps ({ 4 }, { 0.2f }, { 0.1f });
    const auto edited = published();
    calls.clear();

    humanise();
    // The whole humanisation is published once, not step by step.
    EXPECT_THAT (calls, ElementsAre ("groove"));

    editor.undo();
    expectSameContent (*published(), *edited);
    EXPECT_TRUE (editor.canUndo()) << "the edit before it is a step of its own";

    // A groove with nothing sounding is left as it is, but the action is still one step.
    auto silent = makeGroove();
    std::fill (GrooveTemplateFields::stepVelocities (*silent).begin(), GrooveTemplateFields::stepVelocities (*silent).end(), 0.0f);
    editor.loadGrooveForEditing (*silent);
    editor.humanise ([] (GrooveTemplate&) {}, 15, 45, 0.4f);
    EXPECT_TRUE (editor.canUndo());
}

TEST_F (LiveGrooveEditorTest, TheHumanisationTakesTheModulationAlongOnceAndLetsItBeTakenOut)
{
    for (const auto& m : modulations)
    {
        SCOPED_TRACE (describe (m));
        loadShuffle();
        // The expected groove is made by hand from the unmodulated snapshot, before any modulation
        // is set. The humanised groove must equal it once the modulation is back at neutral.
        auto expected = published();
        jitter (*expected);

        setModulation (editor, m);
        humanise();
        setModulation (editor, { 0.0f, 0.0f, 1.0f });

        const auto plain = published();
        EXPECT_EQ (plain->getStepTimings(), expected->getStepTimings());
        EXPECT_EQ (plain->getStepVelocities(), expected->getStepVelocities());

        // And set again, it swings, attracts and scales the humanised groove exactly once.
        setModulation (editor, m);
        const auto modulated = published();
        // Loading resets the modulation to neutral, so it has to be set again for the comparison.
        editor.loadGrooveForEditing (*expected);
        setModulation (editor, m);
        EXPECT_EQ (modulated->getStepTimings(), published()->getStepTimings());
        EXPECT_EQ (modulated->getStepVelocities(), published()->getStepVelocities());
    }
}

TEST_F (LiveGrooveEditorTest, AVelocityEditSurvivesTheNextDepthScaling)
{
    // With every velocity at 0.5 the range is flat; an edit to 0.4 opens it to 0.4..0.5, and depth
    // 1.5 then spreads the edited step to 0.375 and the others to 0.525.
    auto flat = makeGroove();
    std::fill (GrooveTemplateFields::stepVelocities (*flat).begin(), GrooveTemplateFields::stepVelocities (*flat).end(), 0.5f);

    editor.loadGrooveForEditing (*flat);
    editor.setVelocityDepth (1.5f);
    // With no spread between the velocities there is no middle to scale around, so the depth
    // multiplies directly: 0.5 times 1.5 is 0.75.
    EXPECT_FLOAT_EQ (editor.getStepVelocity (2), 0.75f);

    editor.editMultipleSteps ({ 2 }, { 0.4f }, { 0.0f });
    // The middle of 0.4 to 0.5 is 0.45, and each distance from it grows by half: 0.45 - 0.075 is
    // 0.375 and 0.45 + 0.075 is 0.525. The unedited steps drop from 0.75 because they are scaled
    // from their unmodulated 0.5.
    EXPECT_FLOAT_EQ (editor.getStepVelocity (2), 0.375f);
    EXPECT_FLOAT_EQ (editor.getStepVelocity (3), 0.525f);

    editor.loadGrooveForEditing (*flat);
    editor.setVelocityDepth (1.5f);
    editor.editStep (2, 0.4f, 0.0f);
    editor.commitEdit();
    EXPECT_FLOAT_EQ (editor.getStepVelocity (2), 0.4f) << "a committed step edit plays as edited";

    // The step commit left the edited value unscaled. This call applies the depth over the new
    // range and so reaches the same result as the list edit above.
    editor.commitTemplateChange();
    EXPECT_FLOAT_EQ (editor.getStepVelocity (2), 0.375f);
    EXPECT_FLOAT_EQ (editor.getStepVelocity (3), 0.525f);
}

// A NaN from a caller never reaches the groove: it would turn into undefined conversions where the
// groove is played or exported.
TEST_F (LiveGrooveEditorTest, ValuesThatAreNotFiniteCountAsTheDefaults)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    loadShuffle();

    editor.editStep (3, nan, nan);
    // Infinity is not clamped to the nearest limit: velocity becomes the default 0.8 and not 1.0,
    // and timing becomes 0 and not -0.5.
    editor.editStep (4, inf, -inf);
    // Each value is judged on its own. Step 5 loses only its velocity and keeps the timing 0.25,
    // while step 6 keeps the velocity 0.5 and loses only its timing.
    editor.editMultipleSteps ({ 5, 6 }, { nan, 0.5f }, { 0.25f, nan });
    editor.commitEdit();

    struct Expected { int step; float velocity; float timing; };

    for (const auto& e : { Expected { 3, 0.8f, 0.0f }, Expected { 4, 0.8f, 0.0f },
                           Expected { 5, 0.8f, 0.25f }, Expected { 6, 0.5f, 0.0f } })
    {
        EXPECT_FLOAT_EQ (editor.getStepVelocity (e.step), e.velocity) << "step " << e.step;
        EXPECT_FLOAT_EQ (editor.getStepTiming (e.step), e.timing) << "step " << e.step;
    }

    // A finite value is set first so that falling back to neutral can be told apart from ignoring
    // the call, which would leave 0.5.
    editor.setSwingAmount (0.5f);
    editor.setSwingAmount (nan);
    EXPECT_EQ (editor.getSwingAmount(), 0.0f);
    editor.setBeatMagnetism (0.5f);
    editor.setBeatMagnetism (inf);
    EXPECT_EQ (editor.getBeatMagnetism(), 0.0f);
    editor.setVelocityDepth (1.5f);
    editor.setVelocityDepth (nan);
    EXPECT_EQ (editor.getVelocityDepth(), 1.0f);

    const DiagnosticCapture quiet;
    const auto exported = MidiGrooveRenderer::render (*published(), 4, 16);
    // An export without events would let the loop below pass without checking anything.
    ASSERT_GT (exported->getNumEvents(), 0);

    for (const auto* event : *exported)
    {
        EXPECT_TRUE (std::isfinite (event->message.getTimeStamp()));

        if (event->message.isNoteOn())
        {
            EXPECT_GE (event->message.getVelocity(), 1);
        }
    }
}
