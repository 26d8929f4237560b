/*
 * Drives the step editor and the main panel with mouse, keys and menu and checks what each gesture
 * leaves in the engine's undo history. The usual pattern takes the published groove before and
 * after a gesture, then expects one undo to give the first and one redo the second. StepEditorUndo
 * works on the fixture's own editor. MainPanelUndo adds a panel on the same processor, with a step
 * editor and microtiming knobs of its own, and pumps messages because a new block reaches that
 * panel only after the gesture.
 */
#include "StepEditorFixture.h"

#include "editor/panel/GrooveUI.h"
#include "editor/stepgrid/StepGridGeometry.h"
#include "model/groove/SubdivisionPositions.h"
#include "plugin/PulseWeaverAudioProcessor.h"
#include "ui/blocks/GroupedBlockControlPanel.h"
#include "ui/blocks/GroupedBlockMicrotimingPanel.h"
#include "ui/controls/ParameterKnob.h"

// Every gesture that edits the groove is one undo step on the real processor: its undo brings
// back the published groove and both block lists (ids included), its redo the result.

namespace
{
class StepEditorUndo : public StepEditorFixture
{
protected:
    // Gives the point to click for a block, measured in the fixture's own editor. The block must
    // exist, since the lookup is dereferenced without a check, so call this before a gesture that
    // dissolves it.
    juce::Point<float> blockCentre (int id) const
    {
        return StepGridGeometry::blockBar (*engine().findGroupedBlock (id), editor().getGridArea(), 64, false).getCentre();
    }

    /** A block over steps 8..11 with three hits, in a settled editor. */
    int addShapedBlock()
    {
        // Tests take their starting groove only after this call, so creating and shaping the block
        // stay outside the one step they check.
        const int id = engine().createGroupedBlock ({ 8, 9, 10, 11 });
        engine().updateGroupedBlock (id, 3, 0.2f, 0.0f, 80.0f, 30.0f, GroupedBlock::Linear);
        settle();
        return id;
    }

    /** Passes when, after undoesInOneStepTo, a redo publishes `after` again. */
    ::testing::AssertionResult redoesTo (const PublishedGroove& after)
    {
        if (! engine().canRedo())
            return ::testing::AssertionFailure() << "nothing to redo";

        // Does a single redo, so a gesture split into several steps falls short of `after`. The
        // groove is left in the redone state, and tests go on from there.
        engine().redo();
        const auto redone = published();

        if (! (redone == after))
            return ::testing::AssertionFailure() << "redo left " << redone << "\ninstead of " << after;

        return ::testing::AssertionSuccess();
    }
};
} // namespace

TEST_F (StepEditorUndo, RightClickMuteAndUnmuteAreOneStepEach)
{
    const auto before = published();
    UiTest::rightClick (editor(), stepCentre (6));
    const auto muted = published();
    ASSERT_TRUE (muted.mutes[6]);

    EXPECT_TRUE (undoesInOneStepTo (before));
    EXPECT_TRUE (redoesTo (muted));

    // The redo has left step 6 muted, so the same click now takes the mute away, and one undo has
    // to bring it back.
    UiTest::rightClick (editor(), stepCentre (6));
    EXPECT_FALSE (published().mutes[6]);
    engine().undo();
    EXPECT_EQ (published(), muted);
}

TEST_F (StepEditorUndo, ResettingAMutedStepMutesItAgainOnUndo)
{
    // The order matters: mute, then set values, which makes the step sound again, then mute once
    // more. The step ends up muted and away from its reset velocity. Had setStep left the mute on,
    // the second right-click would have removed it and the assertion below would fail.
    UiTest::rightClick (editor(), stepCentre (5));
    setStep (5, 0.3f, 0.2f);
    UiTest::rightClick (editor(), stepCentre (5));
    settle();
    const auto before = published();
    ASSERT_TRUE (before.mutes[5]);

    UiTest::doubleClick (editor(), stepCentre (5));
    const auto reset = published();
    EXPECT_FALSE (reset.mutes[5]) << "an edited step sounds";
    EXPECT_FLOAT_EQ (reset.velocities[5], 0.8f);

    EXPECT_TRUE (undoesInOneStepTo (before));
    EXPECT_TRUE (redoesTo (reset));
}

