#include "editor/window/PulseWeaverEditor.h"

#include "editor/panel/KnobModulation.h"
#include "editor/stepgrid/GrooveEditor.h"
#include "model/groove/DiagnosticLine.h"
#include "model/library/MidiFileImport.h"
#include "plugin/PulseWeaverAudioProcessor.h"
#include "ui/browser/ModalOverlay.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace
{
    constexpr int designWidth = GrooveUI::designWidth;
    constexpr int designHeight = GrooveUI::designHeight;

    /** A letter key: its code is the lower-case letter, or an 8-bit code that lowers to it. */
    bool isLetter (const juce::KeyPress& key, juce::juce_wchar letter)
    {
        const auto code = key.getKeyCode();
        return code == (int) letter || (code <= 255 && (int) juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) code) == (int) letter);
    }

    bool hasExactly (const juce::KeyPress& key, int modifierFlags)
    {
        const auto relevant = juce::ModifierKeys::allKeyboardModifiers;
        return (key.getModifiers().getRawFlags() & relevant) == modifierFlags;
    }
}

PulseWeaverEditor::PulseWeaverEditor (PulseWeaverAudioProcessor& processor)
    : juce::AudioProcessorEditor (processor),
      processorRef (processor)
{
    constrainer.setFixedAspectRatio ((double) designWidth / (double) designHeight);
    constrainer.setMinimumSize (designWidth / 2, designHeight / 2);
    constrainer.setMaximumSize (designWidth, designHeight);
    setConstrainer (&constrainer);
    setResizable (true, true);
    setSize (designWidth, designHeight);
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (true);

    grooveUI = std::make_unique<GrooveUI> (&processorRef);

    if (grooveUI == nullptr)
        throw std::runtime_error ("GrooveUI creation failed");

    addAndMakeVisible (*grooveUI);
    connectUICallbacks();
    processorRef.addChangeListener (this);

    try
    {
        syncPanelWithProcessorSelections();
        resized();

        const auto opening = sizeForWidth (widthForScale (processorRef.getSettings().pluginScale));
        setSize (opening.getWidth(), opening.getHeight());

        storesScale = true;
    }
    catch (...)
    {
        // The destructor will not run for a window that failed to build.
        processorRef.removeChangeListener (this);
        grooveUI->clearHooks();
        throw;
    }
}

PulseWeaverEditor::~PulseWeaverEditor()
{
    processorRef.removeChangeListener (this);

    if (grooveUI != nullptr)
    {
        // Nothing may call into the window while the panel is torn down.
        grooveUI->clearHooks();
        grooveUI.reset();
    }
}

//==============================================================================
int PulseWeaverEditor::widthForScale (float storedScale) noexcept
{
    if (! std::isfinite (storedScale))
        return designWidth;

    // To the nearest pixel: the float a width was stored as may lie a hair below width / 1200.
    return juce::roundToInt ((double) designWidth * (double) juce::jlimit (0.5f, 1.0f, storedScale));
}

juce::Rectangle<int> PulseWeaverEditor::sizeForWidth (int width)
{
    // The constrainer's own rounding, as for a drag that moves the right edge alone. A drag of
    // the corner lands on that same size for its width, whichever side of the shape it came from,
    // so a width stored alone brings the dragged size back.
    juce::Rectangle<int> bounds (width, designHeight);
    constrainer.checkBounds (bounds, bounds, {}, false, false, false, true);

    // The VST3 view checks the size again as a host embeds the window. Rounding up, it passes a
    // size on the line unchanged. Rounding to the nearest pixel, it derives the width of a window
    // wider than the shape from the height: where that height lies a third of a pixel or more
    // below the shape, the width comes out a pixel short, and the window would come back narrower
    // and store it. A pixel taller, the window is no wider than the shape: the view derives the
    // height from the width instead and lands on the nearest height, the width kept.
    const auto widthFromHeight = juce::roundToInt (bounds.getHeight() * (double) designWidth / (double) designHeight);

    if (viewRoundsToNearestPixel && processorRef.wrapperType == juce::AudioProcessor::wrapperType_VST3 && widthFromHeight < width)
        bounds.setHeight (bounds.getHeight() + 1);

    return bounds.withZeroOrigin();
}

float PulseWeaverEditor::scaleForWidth (int width) noexcept
{
    return juce::jlimit (0.5f, 1.0f, (float) width / (float) designWidth);
}

void PulseWeaverEditor::syncPanelWithProcessorSelections()
{
    const auto settings = processorRef.getSettings();
    const auto& currentTemplate = settings.currentTemplate;
    const auto& groove2 = settings.selectedGroove2;
    const auto method = settings.selectedCombinationMethod;

    // This also lowers the guard the panel's construction leaves raised.
    grooveUI->setSelectedTemplate (currentTemplate);
    grooveUI->refreshGrooveDisplay();

    if (groove2.isNotEmpty())
        grooveUI->showGroove2Selection (groove2);

    if (method > 0)
        grooveUI->showCombinationMethod (method);
}

//==============================================================================
void PulseWeaverEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::darkgrey);
}

