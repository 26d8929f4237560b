#include "acceptance/UserScenarioFixture.h"

using namespace EditorTest;
using namespace UserScenarioTest;

TEST_F (UserScenario, OpensAtTheRestoredScaleAndResizesOnTheTwelveBySevenLine)
{
    restoreState ("pluginScale=\"0.75\"");
    openEditor();

    EXPECT_EQ (editorWindow->getWidth(), 900);
    EXPECT_EQ (editorWindow->getHeight(), 525);
    screenshot ("scale-0.75");

    // The host's resize goes through the editor's constrainer, as a drag of the window's corner.
    struct Drag { int width, height, expectedWidth; };

    for (const auto& drag : { Drag { 2400, 1400, 1200 }, Drag { 300, 175, 600 }, Drag { 840, 490, 840 } })
    {
        auto bounds = editorWindow->getBounds().withSize (drag.width, drag.height);
        editorWindow->getConstrainer()->setBoundsForComponent (editorWindow.get(), bounds, false, false, true, true);
        pump (50);

        SCOPED_TRACE (juce::String (drag.width) + " x " + juce::String (drag.height));
        EXPECT_EQ (editorWindow->getWidth(), drag.expectedWidth);
        EXPECT_NEAR ((double) editorWindow->getWidth() / editorWindow->getHeight(), 12.0 / 7.0, 0.01);
        EXPECT_GE (editorWindow->getHeight(), 350);
        EXPECT_LE (editorWindow->getHeight(), 700);
    }

    screenshot ("scale-resized");
}

TEST_F (UserScenario, DraggingAStepUpIsOneUndoStepEachWay)
{
    openEditor();
    auto* steps = editorWindow->getGrooveUI()->getGrooveEditor();
    ASSERT_NE (steps, nullptr);
    ASSERT_TRUE (pumpUntil ([steps] { return steps->copyDisplayCache().size() >= 8; }));
    processor.getLiveGrooveEditor()->clearUndoHistory();

    const auto before = played();
    const auto bar = steps->copyDisplayCache()[5].hitArea;
    UiTest::drag (*steps, bar.getCentre(), bar.getCentre().translated (0.0f, -bar.getHeight() * 0.3f));
    pump (50);

    const auto dragged = played();
    ASSERT_FALSE (dragged == before) << "the drag changed nothing";
    EXPECT_GT (dragged.velocities[5], before.velocities[5]);
    EXPECT_EQ (dragged.velocities[4], before.velocities[4]);
    screenshot ("step-dragged");

    auto& engine = *processor.getLiveGrooveEditor();
    ASSERT_TRUE (UiTest::pressKey (*steps, letterKey ('z', ctrl)));
    EXPECT_EQ (played(), before);
    EXPECT_FALSE (engine.canUndo()) << "the drag was more than one undo step";

    ASSERT_TRUE (UiTest::pressKey (*steps, letterKey ('Z', ctrl | shift)));
    EXPECT_EQ (played(), dragged);
    EXPECT_FALSE (engine.canRedo()) << "the redo left a step behind";
    EXPECT_TRUE (engine.canUndo());
    screenshot ("step-drag-redone");
}