TEST_F (StepEditorUndo, EachBlockNudgeIsOneStep)
{
    const int id = addShapedBlock();
    // Makes the block the active one, so that the nudge button moves the block. The starting
    // groove is taken after this, as selecting is not part of the nudge.
    UiTest::click (editor(), blockCentre (id));
    ASSERT_EQ (editor().getBlockControlPanel().getActiveBlockId(), id);
    const auto before = published();

    const auto plusOne = StepGridGeometry::nudgeButton (2, editor().getWidth(), editor().getHeight()).getCentre().toFloat();
    UiTest::click (editor(), plusOne);
    const auto nudged = published();
    // One nudge takes the offset from 0 to 1 / 6000, about 0.000167. The tolerance of 0.000001 is
    // far smaller, so no nudge or a double one would fail.
    EXPECT_NEAR (engine().findGroupedBlock (id)->gridOffset, 1.0f / 6000.0f, 1.0e-6f);

    EXPECT_TRUE (undoesInOneStepTo (before));
    EXPECT_FLOAT_EQ (engine().findGroupedBlock (id)->gridOffset, 0.0f);
    EXPECT_TRUE (redoesTo (nudged));
}

// Dragging a step with a block's steps selected too: the block's steps take the drag and then its
// hits again, the step beside it keeps the drag.
TEST_F (StepEditorUndo, DraggingABlockWithAStepBesideItIsOneStep)
{
    const int id = addShapedBlock();
    const auto before = published();

    // The plain click selects step 2 alone. The click with the command modifier then adds the
    // block, which brings in all four of its steps.
    UiTest::click (editor(), stepCentre (2));
    UiTest::mouseDown (editor(), blockCentre (id), mods (juce::ModifierKeys::commandModifier));
    UiTest::mouseUp (editor(), blockCentre (id), mods (juce::ModifierKeys::commandModifier));
    ASSERT_EQ (editor().getSelectedSteps(), (std::set<int> { 2, 8, 9, 10, 11 }));
    UiTest::drag (editor(), stepCentre (2), stepCentre (2) + juce::Point<float> (20.0f, -60.0f));
    const auto dragged = published();
    ASSERT_FALSE (dragged == before);
    ASSERT_TRUE (engine().findGroupedBlock (id).has_value());

    EXPECT_TRUE (undoesInOneStepTo (before));
    EXPECT_TRUE (redoesTo (dragged));
}

TEST_F (StepEditorUndo, GUngroupIsOneStepAndTheBlockComesBackUnderItsId)
{
    const int id = addShapedBlock();
    UiTest::click (editor(), blockCentre (id));
    const auto before = published();

    ASSERT_TRUE (UiTest::pressKey (editor(), juce::KeyPress ('g', {}, 'g')));
    const auto dissolved = published();
    ASSERT_TRUE (dissolved.blocks.empty());
    ASSERT_TRUE (dissolved.playingBlocks.empty());

    EXPECT_TRUE (undoesInOneStepTo (before));
    // Looks the block up by its old id and finds the three hits it was shaped with, so this is the
    // same block and not a new one over the same steps.
    EXPECT_EQ (engine().findGroupedBlock (id)->subdivisions, 3);
    EXPECT_TRUE (redoesTo (dissolved));
}

TEST_F (StepEditorUndo, MenuUngroupIsOneStepAndUndoingIt)
{
    const int id = addShapedBlock();
    editor().getBlockControlPanel().setActiveBlock (id);
    editor().selectSteps ({ 8, 9, 10, 11 });
    const auto before = published();

    openMenu();
    ASSERT_TRUE (choose (102));
    const auto dissolved = published();
    ASSERT_TRUE (dissolved.blocks.empty());

    EXPECT_TRUE (undoesInOneStepTo (before));
    EXPECT_TRUE (redoesTo (dissolved));

    // Undoing the ungroup again, the editor is told through the next refresh.
    engine().undo();
    // The refresh may only read: the groove after it must still be the one the undo brought back.
    editor().refreshFromLiveEditor();
    EXPECT_EQ (published(), before);
}

