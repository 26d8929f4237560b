/*
 * Builds the main panel, lays it out, paints it and routes input between its controls, its helpers
 * and its owner. User input goes either to a std::function hook set by the owner, as knob moves,
 * active steps and undo do, or to a helper such as the selector row and the panel actions. State
 * comes back through the sync object, driven by a timer and by the panel becoming visible.
 * Construction runs controls, then actions, then sync, since each step uses objects made by the
 * one before, and the destructor takes the links down before the members go. Painting is split
 * into a backdrop below the children and frames, glyphs and captions above them.
 */
#include "editor/panel/GrooveUI.h"

#include "editor/panel/MainPanelActions.h"
#include "editor/panel/MicrotimingPanelWiring.h"
#include "editor/panel/MidiOutputControls.h"
#include "editor/panel/PanelArtwork.h"
#include "editor/panel/PanelControlFactory.h"
#include "editor/panel/PanelLayout.h"
#include "editor/panel/SelectorActions.h"
#include "editor/panel/SelectorRow.h"
#include "editor/panel/UndoKeys.h"
#include "editor/stepgrid/GrooveEditor.h"
#include "model/groove/DiagnosticLine.h"
#include "plugin/PulseWeaverAudioProcessor.h"
#include "ui/controls/ActiveStepsSlider.h"
#include "ui/look/ColorScheme.h"
#include "ui/exchange/DragButton.h"
#include "ui/exchange/FileDropZone.h"
#include "ui/blocks/GroupedBlockMicrotimingPanel.h"
#include "ui/controls/ParameterKnob.h"

#include <optional>

namespace ColorScheme = Swingloom::ColorScheme;

namespace
{
    // Falls back to sixteenth notes so that the active steps slider can be built for a panel that
    // has no processor.
    Swingloom::TimingDivision divisionOf (const PulseWeaverAudioProcessor* processor)
    {
        return processor != nullptr ? processor->getTimingDivision() : Swingloom::SixteenthNotes;
    }
}

//==============================================================================
GrooveUI::GrooveUI (PulseWeaverAudioProcessor* processorToUse)
    : processor (processorToUse)
{
    setSize (800, 600);
    // JUCE does not paint what lies behind an opaque component, so the backdrop drawn in paint has
    // to cover the whole area.
    setOpaque (true);
    // Key presses go to the component with the focus, so the undo and redo keys in keyPressed
    // depend on the panel being able to take it, here also by a click.
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (true);
    // The true flag includes events over nested children, so the listener also hears the mouse
    // when it is over a knob or button.
    addMouseListener (&tooltipHover, true);

    createControls();

    // The step editor and the export button exist only with a processor, so both pointers can stay
    // null for the panel's whole life and are tested wherever they are used.
    if (processor != nullptr)
    {
        grooveEditor = std::make_unique<GrooveEditor> (processor);
        addAndMakeVisible (*grooveEditor);

        exportButton = std::make_unique<DragButton> (processor);
        exportButton->setButtonText ("Export MIDI");
        exportButton->setColour (juce::TextButton::buttonColourId, ColorScheme::electricCyan.withAlpha ((juce::uint8) 0xCC));
        exportButton->setColour (juce::TextButton::textColourOffId, ColorScheme::background);
        exportButton->setTooltip ("Export MIDI - Click and drag this button to export the current groove as a MIDI file to your DAW or file system");
        addAndMakeVisible (*exportButton);
    }

    saveButton = std::make_unique<juce::TextButton> ("SaveButton");
    saveButton->setButtonText ("Save");
    saveButton->setColour (juce::TextButton::buttonColourId, ColorScheme::surfaceBright.withAlpha ((juce::uint8) 0xCC));
    saveButton->setColour (juce::TextButton::textColourOffId, ColorScheme::textPrimary);
    saveButton->setTooltip ("Save Groove - Save the current groove to the template library for later use");
    addAndMakeVisible (*saveButton);

    midiOutputControls = std::make_unique<MidiOutputControls> (processor);
    addAndMakeVisible (*midiOutputControls);

    fileDropZone = std::make_unique<FileDropZone>();
    fileDropZone->setName ("FileDropZone");
    fileDropZone->setTooltip ("File Drop Zone - Drag and drop or click to browse for MIDI files (.mid, .midi) or audio files (.wav, .aiff, .flac) to extract and import their groove into the editor. Click works in DAWs that block native file drops.");
    addAndMakeVisible (*fileDropZone);

    microtimingPanel = std::make_unique<GroupedBlockMicrotimingPanel>();
    addAndMakeVisible (*microtimingPanel);

    // Clear and Help are not in this list because connectActions gives them their own onClick
    // handlers. The null test is for the export button.
    for (auto* button : std::initializer_list<juce::Button*> { combineButton.get(), infectifyButton.get(), exportButton.get(),
                                                              saveButton.get(), undoButton.get(), redoButton.get() })
        if (button != nullptr)
            button->addListener (this);

    activeStepsSlider->addListener (this);

    // The order matters: connectActions builds the selector row, and connectSync then hands that
    // row to PanelSync.
    setupEventListeners();
    connectActions();
    connectSync();

    // Until this is set, knob changes do not reach the owner's hooks, so values set while building
    // are not taken for edits.
    constructionComplete = true;
    // The size was set before the children existed and has not changed since, so JUCE would not
    // call this by itself; this pass places the finished children.
    resized();
    initializeComponentPropertiesSafely();
    // Started last because timerCallback uses the sync without a null test.
    startTimer (refreshIntervalMs);
}

