#pragma once

#include "editor/panel/GrooveUI.h"
#include "editor/window/PulseWeaverEditor.h"
#include "plugin/PulseWeaverAudioProcessor.h"
#include "ui/controls/ParameterKnob.h"
#include "ui/UiTestHarness.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>
#include <memory>

namespace EditorTest
{
    /** The message loop, as the interface tests run it. */
    inline void pump (int milliseconds)    { UiTest::pumpFor (milliseconds); }

    inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 3000)
    {
        return UiTest::pumpUntil (condition, timeoutMs);
    }

    /** The first component named so, at any depth. */
    template <typename ComponentType = juce::Component>
    ComponentType* findChild (juce::Component& parent, const juce::String& name)
    {
        return dynamic_cast<ComponentType*> (UiTest::findChildNamed (parent, name));
    }

    /** Which main knob this is, told by its tooltip: "Swing", "Velocity Depth", "Magnetism" or "". */
    juce::String knobName (ParameterKnob& knob);

    /** The panel's knob of that name; null when there is none. */
    ParameterKnob* findKnob (juce::Component& panel, const juce::String& name);

    /** The first direct child button with this text. */
    juce::Button* findButtonByText (juce::Component& parent, const juce::String& text);

    /** The published groove's velocities. */
    std::vector<float> publishedVelocities (PulseWeaverAudioProcessor& processor);

    /** Whether two colours differ by at most the tolerance in every channel. */
    bool coloursMatch (juce::Colour actual, juce::Colour expected, int tolerance);

    /** A key press of a letter with modifiers, as the framework delivers it on this platform. */
    juce::KeyPress letterKey (char letter, int modifierFlags);
}

/** A real processor, prepared at 48 kHz / 512 like a host would, with its library under the
    temporary HOME. */
class PanelProcessorFixture : public testing::Test
{
protected:
    PanelProcessorFixture();
    ~PanelProcessorFixture() override;

    LiveGrooveEditor& engine() { return *processor.getLiveGrooveEditor(); }

    /** Makes one undoable step edit on the engine and publishes it. */
    void makeUndoableEdit (int step, float velocity);

    PulseWeaverAudioProcessor processor;
};

/** The processor with its editor open, as a host opens it. */
class EditorFixture : public PanelProcessorFixture
{
protected:
    EditorFixture();
    ~EditorFixture() override;

    PulseWeaverEditor& editor() { return *editorWindow; }
    GrooveUI& panel() { return *editorWindow->getGrooveUI(); }

    void openEditor();
    void closeEditor();

    std::unique_ptr<PulseWeaverEditor> editorWindow;
};
