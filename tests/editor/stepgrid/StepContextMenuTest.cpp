/*
 * Drives the context menu of the empty step grid in a real editor: a test prepares a groove and a
 * selection, opens the menu, picks an item by its id and checks the selection, the engine or the
 * published groove. Ids 200 to 202 are quick selections, 100 resets timing, 101 groups, 102
 * ungroups, and 1000 plus a library index applies that groove. Undo checks need a history that was
 * empty before the pick, so edits made as preparation are followed by settle().
 */
#include "StepEditorFixture.h"

#include "plugin/PulseWeaverAudioProcessor.h"
#include "ui/blocks/GroupedBlockControlPanel.h"

namespace
{
class StepContextMenu : public StepEditorFixture {};

// Includes last when the stride lands on it: (2, 62, 4) gives 2, 6, ... 62, sixteen steps. The
// stride must be positive, or the loop would not end.
std::vector<int> everyStepFrom (int first, int last, int stride)
{
    std::vector<int> steps;

    for (int s = first; s <= last; s += stride)
        steps.push_back (s);

    return steps;
}
} // namespace

TEST_F (StepContextMenu, WithNothingSelectedOffersTheQuickSelections)
{
    openMenu();
    ASSERT_TRUE (UiTest::isPopupMenuOpen());
    EXPECT_EQ (UiTest::getOpenMenuItemTexts(),
               juce::StringArray ("Select Downbeats (8)", "Select Backbeats (8)", "Select Upbeats (16)"));

    ASSERT_TRUE (choose (202));
    const auto upbeats = everyStepFrom (2, 62, 4);
    EXPECT_EQ (editor().getSelectedSteps(), std::set<int> (upbeats.begin(), upbeats.end()));
    EXPECT_EQ (editor().getFocusStep(), 2) << "the arrow keys now move step 2";

    UiTest::click (editor(), emptyGridPoint());
    openMenu();
    ASSERT_TRUE (choose (200));
    const auto downbeats = everyStepFrom (0, 56, 8);
    EXPECT_EQ (editor().getSelectedSteps(), std::set<int> (downbeats.begin(), downbeats.end()));
    // Selecting is no edit, so neither of the two picks may leave an undo step.
    EXPECT_FALSE (engine().canUndo());
}

TEST_F (StepContextMenu, QuickSelectionsKeepOnlyStepsThatExist)
{
    engine().setTimingParadigm (Swingloom::SixteenthNotes);
    // Two bars of sixteenths are 32 steps, 0 to 31. Backbeats lie 8 apart from step 4, so 28 is
    // the last one that fits and 36 must be left out.
    GrooveTemplate twoBars;
    twoBars.setNumBars (2);
    engine().loadGrooveForEditing (twoBars);
    settle();

    openMenu();
    ASSERT_TRUE (choose (201));
    EXPECT_EQ (editor().getSelectedSteps(), (std::set<int> { 4, 12, 20, 28 }));
}

TEST_F (StepContextMenu, WithNothingSelectedAndAnotherDivisionNoMenuOpens)
{
    engine().setTimingParadigm (Swingloom::EighthTriplets);
    settle();

    openMenu();
    EXPECT_FALSE (UiTest::isPopupMenuOpen());
}

TEST_F (StepContextMenu, SelectionFormCountsTheStepsAndListsTheLibrary)
{
    editor().selectSteps ({ 4, 9 });
    openMenu();

    const auto texts = UiTest::getOpenMenuItemTexts();
    ASSERT_GE (texts.size(), 5);
    EXPECT_EQ (texts[0], "2 steps selected");
    EXPECT_EQ (texts[1], "Select");
    EXPECT_EQ (texts[2], "Apply Timing from Template");
    EXPECT_EQ (texts[3], "Reset Timing to Grid");
    EXPECT_EQ (texts[4], "Group (G)");
    UiTest::dismissOpenMenus();

    editor().selectSteps ({ 9 });
    openMenu();
    EXPECT_EQ (UiTest::getOpenMenuItemTexts()[0], "1 step selected");
    UiTest::dismissOpenMenus();
}