// The order of the steps counts. The timer stops before the sync it drives is destroyed, and the
// hooks are emptied early so that nothing later in the teardown calls back into the owner through
// them.
GrooveUI::~GrooveUI()
{
    removeMouseListener (&tooltipHover);
    tooltipWindow.reset();
    stopTimer();
    clearHooks();

    // This helper was built on the selector row, the actions and the step editor, so it goes while
    // they still exist.
    selectorActions.reset();

    for (auto* button : { combineButton.get(), infectifyButton.get(), undoButton.get(), redoButton.get() })
        button->removeListener (this);

    // The microtiming panel's wiring reads the processor through this pointer: the sync ends its
    // gesture first, then the panel is cut off the engine.
    sync.reset();
    processor = nullptr;
}

// An empty std::function tests false, which is how the knob, slider, button and key handlers here
// pass over a hook that is not set. Clearing them therefore silences the panel without
// disconnecting its controls.
void GrooveUI::clearHooks()
{
    onTemplateSelected = nullptr;
    onVelocityPatternSelected = nullptr;
    onSwingChanged = nullptr;
    onVelocityDepthChanged = nullptr;
    onMagnetismChanged = nullptr;
    onActiveStepsChanged = nullptr;
    onUndo = nullptr;
    onRedo = nullptr;
    onMidiFileImported = nullptr;
}

//==============================================================================
// Construction steps.

void GrooveUI::createControls()
{
    // The factory returns its controls in small structs, and moving them out makes the panel their
    // owner. JUCE parents do not own children, so addAndMakeVisible below does not change that.
    auto boxes = PanelControlFactory::makeSelectors();
    grooveTemplateSelector = std::move (boxes.grooveA);
    velocityPatternSelector = std::move (boxes.velocityPattern);
    groove2Selector = std::move (boxes.grooveB);
    combinationSelector = std::move (boxes.combination);

    auto buttons = PanelControlFactory::makeHeaderButtons();
    combineButton = std::move (buttons.combine);
    clearButton = std::move (buttons.clear);
    infectifyButton = std::move (buttons.infectify);
    helpButton = std::move (buttons.help);
    undoButton = std::move (buttons.undo);
    redoButton = std::move (buttons.redo);

    auto knobs = PanelControlFactory::makeKnobs();
    swingKnob = std::move (knobs.swing);
    velocityDepthKnob = std::move (knobs.velocityDepth);
    magnetismKnob = std::move (knobs.magnetism);

    activeStepsSlider = PanelControlFactory::makeActiveStepsSlider (divisionOf (processor));

    // Added in this order, they stack as they always have.
    for (auto* child : std::initializer_list<juce::Component*> {
             grooveTemplateSelector.get(), velocityPatternSelector.get(), groove2Selector.get(), combinationSelector.get(),
             combineButton.get(), clearButton.get(), infectifyButton.get(), helpButton.get(), undoButton.get(), redoButton.get(),
             swingKnob.get(), velocityDepthKnob.get(), magnetismKnob.get(), activeStepsSlider.get() })
        addAndMakeVisible (*child);
}

