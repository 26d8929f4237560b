/*
 * Sends mouse and key input to GrooveEditor and checks what it does to the selection, the groove
 * and the undo history. An editing test typically prepares steps, calls settle(), keeps
 * published() as the state before, makes the gesture and then expects one undo to lead back to
 * that state. Selecting must leave no undo entry. Mouse positions are derived from the step and
 * block geometry, and hits are found through the display cache, so a gesture aimed at a fresh
 * engine change needs settle() first. The last tests cover the hover read-out and the editor
 * inside the main panel.
 */
#include "StepEditorFixture.h"

#include "DiagnosticCapture.h"
#include "editor/panel/GrooveUI.h"
#include "editor/stepgrid/StepGridGeometry.h"
#include "plugin/PulseWeaverAudioProcessor.h"
#include "ui/controls/DragTooltipComponent.h"
#include "ui/blocks/GroupedBlockControlPanel.h"
#include "ui/blocks/GroupedBlockMicrotimingPanel.h"

#include <cmath>
#include <limits>

namespace
{
constexpr int shift = juce::ModifierKeys::shiftModifier;
constexpr int command = juce::ModifierKeys::commandModifier;
constexpr int alt = juce::ModifierKeys::altModifier;

// Both ends are included; a last step below the first gives an empty set.
std::set<int> range (int first, int last)
{
    std::set<int> steps;

    for (int s = first; s <= last; ++s)
        steps.insert (s);

    return steps;
}
} // namespace

//==============================================================================
class StepSelection : public StepEditorFixture {};

// The clicks build on one another: each expected set follows from the selection that the click
// before it left.
TEST_F (StepSelection, ClickSelectsCommandTogglesShiftExtendsFromTheSmallestStep)
{
    UiTest::click (editor(), stepCentre (4));
    EXPECT_EQ (editor().getSelectedSteps(), std::set<int> { 4 });

    UiTest::click (editor(), stepCentre (9), mods (command));
    EXPECT_EQ (editor().getSelectedSteps(), (std::set<int> { 4, 9 }));

    // The range starts at 4, the smallest selected step, and not at 9, the one clicked last; from
    // 9 it would leave 5 to 8 out.
    UiTest::click (editor(), stepCentre (12), mods (shift));
    EXPECT_EQ (editor().getSelectedSteps(), range (4, 12));

    // Taking 9 out leaves a gap in 4 to 12. The shift-click on 2 then adds just 2 to 4, up to the
    // smallest selected step, so the gap has to survive.
    UiTest::click (editor(), stepCentre (9), mods (command));
    UiTest::click (editor(), stepCentre (2), mods (shift));
    auto expected = range (2, 12);
    expected.erase (9);
    EXPECT_EQ (editor().getSelectedSteps(), expected) << "2..4 added to the rest; the anchor becomes 2";

    UiTest::click (editor(), stepCentre (6));
    EXPECT_EQ (editor().getSelectedSteps(), expected) << "a plain click on a selected step keeps the selection";

    UiTest::click (editor(), stepCentre (20));
    EXPECT_EQ (editor().getSelectedSteps(), std::set<int> { 20 });
    EXPECT_FALSE (engine().canUndo()) << "selecting edits nothing";
}

TEST_F (StepSelection, APressBeyondTheActiveStepsStartsALassoInstead)
{
    getProcessor().setActiveSteps (32);
    settle();

    // Gives the press on step 40 a selection to clear; without it the empty result would prove
    // nothing.
    UiTest::click (editor(), stepCentre (4));
    UiTest::click (editor(), stepCentre (40));
    EXPECT_TRUE (editor().getSelectedSteps().empty()) << "an inactive step is empty grid: the press clears";
}