TEST_F (StepEditorUndo, MenuResetTimingInsideABlockIsOneStep)
{
    const int id = addShapedBlock();
    editor().getBlockControlPanel().setActiveBlock (id);
    editor().selectSteps ({ 8, 9, 10, 11 });
    const auto before = published();

    openMenu();
    ASSERT_TRUE (choose (100));
    const auto reset = published();

    EXPECT_TRUE (undoesInOneStepTo (before));
    EXPECT_TRUE (redoesTo (reset));
}

TEST_F (StepEditorUndo, AnUndoneBlockIsNoLongerShownAsSelected)
{
    const int id = engine().createGroupedBlock ({ 8, 9, 10, 11 });
    UiTest::click (editor(), blockCentre (id));
    ASSERT_EQ (editor().getBlockControlPanel().getActiveBlockId(), id);

    // One undo removes the block itself, which also shows that the click before it added no step.
    engine().undo();
    editor().refreshFromLiveEditor();
    EXPECT_EQ (editor().getBlockControlPanel().getActiveBlockId(), -1);
    EXPECT_TRUE (engine().getGroupedBlocks().empty());
}

//==============================================================================
// Grouping and the microtiming panel's knobs go through the main panel, which loads a new block
// into its microtiming panel when the engine's message arrives.
class MainPanelUndo : public StepEditorUndo
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, as it provides the processor the panel is built on.
        // Painting and pumping give the panel time to finish its start-up, and the history is
        // cleared last so that nothing from the set-up counts as an undo step.
        StepEditorUndo::SetUp();
        panel = std::make_unique<GrooveUI> (&getProcessor());
        panel->setSize (GrooveUI::designWidth, GrooveUI::designHeight);
        panelWindow = std::make_unique<UiTest::ScopedDesktopWindow> (*panel);
        UiTest::snapshot (stepEditor());
        UiTest::pumpFor (50);
        engine().clearUndoHistory();
    }

    void TearDown() override
    {
        // The window refers to the panel and the panel to the processor, so they go in this order
        // and before the base fixture. Resetting an empty pointer does nothing, so a test may
        // already have closed both itself.
        panelWindow.reset();
        panel.reset();
        StepEditorUndo::TearDown();
    }

    GrooveEditor& stepEditor() const                          { return *panel->getGrooveEditor(); }
    GroupedBlockMicrotimingPanel& microtiming() const         { return *panel->getMicrotimingPanel(); }

    /** G on four selected steps, with the block's message delivered and loaded. */
    int groupByKey()
    {
        // The id is returned only if the engine then has exactly one block, otherwise -1. Callers
        // therefore start without blocks and check for a positive id. EXPECT is used below because
        // ASSERT does not work in a function that returns a value.
        stepEditor().selectSteps ({ 4, 5, 6, 7 });
        EXPECT_TRUE (UiTest::pressKey (stepEditor(), juce::KeyPress ('g', {}, 'g')));
        UiTest::pumpFor (50);
        const auto blocks = engine().getGroupedBlocks();
        return blocks.size() == 1 ? blocks.front().id : -1;
    }

    std::unique_ptr<GrooveUI> panel;
    std::unique_ptr<UiTest::ScopedDesktopWindow> panelWindow;
};

TEST_F (MainPanelUndo, GGroupsAsOneStepThoughThePanelLoadsTheBlockAfterwards)
{
    const auto before = published();
    const int id = groupByKey();
    ASSERT_GT (id, 0);
    // Makes sure the late loading has really happened, since that is the part that could add a
    // second undo step.
    ASSERT_EQ (microtiming().getActiveBlockId(), id) << "the panel loaded the block and reported its values";
    const auto grouped = published();
    ASSERT_EQ (grouped.playingBlocks.size(), 1u);

    EXPECT_TRUE (undoesInOneStepTo (before));
    EXPECT_TRUE (redoesTo (grouped));
}