// Each knob keeps a pointer to the hook member rather than a copy of the hook, so the hook is
// looked up at every change. The owner can set or clear it after construction and the knob
// follows.
void GrooveUI::setupEventListeners()
{
    auto bindKnob = [this] (ParameterKnob& knob, std::function<void (float)> GrooveUI::* hook)
    {
        knob.onValueChange = [this, hook] (float value)
        {
            if (constructionComplete.load() && (this->*hook))
                (this->*hook) (value);
        };
    };

    bindKnob (*swingKnob, &GrooveUI::onSwingChanged);
    bindKnob (*velocityDepthKnob, &GrooveUI::onVelocityDepthChanged);
    bindKnob (*magnetismKnob, &GrooveUI::onMagnetismChanged);

    // The bottom row's split depends on whether a block is shown.
    MicrotimingPanelWiring::connect (*microtimingPanel, processor, [this] { resized(); });
}

void GrooveUI::initializeComponentPropertiesSafely()
{
    // The division is applied before the value because JUCE limits a slider's value to its range
    // at the time: with a range that ended at 32, setting 64 would give 32.
    activeStepsSlider->updateFromTimingParadigm (divisionOf (processor));
    // Set without notification, otherwise sliderValueChanged would report this starting value to
    // the owner as an edit.
    activeStepsSlider->setValue (64, juce::dontSendNotification);

    // This governs the buttons alone: keyPressed tests the hooks, not whether the buttons are
    // enabled.
    undoButton->setEnabled (false);
    redoButton->setEnabled (false);

    selectors->fillLists();
}

//==============================================================================
// The panel's own operations, carried out by its helpers.

void GrooveUI::refreshGrooveDisplay()                                   { sync->refreshGrooveDisplay(); }
// These forwards use their helper without a null test, so they may be called only between the end
// of construction and the start of destruction.
void GrooveUI::handleGrooveChangeMessage (const juce::Message& message) { sync->handleGrooveChangeMessage (message); }
void GrooveUI::setSelectedTemplate (const juce::String& name)           { selectors->showGrooveA (name); }
void GrooveUI::showGroove2Selection (const juce::String& name)          { selectorActions->chooseGrooveB (name); }
void GrooveUI::showCombinationMethod (int methodId)                     { selectorActions->chooseCombinationMethod (methodId); }
void GrooveUI::populateTemplateSelector()                               { selectors->fillGrooveSources(); }
bool GrooveUI::isProgrammaticUpdateActive() const noexcept              { return selectors->isProgrammaticUpdateActive(); }
// The null test is needed because paintOverChildren asks this too, and the selector row does not
// exist until connectActions has run.
bool GrooveUI::isGrooveBReady() const noexcept                          { return selectors != nullptr && selectors->isGrooveBReady(); }
void GrooveUI::requestVelocityPattern (const juce::String& name)        { selectorActions->requestVelocityPattern (name); }
void GrooveUI::createGroupedBlockFromSelection()                        { actions->groupSelection(); }
// The import hook is read at each call, so the one set at that moment is passed on. Files from the
// drop zone take this same path.
void GrooveUI::importFile (const juce::File& file)                      { actions->importFile (file, onMidiFileImported); }
void GrooveUI::setSeedSource (SeedSource source)                        { actions->setSeedSource (std::move (source)); }
void GrooveUI::setUrlLauncher (UrlLauncher launcher)                    { actions->setUrlLauncher (std::move (launcher)); }
void GrooveUI::setPluginBinary (const juce::File& binary)               { actions->setPluginBinary (binary); }

//==============================================================================
// The helpers: the selector row, the actions and the sync.

