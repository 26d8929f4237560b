#include "editor/EditorTestSupport.h"
#include "editor/GrooveEditor.h"
#include "plugin/StateChunk.h"

#include <vector>

using namespace EditorTest;

// What a musician does in the open editor, window and all: synthesized mouse and keys on the
// controls, checked on what plays and what the undo history holds. Each scenario leaves a
// screenshot of the window in test-output/ under the test's working folder (the build tree).

namespace
{
    constexpr int ctrl = juce::ModifierKeys::commandModifier;
    constexpr int shift = juce::ModifierKeys::shiftModifier;

    /** The published groove's velocities and timings, step by step: what plays. */
    struct PlayedSteps
    {
        std::vector<float> velocities, timings;

        bool operator== (const PlayedSteps& other) const
        {
            return velocities == other.velocities && timings == other.timings;
        }
    };

    class UserScenario : public PanelProcessorFixture
    {
    protected:
        ~UserScenario() override { closeEditor(); }

        /** Opens the editor as a host does and shows it in a window of its own. */
        void openEditor()
        {
            editorWindow.reset (dynamic_cast<PulseWeaverEditor*> (processor.createEditorIfNeeded()));
            ASSERT_NE (editorWindow, nullptr);
            desktop = std::make_unique<UiTest::ScopedDesktopWindow> (*editorWindow);
            pump (100);
        }

        void closeEditor()
        {
            desktop.reset();

            if (editorWindow != nullptr)
            {
                processor.editorBeingDeleted (editorWindow.get());
                editorWindow.reset();
            }
        }

        /** Hands the processor a saved state, as a host does when a project opens. */
        void restoreState (const juce::String& rootAttributes)
        {
            const auto xml = juce::parseXML ("<PulseWeaverState " + rootAttributes + "/>");
            ASSERT_NE (xml, nullptr);
            juce::MemoryBlock state;
            StateChunk::write (*xml, state);
            processor.setStateInformation (state.getData(), (int) state.getSize());
        }

        PlayedSteps played() const
        {
            PlayedSteps result;
            const GrooveTemplateManager::ScopedReader reader (processor.getLiveGrooveEditor()->getTemplateManager());

            if (const auto* groove = reader.get())
            {
                for (int i = 0; i < groove->getTotalSteps(); ++i)
                {
                    result.velocities.push_back (groove->getStepVelocity (i));
                    result.timings.push_back (groove->getStepTiming (i));
                }
            }

            return result;
        }

        /** Writes the window as it shows now to test-output/<name>.png. */
        void screenshot (const juce::String& name)
        {
            ASSERT_NE (editorWindow, nullptr);
            const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("test-output");
            ASSERT_TRUE (folder.createDirectory());
            const auto file = folder.getChildFile (name + ".png");
            file.deleteFile();

            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.openedOk());
            juce::PNGImageFormat png;
            ASSERT_TRUE (png.writeImageToStream (UiTest::snapshot (*editorWindow), out));
        }

        std::unique_ptr<PulseWeaverEditor> editorWindow;
        std::unique_ptr<UiTest::ScopedDesktopWindow> desktop;
    };
}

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
