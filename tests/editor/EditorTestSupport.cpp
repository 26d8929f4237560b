/*
 * Helpers and fixtures for tests that drive the plug-in's editor. The helpers pick out controls,
 * copy the published groove's velocities, compare colours and build key presses. The fixtures
 * nest: the base one prepares the processor and the derived one opens an editor on it. Since C++
 * destroys the derived part first, the editor is gone before the processor releases its resources.
 */
#include "editor/EditorTestSupport.h"

namespace EditorTest
{
    juce::String knobName (ParameterKnob& knob)
    {
        const auto tooltip = knob.getTooltip();

        // Knobs are told apart by how their tooltips begin, so rewording a tooltip means changing
        // its prefix here too.
        if (tooltip.startsWith ("Swing -"))
            return "Swing";
        if (tooltip.startsWith ("Velocity Depth -"))
            return "Velocity Depth";
        if (tooltip.startsWith ("Beat Magnetism"))
            return "Magnetism";

        // Any other knob gives an empty string, so findKnob with an empty name returns the first
        // knob not recognised here.
        return {};
    }

    ParameterKnob* findKnob (juce::Component& panel, const juce::String& name)
    {
        // Direct children only; a knob nested inside another component is not found.
        for (auto* child : panel.getChildren())
            if (auto* knob = dynamic_cast<ParameterKnob*> (child); knob != nullptr && knobName (*knob) == name)
                return knob;

        return nullptr;
    }

    juce::Button* findButtonByText (juce::Component& parent, const juce::String& text)
    {
        for (auto* child : parent.getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child))
                if (button->getButtonText() == text)
                    return button;

        return nullptr;
    }

    std::vector<float> publishedVelocities (PulseWeaverAudioProcessor& processor)
    {
        const GrooveTemplateManager::ScopedReader reader (processor.getLiveGrooveEditor()->getTemplateManager());
        // The values are copied while the reader is still in scope, and only the first
        // getTotalSteps() of them.
        return { reader->getStepVelocities().begin(), reader->getStepVelocities().begin() + reader->getTotalSteps() };
    }

    bool coloursMatch (juce::Colour actual, juce::Colour expected, int tolerance)
    {
        // The limit is inclusive: with a tolerance of 2, 100 matches 102 but not 103.
        return std::abs ((int) actual.getRed() - (int) expected.getRed()) <= tolerance
            && std::abs ((int) actual.getGreen() - (int) expected.getGreen()) <= tolerance
            && std::abs ((int) actual.getBlue() - (int) expected.getBlue()) <= tolerance
            && std::abs ((int) actual.getAlpha() - (int) expected.getAlpha()) <= tolerance;
    }

    juce::KeyPress letterKey (char letter, int modifierFlags)
    {
        return juce::KeyPress ((int) letter, juce::ModifierKeys (modifierFlags), (juce::juce_wchar) letter);
    }
}

PanelProcessorFixture::PanelProcessorFixture()
{
    processor.prepareToPlay (48000.0, 512);
}

PanelProcessorFixture::~PanelProcessorFixture()
{
    processor.releaseResources();
}

void PanelProcessorFixture::makeUndoableEdit (int step, float velocity)
{
    engine().editStep (step, velocity, 0.0f);
    engine().commitEdit();
}

EditorFixture::EditorFixture()
{
    openEditor();
}

EditorFixture::~EditorFixture()
{
    closeEditor();
}

void EditorFixture::openEditor()
{
    editorWindow.reset (dynamic_cast<PulseWeaverEditor*> (processor.createEditorIfNeeded()));
    // A failure here only leaves openEditor; the fixture's constructor carries on.
    ASSERT_NE (editorWindow, nullptr);
}

void EditorFixture::closeEditor()
{
    // The null check lets a test close the editor itself before the destructor calls this again.
    if (editorWindow != nullptr)
    {
        // The processor must forget its active editor before the editor is deleted; JUCE's editor
        // destructor asserts that it has.
        processor.editorBeingDeleted (editorWindow.get());
        editorWindow.reset();
    }
}