void GrooveUI::connectActions()
{
    // Made first because SelectorActions below and PanelSync in connectSync are both built on it.
    // Its repaint callback covers only the top 40 pixels, or the full height of a panel lower than
    // that, which leaves the step editor's area below the strip unpainted.
    selectors = std::make_unique<SelectorRow> (processor,
                                               SelectorRow::Controls { *grooveTemplateSelector, *groove2Selector, *combinationSelector,
                                                                       *velocityPatternSelector, *combineButton },
                                               [this] { repaint (0, 0, getWidth(), juce::jmin (getHeight(), 40)); });

    // Several of these callbacks use the sync, which is not built yet. They look it up when
    // called, so they must not be triggered before connectSync has finished.
    MainPanelActions::Display display;
    display.grooveListsChanged = [this] { populateTemplateSelector(); };
    display.grooveLoaded = [this] (const juce::String& name) { sync->showImportedGroove (name); };
    display.grooveEdited = [this] { sync->refreshAllDisplays(); };
    display.stepGridRegrouped = [this] { repaint(); };
    // The selector row is updated first, then the knobs are shown at neutral through the sync.
    display.grooveCleared = [this] (const juce::String& loaded)
    {
        selectors->showCleared (loaded);
        sync->showNeutralKnobs (true);
    };
    display.blockCleared = [this] { sync->clearShownBlock(); };
    // The step editor is passed as a plain pointer because it is null when there is no processor.
    actions = std::make_unique<MainPanelActions> (processor, grooveEditor.get(), std::move (display));

    selectorActions = std::make_unique<SelectorActions> (processor, *this, grooveEditor.get(),
                                                         SelectorActions::Boxes { *grooveTemplateSelector, *groove2Selector,
                                                                                  *combinationSelector, *velocityPatternSelector },
                                                         SelectorActions::Hooks { onTemplateSelected, onVelocityPatternSelected },
                                                         *selectors, *actions);

    clearButton->onClick = [this]
    {
        // Caught here so that a failed Clear does not throw into the JUCE message loop, which
        // called this handler.
        try
        {
            actions->clear (selectors->listedGrooveOr (MainPanelActions::clearedGrooveName));
        }
        catch (...)
        {
            // Drops the Clear; the groove stays as it was.
            writeDiagnosticLine ("GrooveUI: Clear failed");
        }
    };

    helpButton->onClick = [this] { actions->openHelp(); };

    fileDropZone->onFileDropped = [this] (const juce::File& file) { importFile (file); };

    if (grooveEditor != nullptr)
    {
        // Carries the step editor's block selection to the microtiming panel. A newly selected
        // block becomes the active one, a change to the selected block only refreshes it, and
        // clearing the block empties the panel. Grouping goes the other way, into the panel's
        // actions.
        grooveEditor->onGroupSelection = [this] { createGroupedBlockFromSelection(); };
        grooveEditor->onBlockSelected = [this] (const GroupedBlock& block) { microtimingPanel->setActiveBlock (block); };
        grooveEditor->onSelectedBlockChanged = [this] (const GroupedBlock& block) { microtimingPanel->refreshActiveBlock (block); };
        grooveEditor->onBlockCleared = [this] { microtimingPanel->clearActiveBlock(); };
    }
}

void GrooveUI::connectSync()
{
    PanelSync::Display display;
    display.repaintPanel = [this] { repaint(); };
    // Going through sliderValueChanged makes a cut in the active steps reach the owner by the same
    // path and with the same checks as a drag of the slider.
    display.activeStepsCut = [this] { sliderValueChanged (activeStepsSlider.get()); };

    // The selector row is dereferenced here, so connectActions has to run first.
    sync = std::make_unique<PanelSync> (processor,
                                        PanelSync::Controls { grooveEditor.get(), *microtimingPanel, *activeStepsSlider,
                                                              *swingKnob, *velocityDepthKnob, *magnetismKnob,
                                                              *undoButton, *redoButton, *selectors },
                                        std::move (display));
}

//==============================================================================
// Change handling.

void GrooveUI::timerCallback()
{
    sync->tick();

    // The tooltip window lives only while the mouse is over the panel or one of its children, or
    // is dragging there. The timer removes it afterwards and watchForTooltips makes a new one when
    // needed.
    if (tooltipWindow != nullptr && ! isMouseOverOrDragging (true))
        tooltipWindow.reset();
}

// Can be called repeatedly: an existing window is kept, so its delay does not start over.
void GrooveUI::watchForTooltips()
{
    if (tooltipWindow != nullptr)
        return;

    // With the panel as parent, tips are drawn inside it and not in a desktop window of their own.
    // 700 is the delay in milliseconds before a tip appears.
    tooltipWindow = std::make_unique<juce::TooltipWindow> (this, 700);
    tooltipWindow->setOpaque (false);
}