void PulseWeaverEditor::resized()
{
    if (grooveUI == nullptr)
        return;

    const auto scale = scaleForWidth (getWidth());

    // The panel keeps its design size; only its transform follows the window.
    grooveUI->setBounds (0, 0, designWidth, designHeight);
    grooveUI->setTransform (scale < 1.0f ? juce::AffineTransform::scale (scale)
                                         : juce::AffineTransform());

    // A drag of the corner or a host's resize: the size the user left the window at comes back.
    if (storesScale)
        processorRef.changeSettings ([scale] (PluginState::Settings& s) { s.pluginScale = scale; });
}

bool PulseWeaverEditor::keyPressed (const juce::KeyPress& key)
{
    using Mods = juce::ModifierKeys;
    const auto command = Mods::commandModifier;
    bool handled = false;

    if (isLetter (key, 'z') && hasExactly (key, command))
    {
        processorRef.undoEdit();
        handled = true;
    }
    else if ((isLetter (key, 'z') && hasExactly (key, command | Mods::shiftModifier))
             || (isLetter (key, 'y') && hasExactly (key, command)))
    {
        processorRef.redoEdit();
        handled = true;
    }

    if (handled && grooveUI != nullptr)
        grooveUI->refreshGrooveDisplay();

    return handled || passToGrid (key);
}

bool PulseWeaverEditor::passToGrid (const juce::KeyPress& key)
{
    auto* grid = grooveUI != nullptr ? grooveUI->getGrooveEditor() : nullptr;

    if (grid == nullptr || grid->hasKeyboardFocus (true))
        return false;

    // A dialog over the panel keeps its keys.
    const auto& children = grooveUI->getChildren();

    if (std::any_of (children.begin(), children.end(),
                     [] (const juce::Component* child) { return dynamic_cast<const ModalOverlay*> (child) != nullptr; }))
        return false;

    return grid->keyPressed (key);
}

//==============================================================================
void PulseWeaverEditor::handleMessage (const juce::Message& message)
{
    try
    {
        if (grooveUI != nullptr)
            grooveUI->handleGrooveChangeMessage (message);
    }
    catch (...)
    {
        // Drops this refresh only: the next change message refreshes the panel again.
        writeDiagnosticLine ("PulseWeaverEditor::handleMessage: panel refresh failed");
    }
}

void PulseWeaverEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The refresh can pump messages (an alert, say); a change arriving meanwhile is dropped
    // rather than nested.
    static thread_local bool isProcessing = false;

    if (isProcessing)
        return;

    const juce::ScopedValueSetter<bool> guard (isProcessing, true);

    try
    {
        if (grooveUI != nullptr && source == &processorRef)
        {
            // Repaints the grid only when what it shows changed: most changes are the library's.
            if (auto* stepEditor = grooveUI->getGrooveEditor())
                stepEditor->refreshFromLiveEditor();
        }
    }
    catch (...)
    {
        // Drops this refresh of the step grid only; the next change refreshes it again.
        writeDiagnosticLine ("PulseWeaverEditor::changeListenerCallback: step grid refresh failed");
    }
}

//==============================================================================
void PulseWeaverEditor::connectUICallbacks()
{
    if (grooveUI == nullptr)
        return;

    auto& processor = processorRef;
    const juce::Component::SafePointer<GrooveUI> panel (grooveUI.get());

    grooveUI->onTemplateSelected = [&processor] (const juce::String& name)
    {
        try
        {
            processor.loadTemplate (name);
        }
        catch (...)
        {
            // Drops the load: the groove playing stays as it was.
            writeDiagnosticLine ("PulseWeaverEditor: loading " + name + " failed");
        }
    };

    grooveUI->onVelocityPatternSelected = [&processor] (const juce::String& name) { processor.applyVelocityPattern (name); };
    grooveUI->onSwingChanged = [this] (float value) { setSwing (value); };
    grooveUI->onVelocityDepthChanged = [this] (float value) { setVelocityDepth (value); };
    grooveUI->onMagnetismChanged = [this] (float value) { setMagnetism (value); };

    grooveUI->onActiveStepsChanged = [&processor, panel] (int count)
    {
        processor.setActiveSteps (count);

        if (panel != nullptr)
            if (auto* stepEditor = panel->getGrooveEditor())
                stepEditor->repaint();
    };

    grooveUI->onUndo = [&processor] { processor.undoEdit(); };
    grooveUI->onRedo = [&processor] { processor.redoEdit(); };
    grooveUI->onMidiFileImported = [this] (const juce::File& file) { importMidiFile (file); };
}

void PulseWeaverEditor::setSwing (float swing)
{
    if (auto* engine = processorRef.getLiveGrooveEditor())
        KnobModulation::setSwing (*engine, swing);
}

void PulseWeaverEditor::setMagnetism (float magnetism)
{
    if (auto* engine = processorRef.getLiveGrooveEditor())
        KnobModulation::setBeatMagnetism (*engine, magnetism);
}

void PulseWeaverEditor::setVelocityDepth (float percent)
{
    if (auto* engine = processorRef.getLiveGrooveEditor())
        KnobModulation::setVelocityDepthPercent (*engine, percent);
}

void PulseWeaverEditor::importMidiFile (const juce::File& file)
{
    MidiFileImport::importMidiFile (file, processorRef.getTemplateLibrary());
    processorRef.signalChange (GrooveChangeMessage::GrooveImported);
}