TEST_F (MainPanelUndo, MenuGroupIsOneStep)
{
    const auto before = published();
    stepEditor().selectSteps ({ 2, 3, 5 });
    UiTest::rightClick (stepEditor(), { (float) stepEditor().getGridArea().getX() + 200.0f,
                                        (float) stepEditor().getGridArea().getY() + 6.0f });
    UiTest::pumpFor (20);
    ASSERT_TRUE (choose (101));
    UiTest::pumpFor (50);
    const auto grouped = published();
    ASSERT_EQ (grouped.blocks.size(), 1u);

    EXPECT_TRUE (undoesInOneStepTo (before));
    EXPECT_TRUE (redoesTo (grouped));
}

TEST_F (MainPanelUndo, AMicrotimingKnobDragIsOneStep)
{
    const int id = groupByKey();
    ASSERT_GT (id, 0);
    // Drops the grouping from the history, so that the drag is the only step there is to undo.
    engine().clearUndoHistory();
    const auto before = published();

    auto* knob = UiTest::findChild<ParameterKnob> (microtiming(), "DivisionsKnob");
    ASSERT_NE (knob, nullptr);
    ASSERT_TRUE (knob->isShowing());
    const auto centre = knob->getLocalBounds().getCentre().toFloat();
    UiTest::drag (*knob, centre, centre + juce::Point<float> (0.0f, -40.0f), 8);
    UiTest::pumpFor (30);

    const auto turned = published();
    ASSERT_GT (engine().findGroupedBlock (id)->subdivisions, 1);
    EXPECT_FALSE (engine().isUndoGroupOpen()) << "the release closes the step";

    EXPECT_TRUE (undoesInOneStepTo (before));
    EXPECT_EQ (engine().findGroupedBlock (id)->subdivisions, 1);
    EXPECT_TRUE (redoesTo (turned));

    // After an undo the panel shows the block's values again, so turning another knob does not
    // send the undone hits back.
    engine().undo();
    stepEditor().refreshFromLiveEditor();
    EXPECT_EQ (microtiming().getSubdivisions(), 1);
    // A new edit would have dropped the redo step, so its being there shows that the refresh sent
    // nothing back to the engine.
    EXPECT_TRUE (engine().canRedo()) << "showing the values again is no edit";

    auto* tension = UiTest::findChild<ParameterKnob> (microtiming(), "TensionKnob");
    ASSERT_NE (tension, nullptr);
    const auto tensionCentre = tension->getLocalBounds().getCentre().toFloat();
    UiTest::drag (*tension, tensionCentre, tensionCentre + juce::Point<float> (0.0f, -30.0f), 5);
    EXPECT_EQ (engine().findGroupedBlock (id)->subdivisions, 1);
    EXPECT_GT (engine().findGroupedBlock (id)->tension, 0.0f);

    // A reset by double-click is one step as well.
    engine().clearUndoHistory();
    const auto beforeReset = published();
    UiTest::doubleClick (*knob, centre);
    UiTest::pumpFor (30);
    // The double-click sets the knob's own reset value of 8 hits, not the single hit the block
    // started with.
    EXPECT_EQ (engine().findGroupedBlock (id)->subdivisions, 8);
    EXPECT_TRUE (undoesInOneStepTo (beforeReset));
}