void GrooveUI::sliderValueChanged (juce::Slider* slider)
{
    // Without a processor there are no steps to change, so the owner is not told.
    if (processor == nullptr || slider != activeStepsSlider.get())
        return;

    if (onActiveStepsChanged)
        onActiveStepsChanged ((int) slider->getValue());
}

// Undo and redo go to the owner's hooks, the other buttons to the helpers. An undo click with no
// hook set fails its own test, matches none of the later ones and so does nothing.
void GrooveUI::buttonClicked (juce::Button* button)
{
    // Handlers run from the JUCE message loop, so an exception is logged here and goes no further.
    try
    {
        if (button == undoButton.get() && onUndo)
            onUndo();
        else if (button == redoButton.get() && onRedo)
            onRedo();
        else if (button == combineButton.get())
            selectorActions->combine();
        else if (button == infectifyButton.get())
            actions->humanise();
        else if (button == saveButton.get())
            selectorActions->showSaveDialog();
    }
    catch (const std::exception& e)
    {
        writeDiagnosticLine ("GrooveUI::buttonClicked: " + juce::String (e.what()));
    }
    catch (...)
    {
        // Drops the click's action; the groove stays as the failed action left it.
        writeDiagnosticLine ("GrooveUI::buttonClicked: unknown error");
    }
}

// JUCE can call this while the panel is being built or torn down, when there is no sync. Otherwise
// a panel that is shown again catches up at once and does not wait for the next timer tick.
void GrooveUI::visibilityChanged()
{
    if (isVisible() && sync != nullptr)
        sync->showCurrentState();
}

//==============================================================================
// Mouse and keys.

void GrooveUI::forwardMouseToGrooveEditor (const juce::MouseEvent& e, void (juce::Component::*handler) (const juce::MouseEvent&))
{
    if (grooveEditor == nullptr)
        return;

    // The event may be relative to another component, so the hit test first converts it to panel
    // coordinates. The editor then gets the event in its own: with the editor at (20, 100), a
    // click at (50, 130) in the panel arrives as (30, 30).
    const auto position = e.getEventRelativeTo (this).getPosition();

    if (grooveEditor->getBounds().contains (position))
        ((*grooveEditor).*handler) (e.getEventRelativeTo (grooveEditor.get()));
}

// A pointer to a virtual member function still dispatches virtually, so naming the Component
// version here calls the step editor's own override.
void GrooveUI::mouseDown (const juce::MouseEvent& e)  { forwardMouseToGrooveEditor (e, &juce::Component::mouseDown); }
void GrooveUI::mouseDrag (const juce::MouseEvent& e)  { forwardMouseToGrooveEditor (e, &juce::Component::mouseDrag); }
void GrooveUI::mouseUp (const juce::MouseEvent& e)    { forwardMouseToGrooveEditor (e, &juce::Component::mouseUp); }

void GrooveUI::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto position = e.getEventRelativeTo (this).getPosition();

    // Tells whether the double click fell on this knob, which lets the chain below stop at the
    // first hit.
    auto reset = [position] (ParameterKnob& knob, float value, const std::function<void (float)>& hook)
    {
        if (! knob.getBounds().contains (position))
            return false;

        // Set quietly and told once: the knob's own notice would reach the hook a second time.
        knob.setValue (value, false);

        if (hook)
            hook (value);

        return true;
    };

    // Tried in turn, with swing and magnetism going back to 0 and velocity depth to 100. A double
    // click on the velocity depth knob fails the first test, resets the second knob and never
    // reaches the third.
    reset (*swingKnob, 0.0f, onSwingChanged)
        || reset (*velocityDepthKnob, 100.0f, onVelocityDepthChanged)
        || reset (*magnetismKnob, 0.0f, onMagnetismChanged);
}

// Returning false hands the key on to the parent components. That also happens to an undo or redo
// key whose hook is not set, so the panel does not swallow a key it cannot act on.
bool GrooveUI::keyPressed (const juce::KeyPress& key)
{
    if (UndoKeys::isUndo (key) && onUndo)
    {
        onUndo();
        return true;
    }

    if (UndoKeys::isRedo (key) && onRedo)
    {
        onRedo();
        return true;
    }

    return false;
}

