#pragma once

#include "editor/EditorTestSupport.h"
#include "editor/stepgrid/GrooveEditor.h"
#include "plugin/StateChunk.h"

#include <vector>

// What a musician does in the open editor, window and all: synthesized mouse and keys on the
// controls, checked on what plays and what the undo history holds. Each scenario leaves a
// screenshot of the window in test-output/ under the test's working folder (the build tree).

namespace UserScenarioTest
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
            EditorTest::pump (100);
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
            folder.createDirectory();   // fails where a test running beside this one creates it first
            ASSERT_TRUE (folder.isDirectory());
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
