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

    std::string sizeText (int width, int height)
    {
        return std::to_string (width) + " x " + std::to_string (height);
    }

    std::string sizeOf (const juce::Component& window)
    {
        return sizeText (window.getWidth(), window.getHeight());
    }

    double storedScaleIn (const juce::MemoryBlock& project)
    {
        const auto xml = StateChunk::read (project.getData(), (int) project.getSize());
        return xml != nullptr ? xml->getDoubleAttribute ("pluginScale") : 0.0;
    }

    /** Opens an editor for the processor, as a host does, on the screen, reads its size and
        closes it again. */
    std::string openedSize (PulseWeaverAudioProcessor& owner)
    {
        std::unique_ptr<juce::AudioProcessorEditor> window (owner.createEditorIfNeeded());

        if (window == nullptr)
            return "no window";

        std::string size;

        {
            const UiTest::ScopedDesktopWindow desktop (*window);
            EditorTest::pump (30);
            size = sizeOf (*window);
        }

        owner.editorBeingDeleted (window.get());
        return size;
    }

    /** The state the host saves in its project, as it hands it to the plug-in. */
    juce::MemoryBlock projectOf (PulseWeaverAudioProcessor& owner)
    {
        juce::MemoryBlock project;
        owner.getStateInformation (project);
        return project;
    }

    struct CornerDrag
    {
        int dragWidth, dragHeight;      // where the hand lets go of the corner
        int width, height;              // where the window lands, on the 12:7 line
    };

    void PrintTo (const CornerDrag& c, std::ostream* os)
    {
        *os << "let go at " << sizeText (c.dragWidth, c.dragHeight) << ", lands at " << sizeText (c.width, c.height);
    }

    class DraggedCorner : public UserScenario, public testing::WithParamInterface<CornerDrag> {};
}

TEST_P (DraggedCorner, TheWindowReopensAtTheSizeItsCornerWasDraggedTo)
{
    const auto& c = GetParam();
    const auto expected = sizeText (c.width, c.height);
    restoreState ("pluginScale=\"0.75\"");
    openEditor();
    ASSERT_EQ (sizeOf (*editorWindow), "900 x 525");

    // Drags the corner the way a hand does, in the window's own coordinates: the corner itself
    // moves with the mouse.
    auto* corner = findCorner (*editorWindow);
    ASSERT_NE (corner, nullptr);
    ASSERT_TRUE (corner->isVisible());
    const auto grip = corner->getBoundsInParent().getCentre().toFloat();
    UiTest::drag (*editorWindow, grip, grip + juce::Point<int> (c.dragWidth - 900, c.dragHeight - 525).toFloat());
    pump (30);
    ASSERT_EQ (sizeOf (*editorWindow), expected) << "let go at " << c.dragWidth << " x " << c.dragHeight;

    closeEditor();
    openEditor();
    EXPECT_EQ (sizeOf (*editorWindow), expected) << "closed and opened again";
    closeEditor();
    openEditor();
    EXPECT_EQ (sizeOf (*editorWindow), expected) << "closed and opened a second time";
    closeEditor();

    // The host saves the project and opens it in a new instance of the plug-in, twice over: the
    // size is where reopening rests, not one pixel less each time.
    const auto project = projectOf (processor);
    EXPECT_NEAR (storedScaleIn (project) * 1200.0, c.width, 0.01) << "a scale, as older projects hold it";

    PulseWeaverAudioProcessor reopened;
    reopened.setStateInformation (project.getData(), (int) project.getSize());
    EXPECT_EQ (openedSize (reopened), expected) << "restored from the project";
    EXPECT_EQ (openedSize (reopened), expected) << "restored, closed and opened again";

    const auto resaved = projectOf (reopened);
    PulseWeaverAudioProcessor reopenedAgain;
    reopenedAgain.setStateInformation (resaved.getData(), (int) resaved.getSize());
    EXPECT_EQ (openedSize (reopenedAgain), expected) << "restored from the project saved again";
    EXPECT_EQ (storedScaleIn (resaved), storedScaleIn (project)) << "saving again changed the scale";

    // Back in the first instance, the window opens at the size once more.
    openEditor();
    EXPECT_EQ (sizeOf (*editorWindow), expected) << "opened after the project was saved";
    screenshot ("corner-dragged-to-" + juce::String (c.dragWidth) + "x" + juce::String (c.dragHeight));
}

INSTANTIATE_TEST_SUITE_P (UserScenario, DraggedCorner, testing::Values (
    CornerDrag { 910, 531, 910, 531 },
    CornerDrag { 1037, 605, 1037, 605 },
    CornerDrag { 600, 350, 600, 350 },
    CornerDrag { 1200, 700, 1200, 700 },
    CornerDrag { 777, 453, 777, 453 },
    CornerDrag { 1001, 584, 1001, 584 },
    CornerDrag { 1199, 699, 1199, 699 },
    CornerDrag { 601, 350, 601, 351 },      // too wide for its height: the height follows
    CornerDrag { 853, 520, 891, 520 },      // too tall for its width: the width follows
    CornerDrag { 1002, 560, 1002, 584 },    // 1002 x 7 / 12 is 584.5: the constrainer rounds to even
    CornerDrag { 2000, 600, 1200, 700 },    // beyond the largest size
    CornerDrag { 300, 100, 600, 350 }),     // and below the smallest
    [] (const auto& info) { return std::to_string (info.param.dragWidth) + "x" + std::to_string (info.param.dragHeight); });