TEST_F (StepSelection, LassoSelectsTheStepsItsRectangleCrosses)
{
    // The press must fall on empty grid, because on a bar it would select or drag that step. The x
    // of step 3 makes the rectangle run from the middle of step 3 to the middle of step 6, and the
    // two steps it covers partly count as crossed.
    const auto from = emptyGridPoint().withX (stepCentre (3).x);
    const auto to = juce::Point<float> (stepCentre (6).x, stepCentre (6).y);

    UiTest::drag (editor(), from, to, 8);

    EXPECT_FALSE (editor().isLassoInProgress());
    EXPECT_EQ (editor().getSelectedSteps(), range (3, 6));
    // The lasso keeps a selection object of its own, which must agree with the editor's set: steps
    // 3, 4, 5 and 6.
    EXPECT_EQ (editor().getLassoSelection().getNumSelected(), 4);
    EXPECT_FALSE (engine().canUndo());
}

TEST_F (StepSelection, SelectStepsKeepsTheStepsThatExistAndFocusesTheFirst)
{
    // 70 and -1 lie outside the 64 steps. The order of the list matters for the focus: 12 comes
    // before 3 here, although 3 is the smaller step.
    editor().selectSteps ({ 70, 12, 3, -1, 40 });
    EXPECT_EQ (editor().getSelectedSteps(), (std::set<int> { 3, 12, 40 }));
    EXPECT_EQ (editor().getFocusStep(), 12) << "the first listed step that exists";
}

//==============================================================================
namespace
{
// One drag and the change it must make. The changes are added to each selected step's own values,
// so they are differences and not final values.
struct DragCase
{
    const char* name;
    int modifiers;
    juce::Point<float> movement;
    float velocityChange;
    float timingChange;
};

const DragCase dragCases[] {
    { "up100_normal", 0, { 0.0f, -100.0f }, 0.2f, 0.0f },
    { "up100_fine", alt, { 0.0f, -100.0f }, 0.02f, 0.0f },
    { "up100_finer", alt | shift, { 0.0f, -100.0f }, 0.002f, 0.0f },
    { "right100_normal", 0, { 100.0f, 0.0f }, 0.0f, 0.1f },
    { "downLeft_normal", 0, { -50.0f, 40.0f }, -0.08f, -0.05f },
};

class StepDrag : public StepEditorFixture,
                 public testing::WithParamInterface<DragCase> {};
} // namespace

TEST_P (StepDrag, MovesVelocityAndTimingOfEverySelectedStepAsOneUndoStep)
{
    const auto& c = GetParam();
    // Different starting values show that the drag moves both steps by the same amount instead of
    // setting them to one value.
    setStep (10, 0.5f, 0.0f);
    setStep (11, 0.6f, 0.1f);
    settle();

    UiTest::click (editor(), stepCentre (10));
    UiTest::click (editor(), stepCentre (11), mods (command));
    const auto before = published();

    const auto start = stepCentre (10);
    // The press lands on a step that is already selected, which keeps step 11 in the selection and
    // so in the drag.
    UiTest::drag (editor(), start, start + c.movement, 10, mods (c.modifiers));

    const auto after = published();
    EXPECT_NEAR (after.velocities[10], 0.5f + c.velocityChange, 1.0e-4f);
    EXPECT_NEAR (after.timings[10], 0.0f + c.timingChange, 1.0e-4f);
    EXPECT_NEAR (after.velocities[11], 0.6f + c.velocityChange, 1.0e-4f);
    EXPECT_NEAR (after.timings[11], 0.1f + c.timingChange, 1.0e-4f);
    EXPECT_EQ (after.velocities[12], before.velocities[12]) << "unselected steps stay";
    EXPECT_FALSE (editor().isDragInProgress());

    EXPECT_TRUE (undoesInOneStepTo (before));
}