//==============================================================================
// Layout. Every figure is given at the design size; the window scales the panel.

void GrooveUI::resized()
{
    // Construction lays the panel out before every child is built.
    const auto layout = PanelLayout::compute (getWidth(), getHeight(), exportButton != nullptr,
                                              microtimingPanel != nullptr && microtimingPanel->getActiveBlockId() > 0);

    // Kept for paintOverChildren, which draws the captions and the helix where no child component
    // sits to supply the bounds.
    sectionLabelBounds = layout.sectionLabels;
    strandSlotBounds = layout.strandSlot;

    const std::pair<juce::Component*, juce::Rectangle<int>> placed[] = {
        { grooveTemplateSelector.get(), layout.grooveA }, { groove2Selector.get(), layout.grooveB },
        { combinationSelector.get(), layout.method }, { combineButton.get(), layout.combine },
        { velocityPatternSelector.get(), layout.velocityPattern }, { clearButton.get(), layout.clear },
        { infectifyButton.get(), layout.infectify }, { exportButton.get(), layout.exportButton },
        { helpButton.get(), layout.help }, { redoButton.get(), layout.redo }, { undoButton.get(), layout.undo },
        { saveButton.get(), layout.save }, { swingKnob.get(), layout.swing }, { velocityDepthKnob.get(), layout.velocityDepth },
        { magnetismKnob.get(), layout.magnetism }, { activeStepsSlider.get(), layout.activeSteps },
        { grooveEditor.get(), layout.stepEditor }
    };

    // A null entry is a control that is not built yet, or one left out because there is no
    // processor.
    for (const auto& [child, area] : placed)
        if (child != nullptr)
            child->setBounds (area);

    // True only in the early layout that setSize triggers from the constructor.
    if (fileDropZone == nullptr)
        return;

    if (microtimingPanel == nullptr)
    {
        fileDropZone->setBounds (layout.dropZoneAlone);
        return;
    }

    fileDropZone->setBounds (layout.dropZone);
    microtimingPanel->setBounds (layout.microtiming);
    fileDropZone->setVisible (true);
    microtimingPanel->setVisible (true);
}

//==============================================================================
// Painting.

void GrooveUI::paint (juce::Graphics& g)
{
    // The cache is given the bounds and a key that describe the layer. Anything further that
    // paintBackdrop comes to depend on has to go into backdropKey as well, or a cached image could
    // outlive the change.
    backdrop.draw (g, getLocalBounds(), backdropKey(), [this] (juce::Graphics& layer) { paintBackdrop (layer); });
}

void GrooveUI::setBackdropCached (bool shouldCache) noexcept
{
    backdrop.setEnabled (shouldCache);
}

// The smallest rectangle around the three knobs: spans of 10 to 60, 70 to 120 and 130 to 180
// across give 10 to 180. If one knob is missing there is no area at all, not a partial one.
std::optional<juce::Rectangle<int>> GrooveUI::knobArea() const
{
    if (swingKnob == nullptr || velocityDepthKnob == nullptr || magnetismKnob == nullptr)
        return std::nullopt;

    return swingKnob->getBounds().getUnion (velocityDepthKnob->getBounds()).getUnion (magnetismKnob->getBounds());
}

juce::int64 GrooveUI::backdropKey() const
{
    // The backdrop follows the layout: the knob panel hugs the knobs, the frame the step editor.
    const auto knobs = knobArea().value_or (juce::Rectangle<int>());
    // A hidden step editor counts as no frame, the same test as in paintBackdrop. The two must
    // agree, or showing and hiding the editor would not change the key.
    const auto frame = grooveEditor != nullptr && grooveEditor->isVisible() ? grooveEditor->getBounds() : juce::Rectangle<int>();

    // The 1 or 0 tells missing knobs from knobs whose bounds are still empty, which would
    // otherwise give the same four zeros.
    return StaticLayerCache::makeKey ({ knobs.getX(), knobs.getY(), knobs.getWidth(), knobs.getHeight(), knobArea().has_value() ? 1 : 0,
                                        frame.getX(), frame.getY(), frame.getWidth(), frame.getHeight() });
}

