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

namespace
{
    /** The framework's resizable corner of the window. */
    juce::ResizableCornerComponent* findCorner (juce::Component& window)
    {
        for (auto* child : window.getChildren())
            if (auto* corner = dynamic_cast<juce::ResizableCornerComponent*> (child))
                return corner;

        return nullptr;
    }

    std::string sizeOf (const juce::Component& window)
    {
        return (juce::String (window.getWidth()) + " x " + juce::String (window.getHeight())).toStdString();
    }

    /** Opens an editor for the processor, as a host does, reads its size and closes it again. */
    std::string openedSize (PulseWeaverAudioProcessor& owner)
    {
        std::unique_ptr<juce::AudioProcessorEditor> window (owner.createEditorIfNeeded());

        if (window == nullptr)
            return "no window";

        const auto size = sizeOf (*window);
        owner.editorBeingDeleted (window.get());
        return size;
    }
}

TEST_F (UserScenario, TheWindowReopensAtTheSizeItsCornerWasDraggedTo)
{
    // Drags the corner the way a hand does, in the window's own coordinates: the corner itself
    // moves with the mouse.
    const auto dragCornerBy = [this] (juce::Point<float> distance)
    {
        auto* corner = findCorner (*editorWindow);
        ASSERT_NE (corner, nullptr);
        ASSERT_TRUE (corner->isVisible());
        const auto grip = corner->getBoundsInParent().getCentre().toFloat();
        UiTest::drag (*editorWindow, grip, grip + distance);
        pump (30);
    };

    openEditor();
    ASSERT_EQ (sizeOf (*editorWindow), "1200 x 700");

    dragCornerBy ({ -300.0f, -175.0f });
    ASSERT_EQ (sizeOf (*editorWindow), "900 x 525");
    screenshot ("corner-dragged-to-900");

    closeEditor();
    openEditor();
    EXPECT_EQ (sizeOf (*editorWindow), "900 x 525") << "closed and opened again";

    // The host saves the project and opens it in a new instance of the plug-in.
    processor.stateReady = true;           // as a second after the host prepared the plug-in
    juce::MemoryBlock project;
    processor.getStateInformation (project);
    const auto xml = StateChunk::read (project.getData(), (int) project.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_DOUBLE_EQ (xml->getDoubleAttribute ("pluginScale"), 0.75);

    {
        PulseWeaverAudioProcessor reopened;
        reopened.setStateInformation (project.getData(), (int) project.getSize());
        EXPECT_EQ (openedSize (reopened), "900 x 525") << "restored from the project";
    }

    // Back to full size is a size to come back to as well.
    dragCornerBy ({ 300.0f, 175.0f });
    ASSERT_EQ (sizeOf (*editorWindow), "1200 x 700");
    closeEditor();
    openEditor();
    EXPECT_EQ (sizeOf (*editorWindow), "1200 x 700") << "closed and opened again at full size";
    EXPECT_EQ (processor.getSettings().pluginScale, 1.0f);
}