INSTANTIATE_TEST_SUITE_P (Sensitivities, StepDrag, testing::ValuesIn (dragCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (StepSelection, JitterOfOnePixelOrAPlainPressEditsNothing)
{
    const auto before = published();
    const auto start = stepCentre (8);

    // At the normal rates this pixel would add 0.001 to the timing and 0.002 to the velocity, so
    // an equal groove means that the movement was held back and not that it was too small to see.
    UiTest::drag (editor(), start, start + juce::Point<float> (1.0f, -1.0f), 1);
    UiTest::click (editor(), stepCentre (9));

    EXPECT_EQ (published(), before);
    EXPECT_FALSE (engine().canUndo());
}

TEST_F (StepSelection, DraggingClampsVelocityAndTiming)
{
    setStep (3, 0.9f, 0.45f);
    settle();
    const auto start = stepCentre (3);

    // Unclamped, the velocity would reach 0.9 + 150 * 0.002 = 1.2 and the timing 0.45 + 300 *
    // 0.001 = 0.75; they stop at 1.0 and 0.5.
    UiTest::drag (editor(), start, start + juce::Point<float> (300.0f, -150.0f), 10);

    EXPECT_FLOAT_EQ (published().velocities[3], 1.0f);
    EXPECT_FLOAT_EQ (published().timings[3], 0.5f);
}

//==============================================================================
class StepEdits : public StepEditorFixture {};

TEST_F (StepEdits, RightClickMutesAStepUnlessTheGridIsLocked)
{
    UiTest::rightClick (editor(), stepCentre (6));
    EXPECT_TRUE (published().mutes[6]);

    UiTest::rightClick (editor(), stepCentre (6));
    EXPECT_FALSE (published().mutes[6]);

    UiTest::click (editor(), editor().getLockToggleBounds().getCentre());
    ASSERT_TRUE (editor().isGridLocked());

    // Taken with the lock on and step 6 unmuted again. The three gestures that follow would mute,
    // reset and drag on an unlocked grid.
    const auto before = published();
    UiTest::rightClick (editor(), stepCentre (6));
    UiTest::doubleClick (editor(), stepCentre (7));
    UiTest::drag (editor(), stepCentre (8), stepCentre (8) + juce::Point<float> (0.0f, -80.0f));
    EXPECT_EQ (published(), before) << "a locked grid takes no edit";
    EXPECT_FALSE (UiTest::isPopupMenuOpen());

    // The toggle itself has to answer while the grid is locked, or the lock could not be released.
    UiTest::click (editor(), editor().getLockToggleBounds().getCentre());
    EXPECT_FALSE (editor().isGridLocked());
}

TEST_F (StepEdits, DoubleClickResetsAStepAndSaysSo)
{
    // Both values differ from the defaults, 0.8 and 0, so the reset has to change both.
    setStep (5, 0.3f, -0.2f);
    settle();
    const auto before = published();

    // Must exist before the double click, as it collects the line logged during it.
    DiagnosticCapture diagnostics;
    UiTest::doubleClick (editor(), stepCentre (5));

    EXPECT_FLOAT_EQ (published().velocities[5], 0.8f);
    EXPECT_FLOAT_EQ (published().timings[5], 0.0f);
    EXPECT_TRUE (diagnostics.lines().contains ("GrooveEditor: Reset step 5 to default")) << diagnostics.text();
    // The single presses within the double click must not add undo entries of their own, or one
    // undo would not be enough.
    EXPECT_TRUE (undoesInOneStepTo (before));
}

TEST_F (StepEdits, ArrowKeysNudgeTheFocusStepAndARunIsOneUndoStep)
{
    const auto before = published();
    EXPECT_TRUE (UiTest::pressKey (editor(), juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_EQ (published(), before) << "no focus step yet: nothing moves";

    // Also makes 9 the focus step, which is the step the arrow keys move.
    editor().selectSteps ({ 9 });

    // No key release is reported between these presses, so they form one run together with the
    // shifted press that follows.
    for (int i = 0; i < 3; ++i)
        UiTest::pressKey (editor(), juce::KeyPress (juce::KeyPress::rightKey));

    UiTest::pressKey (editor(), juce::KeyPress (juce::KeyPress::leftKey, juce::ModifierKeys::shiftModifier, 0));
    // Reports that no key is down any more, which ends the run. Without it the next press would
    // join the same undo step.
    editor().keyStateChanged (false);

    // An arrow moves the step by 0.02 and with shift by a fifth of that: 0.06 - 0.004 = 0.056.
    EXPECT_NEAR (published().timings[9], 3 * 0.02f - 0.004f, 1.0e-5f);
    EXPECT_TRUE (undoesInOneStepTo (before));

    // The undo check has put the timing back to 0. Two runs of one press each lead to -0.04, and
    // undoing the second must leave the first in place, at -0.02.
    UiTest::pressKey (editor(), juce::KeyPress (juce::KeyPress::leftKey));
    editor().keyStateChanged (false);
    UiTest::pressKey (editor(), juce::KeyPress (juce::KeyPress::leftKey));
    editor().keyStateChanged (false);
    EXPECT_NEAR (published().timings[9], -0.04f, 1.0e-5f);
    engine().undo();
    EXPECT_NEAR (published().timings[9], -0.02f, 1.0e-5f) << "separate runs are separate undo steps";
}

TEST_F (StepEdits, NudgeButtonsShiftSelectedStepsBySamplesAtTheHostTempo)
{
    setStep (4, 0.7f, 0.1f);
    settle();
    UiTest::click (editor(), stepCentre (4));
    UiTest::click (editor(), stepCentre (5), mods (command));
    const auto before = published();

    // The button is chosen by its index: 3 shifts by +10 samples, and in the tests below 1 shifts
    // by -1 and 0 by -10.
    const auto plusTen = StepGridGeometry::nudgeButton (3, editor().getWidth(), editor().getHeight()).getCentre().toFloat();
    // Timing is a fraction of a sixteenth, so the shift is divided by the sixteenth's length,
    // 48000 * 0.5 / 4 = 6000 samples: 10 / 6000 is about 0.00167, added to whatever offset the
    // step already had.
    UiTest::click (editor(), plusTen);

    // 48 kHz at 120 beats per minute: a sixteenth is 6000 samples.
    EXPECT_NEAR (published().timings[4], 0.1f + 10.0f / 6000.0f, 1.0e-6f);
    EXPECT_NEAR (published().timings[5], 10.0f / 6000.0f, 1.0e-6f);
    EXPECT_FLOAT_EQ (published().velocities[4], 0.7f);
    EXPECT_TRUE (undoesInOneStepTo (before));
}

TEST_F (StepEdits, ATempoThatIsNoPositiveNumberNudgesAsAt120)
{
    // NaN is listed beside zero and a negative tempo because a check such as tempo <= 0 is false
    // for it and would let it through.
    for (const double tempo : { 0.0, -10.0, std::numeric_limits<double>::quiet_NaN() })
    {
        getProcessor().bpm = tempo;
        // Puts the timing back to 0 in each round, so that the shifts of the earlier tempos do not
        // add up.
        setStep (2, 0.8f, 0.0f);
        settle();
        editor().selectSteps ({ 2 });

        const auto minusOne = StepGridGeometry::nudgeButton (1, editor().getWidth(), editor().getHeight()).getCentre().toFloat();
        UiTest::click (editor(), minusOne);

        EXPECT_NEAR (published().timings[2], -1.0f / 6000.0f, 1.0e-7f) << tempo;
    }
}

TEST_F (StepEdits, NudgeButtonsMoveTheShownBlockInsteadOfTheSteps)
{
    const int id = engine().createGroupedBlock ({ 8, 9, 10, 11 });
    ASSERT_GT (id, 0);
    settle();

    const auto barCentre = StepGridGeometry::blockBar (*engine().findGroupedBlock (id), editor().getGridArea(),
                                                       64, false).getCentre();
    // The press shows the block and selects its steps too, so the nudge that follows could apply
    // to either; the shown block has to win.
    UiTest::click (editor(), barCentre);
    ASSERT_EQ (editor().getBlockControlPanel().getActiveBlockId(), id);
    EXPECT_EQ (editor().getSelectedSteps(), range (8, 11));

    const auto minusTen = StepGridGeometry::nudgeButton (0, editor().getWidth(), editor().getHeight()).getCentre().toFloat();
    // The two presses add up in the block's own offset: 2 * -10 / 6000 is about -0.00333.
    UiTest::click (editor(), minusTen);
    UiTest::click (editor(), minusTen);

    EXPECT_NEAR (engine().findGroupedBlock (id)->gridOffset, -20.0f / 6000.0f, 1.0e-6f);
}

//==============================================================================
class BlockGestures : public StepEditorFixture
{
protected:
    // The id must belong to an existing block, since the block found is dereferenced unchecked.
    // The 64 is the groove's step count, so the point is right just for a grid of 64 steps.
    juce::Point<float> blockCentre (int id) const
    {
        return StepGridGeometry::blockBar (*engine().findGroupedBlock (id), editor().getGridArea(), 64, false).getCentre();
    }
};

TEST_F (BlockGestures, PressSelectsTheBlocksStepsAndCommandPressRemovesThem)
{
    const int id = engine().createGroupedBlock ({ 4, 5, 6, 7 });
    settle();

    EXPECT_EQ (editor().getStepAtPosition (stepCentre (5).toInt()), -1) << "a grouped step is no step hit";

    // Leaves step 2 selected, so that the plain press on the block is seen to replace the
    // selection and not to add to it.
    UiTest::click (editor(), stepCentre (2));
    UiTest::click (editor(), blockCentre (id));
    EXPECT_EQ (editor().getSelectedSteps(), range (4, 7));
    EXPECT_EQ (editor().getBlockControlPanel().getActiveBlockId(), id);

    // With command, one selected step of the block is enough for all of them to be removed: 5 goes
    // and 20, outside the block, stays. The second press finds none of the block's steps selected
    // and adds all four.
    editor().selectSteps ({ 5, 20 });
    UiTest::click (editor(), blockCentre (id), mods (command));
    EXPECT_EQ (editor().getSelectedSteps(), std::set<int> { 20 }) << "partly selected: all its steps go";

    UiTest::click (editor(), blockCentre (id), mods (command));
    EXPECT_EQ (editor().getSelectedSteps(), (std::set<int> { 4, 5, 6, 7, 20 }));

    UiTest::click (editor(), emptyGridPoint());
    EXPECT_EQ (editor().getBlockControlPanel().getActiveBlockId(), -1) << "a press on empty grid clears the block";
    EXPECT_FALSE (engine().canUndo());
}

TEST_F (BlockGestures, GUngroupsTheShownBlockEvenWithStepsSelected)
{
    const int id = engine().createGroupedBlock ({ 4, 5, 6, 7 });
    settle();
    UiTest::click (editor(), blockCentre (id));
    // Five selected steps would be enough for a group request, so the count of 0 below shows that
    // a shown block is dealt with first.
    editor().selectSteps ({ 4, 5, 6, 7, 12 });

    int groupRequests = 0;
    editor().onGroupSelection = [&groupRequests] { ++groupRequests; };

    EXPECT_TRUE (UiTest::pressKey (editor(), juce::KeyPress ('g', {}, 'g')));
    EXPECT_TRUE (engine().getGroupedBlocks().empty());
    EXPECT_EQ (editor().getBlockControlPanel().getActiveBlockId(), -1);
    EXPECT_EQ (groupRequests, 0);
    EXPECT_FLOAT_EQ (published().velocities[5], 0.787f) << "the engine dissolves the block's steps";
}

TEST_F (BlockGestures, GAsksTheMainPanelToGroupTwoOrMoreSelectedSteps)
{
    int groupRequests = 0;
    editor().onGroupSelection = [&groupRequests] { ++groupRequests; };

    editor().selectSteps ({ 3 });
    // Returning false tells JUCE that the key was not used, so it can be offered to other
    // components.
    EXPECT_FALSE (UiTest::pressKey (editor(), juce::KeyPress ('g', {}, 'g'))) << "one step is not handled";
    EXPECT_EQ (groupRequests, 0);

    editor().selectSteps ({ 3, 4, 5 });
    // The capital letter has to work as well as the small one. Calling keyPressed() directly gives
    // the editor's own answer.
    EXPECT_TRUE (editor().keyPressed (juce::KeyPress ('G', {}, 'G')));
    EXPECT_EQ (groupRequests, 1);
}

// A block's steps carry its hits, laid again after any drag of them: dragging a block is no edit,
// straight or swung (where laying the hits again would have moved them off the swung grid).
TEST_F (BlockGestures, DraggingABlockLeavesTheGrooveTheHistoryAndTheBlock)
{
    const int id = engine().createGroupedBlock ({ 16, 17, 18, 19 });
    engine().updateGroupedBlock (id, 3, 0.2f, 0.0f);

    for (const float swing : { 0.0f, 0.5f })
    {
        SCOPED_TRACE (swing);
        engine().setSwingAmount (swing);
        settle();
        // Setting the swing is not part of what is tested; with the history emptied after it,
        // canUndo() below speaks for the drag alone.
        engine().clearUndoHistory();
        const auto before = published();

        const auto start = blockCentre (id);
        // On an ungrouped step this movement would add 0.03 to the timing and 0.1 to the velocity,
        // well beyond jitter.
        UiTest::drag (editor(), start, start + juce::Point<float> (30.0f, -50.0f));
        settle();

        EXPECT_FALSE (editor().isDragInProgress());
        EXPECT_EQ (editor().getSelectedSteps(), (std::set<int> { 16, 17, 18, 19 }));
        EXPECT_EQ (published(), before);
        EXPECT_FALSE (engine().canUndo());
        EXPECT_EQ (engine().getGroupedBlocks().size(), 1u);
    }
}

//==============================================================================
class StaleDisplayCache : public StepEditorFixture {};

// The cache is rebuilt at the next paint; between a division switch and that paint it still
// holds the old grid's steps, whose indices must not reach the new, smaller groove.
TEST_F (StaleDisplayCache, StepsOfTheOldGridAreIgnored)
{
    // The position must be taken before the switch, while step 40 still belongs to the grid. No
    // settle() may follow the switch, because it could bring the cache up to date; the assertion
    // on 64 records guards that state.
    const auto oldStep = stepCentre (40);
    engine().setTimingParadigm (Swingloom::QuarterNotes);
    engine().clearUndoHistory();
    ASSERT_EQ (editor().copyDisplayCache().size(), 64u);
    const auto before = published();
    ASSERT_EQ (before.velocities.size(), 16u);

    // The cache still has a bar at this point, but its index 40 is past the 16 steps of the new
    // groove, so the hit has to be turned down.
    EXPECT_EQ (editor().getStepAtPosition (oldStep.toInt()), -1);

    UiTest::doubleClick (editor(), oldStep);
    UiTest::drag (editor(), oldStep, oldStep + juce::Point<float> (0.0f, -60.0f));
    UiTest::rightClick (editor(), oldStep);

    EXPECT_EQ (published(), before);
    EXPECT_FALSE (engine().canUndo());
    UiTest::dismissOpenMenus();
    // The selection need not be empty here; what counts is that it holds no index from 16 upwards.
    EXPECT_TRUE (std::none_of (editor().getSelectedSteps().begin(), editor().getSelectedSteps().end(),
                               [] (int s) { return s >= 16; }));
}

//==============================================================================
namespace
{
class StepTooltip : public StepEditorFixture
{
protected:
    // Finds the box by its type among the editor's children, the first one if there are several,
    // and returns null if there is none, so tests check the pointer before relying on it.
    DragTooltipComponent* tooltip() const
    {
        for (auto* child : editor().getChildren())
            if (auto* box = dynamic_cast<DragTooltipComponent*> (child))
                return box;

        return nullptr;
    }
};
} // namespace

TEST_F (StepTooltip, HoverShowsTheStepAndLeavingHidesIt)
{
    setStep (20, 0.8f, -0.1f);
    settle();
    ASSERT_NE (tooltip(), nullptr);
    EXPECT_TRUE (tooltip()->getLines().isEmpty()) << "nothing to read out before the first hover";

    UiTest::mouseMove (editor(), stepCentre (20));
    ASSERT_TRUE (tooltip()->isVisible());
    EXPECT_EQ (tooltip()->getBounds(), juce::Rectangle<int> (10, 33, 250, 60));
    // Read as bar and step, both counted from 1: step 20 is 16 + 4, the fifth step of the second
    // bar.
    EXPECT_TRUE (tooltip()->getLines().contains ("Step 2.5"));
    // At 120 bpm a sixteenth lasts 125 ms or 6000 samples, so an offset of -0.1 reads as 12.5 ms
    // and 600 samples early.
    EXPECT_TRUE (tooltip()->getLines().contains ("Timing: 12.50ms early (-600 samples)")) << tooltip()->getLines().joinIntoString ("|");

    UiTest::mouseMove (editor(), emptyGridPoint());
    EXPECT_FALSE (tooltip()->isVisible());
}

// The read-out converts the offset to time through the host's tempo; a host that reports none
// (or nonsense) must not turn every offset into "on grid".
TEST_F (StepTooltip, ATempoThatIsNoPositiveNumberReadsAs120)
{
    setStep (9, 0.8f, 0.1f);
    settle();

    for (const double tempo : { 0.0, -90.0, std::numeric_limits<double>::quiet_NaN() })
    {
        getProcessor().bpm = tempo;
        // Leaving the step first makes the next move a new hover, so the lines are built with the
        // tempo just set and not left over from the round before.
        UiTest::mouseMove (editor(), emptyGridPoint());
        UiTest::mouseMove (editor(), stepCentre (9));

        ASSERT_NE (tooltip(), nullptr);
        EXPECT_TRUE (tooltip()->getLines().contains ("Timing: 12.50ms late (+600 samples)"))
            << tempo << ": " << tooltip()->getLines().joinIntoString ("|");
    }
}

TEST_F (StepTooltip, AGroupedBlockShowsItsSpan)
{
    engine().createGroupedBlock ({ 4, 5, 6, 7 });
    settle();

    // Any step of the block stands for the whole of it. Steps count from 0 in the code and from 1
    // in the text, so 4 to 7 read as 5-8.
    editor().showStepInfoTooltip (5);
    ASSERT_TRUE (tooltip()->isVisible());
    EXPECT_TRUE (tooltip()->getLines().contains ("Grouped Block"));
    EXPECT_TRUE (tooltip()->getLines().contains ("Steps 5-8 (4 steps)")) << tooltip()->getLines().joinIntoString ("|");
}

//==============================================================================
// Inside the main panel the step editor also shows and clears the selected block in the panel's
// microtiming panel.
class StepEditorInMainPanel : public UiTest::ProcessorFixture {};

TEST_F (StepEditorInMainPanel, BlockSelectionReachesTheMicrotimingPanel)
{
    // Declared before the window, so it is destroyed after it; the references taken from the panel
    // below are valid for as long as it lives.
    GrooveUI panel (&getProcessor());
    panel.setSize (GrooveUI::designWidth, GrooveUI::designHeight);
    const UiTest::ScopedDesktopWindow window (panel);

    auto& editor = *panel.getGrooveEditor();
    auto& microtiming = *panel.getMicrotimingPanel();
    auto& engine = *getProcessor().getLiveGrooveEditor();
    const int id = engine.createGroupedBlock ({ 8, 9, 10, 11 });
    // Painting rebuilds the display cache, so that the new block can be hit by the click below.
    UiTest::snapshot (editor);
    UiTest::pumpFor (50);
    // Both panels are emptied first, so that an id found in them later can come from the click and
    // not from creating the block.
    microtiming.clearActiveBlock();
    editor.getBlockControlPanel().clearActiveBlock();

    const auto bar = StepGridGeometry::blockBar (*engine.findGroupedBlock (id), editor.getGridArea(),
                                                 editor.getTotalSteps(), false);
    UiTest::click (editor, bar.getCentre());
    EXPECT_EQ (microtiming.getActiveBlockId(), id);
    EXPECT_EQ (editor.getBlockControlPanel().getActiveBlockId(), id);

    const auto grid = editor.getGridArea();
    // 6 px below the top edge of the grid the press meets no bar, and it has to clear the block
    // from both the editor and the main panel.
    UiTest::click (editor, { (float) grid.getX() + 200.0f, (float) grid.getY() + 6.0f });
    EXPECT_EQ (microtiming.getActiveBlockId(), -1) << "a press on empty grid clears it";

    // The press on empty grid left no block shown, and G ungroups the shown one, so the block has
    // to be picked again.
    UiTest::click (editor, bar.getCentre());
    ASSERT_EQ (microtiming.getActiveBlockId(), id);
    EXPECT_TRUE (UiTest::pressKey (editor, juce::KeyPress ('g', {}, 'g')));
    EXPECT_EQ (microtiming.getActiveBlockId(), -1) << "ungrouping clears both panels";
    EXPECT_TRUE (engine.getGroupedBlocks().empty());
}