void GrooveUI::paintBackdrop (juce::Graphics& g) const
{
    PanelArtwork::BackdropLayout layout;
    layout.panel = getLocalBounds();
    layout.knobs = knobArea();

    if (grooveEditor != nullptr && grooveEditor->isVisible())
        layout.stepEditorFrame = grooveEditor->getBounds();

    // Left out of the key because the text is fixed when the plug-in is built.
    layout.footerText = getVersionText();
    PanelArtwork::paintBackdrop (g, layout);
}

// The juce::String has to come first: the version macro is a string literal, and two plain
// literals cannot be joined with +.
juce::String GrooveUI::getVersionText()
{
    // The plug-in's own version, as the host lists it, never a number kept by hand.
    return juce::String ("Swingloom v") + JucePlugin_VersionString;
}

// JUCE calls this after the children have painted, so the frame, glyphs and icon lie on top of the
// controls they decorate.
void GrooveUI::paintOverChildren (juce::Graphics& g)
{
    if (grooveEditor != nullptr && grooveEditor->getWidth() >= 1 && grooveEditor->getHeight() >= 1)
        PanelArtwork::paintStepEditorFrame (g, grooveEditor->getBounds());

    // A playhead repaint covers the step editor's ruler only: the header's paths need not be built.
    const auto reaches = [&g] (juce::Rectangle<float> area) { return g.clipRegionIntersects (area.expanded (2.0f).getSmallestIntegerContainer()); };

    // The margin of 2 pixels and the rounding outwards allow for strokes that spill over the edge:
    // a span from 10.5 to 20.5 is tested as 8 to 23.
    if (reaches (strandSlotBounds.toFloat()))
        PanelArtwork::paintHelix (g, strandSlotBounds, isGrooveBReady());

    paintSectionCaptions (g);

    const auto glyphOrigin = [] (const juce::Component& box)
    {
        // Sets an 11 by 20 glyph 4 pixels inside the box's left edge and centres it vertically. A
        // box at (100, 10) with height 28 gives (104, 14), as 10 + 14 - 10 is 14.
        return juce::Rectangle<float> ((float) box.getX() + 4.0f, (float) box.getY() + (float) box.getHeight() / 2.0f - 10.0f, 11.0f, 20.0f);
    };

    if (grooveTemplateSelector != nullptr && reaches (glyphOrigin (*grooveTemplateSelector)))
        PanelArtwork::drawStrandGlyph (g, glyphOrigin (*grooveTemplateSelector), ColorScheme::electricCyan, false);

    // The last argument follows Groove B's readiness, while Groove A's glyph above is always drawn
    // with false.
    if (groove2Selector != nullptr && reaches (glyphOrigin (*groove2Selector)))
        PanelArtwork::drawStrandGlyph (g, glyphOrigin (*groove2Selector), juce::Colour (0xFF9A8CFFu), ! isGrooveBReady());

    // The icon is painted over the button, so it has to be told the enabled state to match it.
    if (combineButton != nullptr && reaches (combineButton->getBounds().toFloat()))
        PanelArtwork::paintCombineIcon (g, combineButton->getBounds(), combineButton->isEnabled());
}

void GrooveUI::paintSectionCaptions (juce::Graphics& g) const
{
    // A caption spans its selectors; one whose selectors were not built is left out.
    const auto caption = [] (const char* text, const juce::Component* from, const juce::Component* to)
    {
        // The width runs from the left edge of the first selector to the right edge of the last,
        // gap included: selectors starting at 20 and ending at 320 give a caption 300 wide.
        return from != nullptr && to != nullptr ? PanelArtwork::Caption { text, from->getX(), to->getRight() - from->getX() }
                                                : PanelArtwork::Caption { text, 0, 0 };
    };

    // A caption over a single selector names it as both ends, which makes the caption as wide as
    // that selector.
    PanelArtwork::paintSectionCaptions (g, sectionLabelBounds,
                                        { caption ("Groove Sources", grooveTemplateSelector.get(), groove2Selector.get()),
                                          caption ("Method", combinationSelector.get(), combinationSelector.get()),
                                          caption ("Velocity Pattern", velocityPatternSelector.get(), velocityPatternSelector.get()) });
}