// Showing a block sends the panel's values back to the engine; a click only selects, so under a
// swing (where laying the hits again would change them) it edits nothing, and the preview shows
// the clicked block's own hits rather than the last block's.
TEST_F (MainPanelUndo, ClickingABlockIsNoEditAndPreviewsItsOwnHits)
{
    const int first = engine().createGroupedBlock ({ 8, 9, 10, 11 });
    engine().updateGroupedBlock (first, 3, 0.7f, 0.0f, 80.0f, 0.0f, GroupedBlock::Linear);
    const int second = engine().createGroupedBlock ({ 20, 21, 22, 23 });
    engine().updateGroupedBlock (second, 3, -0.7f, 0.3f, 80.0f, 0.0f, GroupedBlock::Linear);
    engine().setSwingAmount (0.5f);
    settle();
    engine().clearUndoHistory();
    const auto before = published();

    // Works out the bar with the panel's step editor, because blockCentre measures in the
    // fixture's own editor.
    const auto click = [this] (int id)
    {
        const auto bar = StepGridGeometry::blockBar (*engine().findGroupedBlock (id), stepEditor().getGridArea(), 64, false);
        UiTest::click (stepEditor(), bar.getCentre());
        UiTest::pumpFor (30);
    };

    // The first block is clicked last, so a preview left over from the second one would show up in
    // the image comparison below.
    click (second);
    click (first);
    ASSERT_EQ (microtiming().getActiveBlockId(), first);
    EXPECT_EQ (published(), before);
    EXPECT_FALSE (engine().canUndo()) << "a click selects; it edits nothing";

    // Taken before the hits are set by hand: if the panel already shows the block's own hits,
    // setting them again changes no pixel.
    const auto shown = UiTest::snapshot (microtiming());
    std::vector<float> ownHits;
    SubdivisionPositions::forEditing (*engine().findGroupedBlock (first), ownHits);
    microtiming().setSubdivisionPositions (ownHits);
    EXPECT_TRUE (UiTest::sameImage (shown, UiTest::snapshot (microtiming())));
}

TEST_F (MainPanelUndo, ClosingTheWindowMidDragClosesTheStep)
{
    const int id = groupByKey();
    ASSERT_GT (id, 0);

    auto* knob = UiTest::findChild<ParameterKnob> (microtiming(), "DivisionsKnob");
    ASSERT_NE (knob, nullptr);
    const auto centre = knob->getLocalBounds().getCentre().toFloat();
    // The final false leaves the mouse button down, so the undo group is still open when the
    // window goes away.
    UiTest::drag (*knob, centre, centre + juce::Point<float> (0.0f, -30.0f), 5, {}, false);
    ASSERT_TRUE (engine().isUndoGroupOpen());

    panelWindow.reset();
    panel.reset();
    EXPECT_FALSE (engine().isUndoGroupOpen());
    const int turned = engine().findGroupedBlock (id)->subdivisions;
    ASSERT_GT (turned, 1);

    // The next edit is a step of its own, not part of the drag's.
    const auto before = published();
    // If the drag's group were still open, this edit would join it and the undo below would take
    // back the knob's turn as well.
    setStep (30, 0.1f, 0.0f);
    engine().undo();
    EXPECT_EQ (published(), before);
    EXPECT_EQ (engine().findGroupedBlock (id)->subdivisions, turned);
}

TEST_F (StepEditorUndo, ARestoredStateLeavesNothingToUndoButItsBlocksUndoAsUsual)
{
    addShapedBlock();
    // Step 3 is muted when the state is saved and unmuted again before it is loaded, so the mute
    // found afterwards can only come from the state.
    UiTest::rightClick (editor(), stepCentre (3));
    getProcessor().stateReady = true;      // as a second after the host prepared the plug-in
    juce::MemoryBlock state;
    getProcessor().getStateInformation (state);

    UiTest::rightClick (editor(), stepCentre (3));
    getProcessor().setStateInformation (state.getData(), (int) state.getSize());
    UiTest::pumpFor (20);
    UiTest::snapshot (editor());
    EXPECT_FALSE (engine().canUndo()) << "the restore rebuilt blocks and mutes without undo steps";
    EXPECT_TRUE (published().mutes[3]);
    ASSERT_EQ (engine().getGroupedBlocks().size(), 1u);

    const auto restored = published();
    // The id is read from the engine again and not carried over from before, because the restore
    // has rebuilt the blocks.
    const int id = engine().getGroupedBlocks().front().id;
    UiTest::click (editor(), blockCentre (id));
    ASSERT_TRUE (UiTest::pressKey (editor(), juce::KeyPress ('g', {}, 'g')));
    EXPECT_TRUE (engine().getGroupedBlocks().empty());
    EXPECT_TRUE (undoesInOneStepTo (restored));
}