TEST_F (StepContextMenu, ResetTimingToGridIsOneUndoStep)
{
    setStep (4, 0.6f, 0.2f);
    setStep (9, 0.9f, -0.3f);
    // Step 10 gets the same values as step 9 but stays unselected, to show that the reset leaves
    // it alone.
    setStep (10, 0.9f, -0.3f);
    settle();
    editor().selectSteps ({ 4, 9 });
    const auto before = published();

    openMenu();
    ASSERT_TRUE (choose (100));

    EXPECT_FLOAT_EQ (published().timings[4], 0.0f);
    EXPECT_FLOAT_EQ (published().timings[9], 0.0f);
    EXPECT_FLOAT_EQ (published().velocities[9], 0.9f) << "velocities stay";
    EXPECT_FLOAT_EQ (published().timings[10], -0.3f) << "only the captured steps";
    EXPECT_TRUE (undoesInOneStepTo (before));
}

TEST_F (StepContextMenu, ApplyingALibraryGrooveLaysItsFirstBarsTimingsOverTheSelection)
{
    GrooveTemplate shuffle;
    // The first bar rises from 0.01 to 0.16 and later bars hold -0.4, so a timing read from beyond
    // the first bar would stand out.
    for (int i = 0; i < shuffle.getTotalSteps(); ++i)
        shuffle.setStepTiming (i, i < 16 ? 0.01f * (float) (i + 1) : -0.4f);

    auto& library = getProcessor().getTemplateLibrary();
    library.saveTemplate ("Test Shuffle", shuffle);
    const int index = library.getTemplateNames().indexOf ("Test Shuffle");
    ASSERT_GE (index, 0);

    // Twenty steps are more than one bar, so the pattern has to wrap: step 46 (k = 16) gets 0.01
    // again. It also starts at the first selected step, not at the bar line: step 30 gets 0.01,
    // not the 0.15 of its place in the bar.
    const auto selection = everyStepFrom (30, 49, 1);
    editor().selectSteps (selection);
    const auto before = published();

    openMenu();
    ASSERT_TRUE (choose (1000 + index));

    for (int k = 0; k < 20; ++k)
        EXPECT_NEAR (published().timings[(size_t) (30 + k)], 0.01f * (float) (k % 16 + 1), 1.0e-6f) << k;

    EXPECT_FLOAT_EQ (published().timings[29], 0.0f);
    EXPECT_TRUE (undoesInOneStepTo (before)) << "twenty steps, one undo step";
}

TEST_F (StepContextMenu, BlockFormCountsTheListedStepsAndUngroups)
{
    const int id = engine().createGroupedBlock ({ 4, 5, 6, 7 });
    settle();
    // Made active so that the -1 at the end shows that ungrouping also clears the panel's active
    // block.
    editor().getBlockControlPanel().setActiveBlock (id);

    editor().selectSteps ({ 4, 5, 6, 7 });
    openMenu();
    auto texts = UiTest::getOpenMenuItemTexts();
    ASSERT_EQ (texts.size(), 4);
    EXPECT_EQ (texts[0], "Grouped block (4 steps)");
    EXPECT_EQ (texts[1], "Select");
    EXPECT_EQ (texts[2], "Reset Timing to Grid");
    EXPECT_EQ (texts[3], "Ungroup");
    UiTest::dismissOpenMenus();

    // One selected step of the block is enough for the block form. The count follows the
    // selection, but Ungroup removes the whole block.
    editor().selectSteps ({ 5 });
    openMenu();
    EXPECT_EQ (UiTest::getOpenMenuItemTexts()[0], "Grouped block (1 steps)");
    ASSERT_TRUE (choose (102));

    EXPECT_TRUE (engine().getGroupedBlocks().empty());
    EXPECT_EQ (editor().getBlockControlPanel().getActiveBlockId(), -1);
}

TEST_F (StepContextMenu, GroupAsksTheMainPanel)
{
    int groupRequests = 0;
    editor().onGroupSelection = [&groupRequests] { ++groupRequests; };

    editor().selectSteps ({ 4, 9 });
    openMenu();
    ASSERT_TRUE (choose (101));
    EXPECT_EQ (groupRequests, 1);
}

TEST_F (StepContextMenu, APickAfterTheEditorIsGoneDoesNothing)
{
    setStep (4, 0.6f, 0.2f);
    settle();
    editor().selectSteps ({ 4 });
    openMenu();
    ASSERT_TRUE (UiTest::isPopupMenuOpen());
    const auto before = published();

    // The editor goes while its menu is open. The result of choose() is not checked, as the menu
    // may have closed with the editor; what counts is that the groove and the history stay as they
    // were.
    destroyEditor();
    choose (100);
    UiTest::pumpFor (20);

    EXPECT_EQ (published(), before);
    EXPECT_FALSE (engine().canUndo());
}
