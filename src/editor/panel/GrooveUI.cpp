#include "editor/panel/GrooveUI.h"

#include "editor/panel/BlockMessageDisplay.h"
#include "editor/panel/GrooveSaveFlow.h"
#include "editor/panel/GrooveSelectorLists.h"
#include "editor/panel/MainPanelActions.h"
#include "editor/panel/MicrotimingPanelWiring.h"
#include "editor/panel/MidiOutputControls.h"
#include "editor/panel/PanelArtwork.h"
#include "editor/panel/PanelControlFactory.h"
#include "editor/panel/PanelLayout.h"
#include "editor/panel/UndoKeys.h"
#include "editor/stepgrid/GrooveEditor.h"
#include "model/groove/DiagnosticLine.h"
#include "plugin/PulseWeaverAudioProcessor.h"
#include "ui/controls/ActiveStepsSlider.h"
#include "ui/look/ColorScheme.h"
#include "ui/exchange/DragButton.h"
#include "ui/exchange/FileDropZone.h"
#include "ui/blocks/GroupedBlockControlPanel.h"
#include "ui/blocks/GroupedBlockMicrotimingPanel.h"
#include "ui/browser/CombinationMethodProvider.h"
#include "ui/look/GrooveCustomLookAndFeel.h"
#include "ui/browser/PresetBrowserOverlay.h"
#include "ui/browser/SaveGrooveDialog.h"
#include "ui/browser/TemplatePresetProvider.h"
#include "ui/browser/VelocityPatternProvider.h"
#include "ui/controls/ParameterKnob.h"

#include <chrono>
#include <cmath>
#include <optional>

namespace ColorScheme = Swingloom::ColorScheme;

namespace
{
    /** The published groove's steps per bar; 16 without an engine or a published groove. */
    int publishedStepsPerBar (const PulseWeaverAudioProcessor* processor)
    {
        if (processor == nullptr || processor->getLiveGrooveEditor() == nullptr)
            return 16;

        const GrooveTemplateManager::ScopedReader reader (processor->getLiveGrooveEditor()->getTemplateManager());
        return reader.get() != nullptr ? reader->getNumSteps() : 16;
    }

    /** Opens an undo group on the processor's engine that closes when the last copy of the result
        goes (or at once when there is no engine); safe to outlive the processor. */
    std::shared_ptr<void> openUndoGroup (PulseWeaverAudioProcessor* processor, const juce::String& name)
    {
        auto* engine = processor != nullptr ? processor->getLiveGrooveEditor() : nullptr;

        if (engine == nullptr)
            return {};

        engine->beginUndoGroup (name);

        return { nullptr, [weak = juce::WeakReference<PulseWeaverAudioProcessor> (processor)] (void*)
                 {
                     if (auto* owner = weak.get())
                         if (auto* e = owner->getLiveGrooveEditor())
                             e->endUndoGroup();
                 } };
    }

    Swingloom::TimingDivision engineDivision (const PulseWeaverAudioProcessor* processor)
    {
        if (processor == nullptr || processor->getLiveGrooveEditor() == nullptr)
            return Swingloom::SixteenthNotes;

        return processor->getLiveGrooveEditor()->getTimingParadigm();
    }
}

//==============================================================================
GrooveUI::GrooveUI (PulseWeaverAudioProcessor* processorToUse)
    : processor (processorToUse)
{
    setSize (800, 600);
    setOpaque (true);
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (true);
    addMouseListener (&tooltipHover, true);

    createControls();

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

    for (auto* box : { grooveTemplateSelector.get(), velocityPatternSelector.get(), groove2Selector.get(), combinationSelector.get() })
        box->addListener (this);

    for (auto* button : std::initializer_list<juce::Button*> { combineButton.get(), infectifyButton.get(), exportButton.get(),
                                                              saveButton.get(), undoButton.get(), redoButton.get() })
        if (button != nullptr)
            button->addListener (this);

    activeStepsSlider->addListener (this);

    setupEventListeners();
    connectActions();

    if (processor != nullptr)
    {
        setupActiveStepsSlider();
        processor->addChangeListener (this);

        if (auto* engine = processor->getLiveGrooveEditor())
            engine->setBlockListener (this);
    }

    constructionComplete = true;
    resized();
    initializeComponentPropertiesSafely();
    startTimer (refreshIntervalMs);
}

GrooveUI::~GrooveUI()
{
    removeMouseListener (&tooltipHover);
    tooltipWindow.reset();
    stopTimer();
    clearHooks();

    grooveTemplateSelector->removeListener (this);
    velocityPatternSelector->removeListener (this);

    for (auto* button : { combineButton.get(), infectifyButton.get(), undoButton.get(), redoButton.get() })
        button->removeListener (this);

    if (processor != nullptr)
    {
        processor->removeChangeListener (this);

        // A knob drag cut short by the window closing still closes its undo step.
        microtimingPanel->endGesture();

        // From here on the engine drops block messages instead of posting them to a dying panel;
        // those already queued are discarded with the message listener base.
        if (auto* engine = processor->getLiveGrooveEditor())
            engine->setBlockListener (nullptr);

        processor = nullptr;
    }
}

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
    auto selectors = PanelControlFactory::makeSelectors();
    grooveTemplateSelector = std::move (selectors.grooveA);
    velocityPatternSelector = std::move (selectors.velocityPattern);
    groove2Selector = std::move (selectors.grooveB);
    combinationSelector = std::move (selectors.combination);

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

    activeStepsSlider = PanelControlFactory::makeActiveStepsSlider (engineDivision (processor));

    // Added in this order, they stack as they always have.
    for (auto* child : std::initializer_list<juce::Component*> {
             grooveTemplateSelector.get(), velocityPatternSelector.get(), groove2Selector.get(), combinationSelector.get(),
             combineButton.get(), clearButton.get(), infectifyButton.get(), helpButton.get(), undoButton.get(), redoButton.get(),
             swingKnob.get(), velocityDepthKnob.get(), magnetismKnob.get(), activeStepsSlider.get() })
        addAndMakeVisible (*child);
}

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

void GrooveUI::setupActiveStepsSlider()
{
    activeStepsSlider->setRange (1.0, 4.0 * publishedStepsPerBar (processor), 1.0);
    activeStepsSlider->setValue (processor->getActiveSteps(), juce::dontSendNotification);

    activeStepsSlider->onActiveStepsChanged = [this] (int count)
    {
        if (processor != nullptr)
            processor->setActiveSteps (count);
    };
}

void GrooveUI::initializeComponentPropertiesSafely()
{
    activeStepsSlider->updateFromTimingParadigm (engineDivision (processor));
    activeStepsSlider->setValue (64, juce::dontSendNotification);

    combineButton->setEnabled (false);
    undoButton->setEnabled (false);
    redoButton->setEnabled (false);

    fillCombinationMethodList();
    refreshTemplateList();
    refreshVelocityPatternList();
    populateGroove2Selector();

    // Construction's guard ends here even where a list above could not be built.
    isProgrammaticUpdate = false;
}

void GrooveUI::fillCombinationMethodList()
{
    GrooveSelectorLists::fillCombinationMethods (*combinationSelector);
    updateCombineButtonState();
}

//==============================================================================
// Groove lists.

void GrooveUI::populateTemplateSelector()
{
    isProgrammaticUpdate = true;

    if (processor != nullptr)
    {
        if (GrooveSelectorLists::fillGrooveSources (*processor, *grooveTemplateSelector, *groove2Selector))
            showCurrentGrooveInGrooveA();
    }
    else
    {
        grooveTemplateSelector->clear (juce::dontSendNotification);
        groove2Selector->clear (juce::dontSendNotification);
        groove2Selector->addItem ("None", 1);
        groove2Selector->setSelectedId (0, juce::dontSendNotification);
    }

    isProgrammaticUpdate = false;
}

void GrooveUI::populateGroove2Selector()
{
    if (processor != nullptr)
        GrooveSelectorLists::fillGrooveB (*processor, *groove2Selector);
}

void GrooveUI::refreshTemplateList()
{
    static bool isRefreshingTemplates = false;

    if (isRefreshingTemplates || processor == nullptr)
        return;

    const juce::ScopedValueSetter<bool> refreshing (isRefreshingTemplates, true);
    const juce::ScopedValueSetter<bool> guard (isProgrammaticUpdate, true, false);

    GrooveSelectorLists::fillGrooveA (*processor, *grooveTemplateSelector);
    showCurrentGrooveInGrooveA();
}

void GrooveUI::refreshVelocityPatternList()
{
    static bool isRefreshingPatterns = false;

    if (isRefreshingPatterns)
        return;

    const juce::ScopedValueSetter<bool> refreshing (isRefreshingPatterns, true);
    isProgrammaticUpdate = true;
    GrooveSelectorLists::fillVelocityPatterns (processor != nullptr ? processor->getVelocityPatterns() : nullptr,
                                               *velocityPatternSelector);
    isProgrammaticUpdate = false;
}

//==============================================================================
// Selections made by code.

void GrooveUI::setSelectedTemplate (const juce::String& name)
{
    const juce::ScopedValueSetter<bool> guard (isProgrammaticUpdate, true, false);
    showInGrooveA (name);
}

void GrooveUI::showCurrentGrooveInGrooveA()
{
    if (processor == nullptr)
        return;

    const auto current = processor->getSettings().currentTemplate;
    const juce::ScopedValueSetter<bool> guard (isProgrammaticUpdate, true);
    showInGrooveA (current);
}

void GrooveUI::showInGrooveA (const juce::String& name)
{
    // Most changes leave the groove's name alone: then there is nothing to look up.
    if (grooveTemplateSelector->getSelectedId() != 0 && grooveTemplateSelector->getText() == name)
        return;

    const auto index = name.isNotEmpty() ? GrooveSelectorLists::findItemIndex (*grooveTemplateSelector, name) : -1;
    grooveTemplateSelector->setSelectedId (index >= 0 ? grooveTemplateSelector->getItemId (index) : 0, juce::dontSendNotification);
    grooveTemplateSelector->setTooltip (index >= 0 ? name : juce::String (PanelControlFactory::grooveATooltip));

    // Combine needs a library groove in Groove A.
    if (combineButton != nullptr)
        updateCombineButtonState();
}

void GrooveUI::selectTemplateInCombobox (const juce::String& name)
{
    if (name.isEmpty())
        return;

    const auto index = GrooveSelectorLists::findItemIndex (*grooveTemplateSelector, name);

    if (index < 0)
        return;

    grooveTemplateSelector->setSelectedId (index + 1, juce::dontSendNotification);
    grooveTemplateSelector->setTooltip (name);
}

void GrooveUI::showGroove2Selection (const juce::String& name)
{
    const juce::ScopedValueSetter<bool> guard (isProgrammaticUpdate, true, false);

    for (int i = 0; i < groove2Selector->getNumItems(); ++i)
    {
        if (groove2Selector->getItemText (i) == name)
        {
            groove2Selector->setSelectedId (i + 1, juce::dontSendNotification);
            break;
        }
    }

    updateCombineButtonState();
}

void GrooveUI::showCombinationMethod (int methodId)
{
    const juce::ScopedValueSetter<bool> guard (isProgrammaticUpdate, true, false);
    combinationSelector->setSelectedId (methodId, juce::dontSendNotification);
    updateCombineButtonState();
}

void GrooveUI::updateCombineButtonState()
{
    const auto aChosen = grooveTemplateSelector->getSelectedId() > 0;
    const auto bChosen = groove2Selector->getSelectedId() > 0;
    const auto bNotNone = groove2Selector->getText() != "None";
    const auto methodChosen = combinationSelector->getSelectedId() > 0;

    const auto ready = bChosen && bNotNone;
    const auto enable = aChosen && bChosen && methodChosen && bNotNone;

    if (ready != grooveBReady)
    {
        grooveBReady = ready;
        groove2Selector->getProperties().set ("onDeck", ! ready);
        groove2Selector->setColour (juce::ComboBox::textColourId,
                                    ready ? juce::Colour (0xFF9A8CFFu) : ColorScheme::textSecondary.withAlpha ((juce::uint8) 0x8C));
        groove2Selector->repaint();
        combinationSelector->setEnabled (ready);
        repaint (0, 0, getWidth(), juce::jmin (getHeight(), 40));
    }

    if (combineButton->isEnabled() != enable)
    {
        combineButton->setEnabled (enable);
        combineButton->setColour (juce::TextButton::buttonColourId,
                                  enable ? ColorScheme::electricCyan.withAlpha ((juce::uint8) 0xE6)
                                         : ColorScheme::surfaceDim.withAlpha ((juce::uint8) 0x99));
        combineButton->repaint();
    }
}

//==============================================================================
// Synchronisation.

void GrooveUI::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (processor == nullptr || source != static_cast<juce::ChangeBroadcaster*> (processor))
        return;

    const auto changes = processor->takePendingChanges();
    const auto has = [changes] (GrooveChangeMessage::ChangeType type) { return (changes & ((juce::uint64) 1 << (int) type)) != 0; };

    // Several notifications may arrive as one callback: each kind is handled once, in bit order.
    if (has (GrooveChangeMessage::TemplateLoaded))
        refreshGrooveDisplay();

    if (has (GrooveChangeMessage::GrooveChanged))
        repaintGrooveEditor();

    if (has (GrooveChangeMessage::TimingParadigmChanged))
        resyncTimingDivision();

    // Loads, undo, a division switch and a host's restore all may rename what plays.
    showCurrentGrooveInGrooveA();
}

void GrooveUI::resyncTimingDivision()
{
    if (grooveEditor != nullptr)
        grooveEditor->syncTimingParadigmFromProcessor();

    const auto division = engineDivision (processor);

    if (processor != nullptr)
    {
        const auto maximum = 4 * publishedStepsPerBar (processor);
        const auto active = processor->getActiveSteps();

        activeStepsSlider->updateFromTimingParadigm (division);

        if (active > maximum)
        {
            // A count the new grid cannot hold is cut, and the cut must reach the processor even
            // when the slider already showed the maximum (the slider notifies only on a change).
            const auto alreadyShown = (int) activeStepsSlider->getValue() == maximum;
            activeStepsSlider->setValue (maximum, juce::sendNotificationSync);

            if (alreadyShown)
                sliderValueChanged (activeStepsSlider.get());
        }
        else
        {
            activeStepsSlider->setValue (active, juce::dontSendNotification);
        }
    }

    microtimingPanel->clearActiveBlock();

    if (processor != nullptr)
        microtimingPanel->updateTimingParadigm (Swingloom::getStepsPerBar (division));

    if (grooveEditor != nullptr)
    {
        grooveEditor->getBlockControlPanel().clearActiveBlock();
        grooveEditor->repaint();
    }
}

void GrooveUI::handleGrooveChangeMessage (const juce::Message& message)
{
    const auto* change = dynamic_cast<const GrooveChangeMessage*> (&message);

    if (change == nullptr || change->type != GrooveChangeMessage::TemplateLoaded)
        return;

    showCurrentGrooveInGrooveA();

    if (grooveEditor != nullptr)
    {
        grooveEditor->refreshFromLiveEditor();
        grooveEditor->repaint();
    }

    microtimingPanel->clearActiveBlock();

    if (grooveEditor != nullptr)
        grooveEditor->getBlockControlPanel().clearActiveBlock();
}

void GrooveUI::handleMessage (const juce::Message& message)
{
    const auto* blockMessage = dynamic_cast<const BlockMessage*> (&message);

    if (blockMessage == nullptr)
        return;

    const auto* engine = processor != nullptr ? processor->getLiveGrooveEditor() : nullptr;

    if (BlockMessageDisplay::show (*blockMessage, engine, grooveEditor.get(), *microtimingPanel))
        repaint();
}

void GrooveUI::timerCallback()
{
    updateParameterControls();

    if (processor != nullptr)
    {
        const auto* engine = processor->getLiveGrooveEditor();
        undoButton->setEnabled (engine != nullptr && engine->canUndo());
        redoButton->setEnabled (engine != nullptr && engine->canRedo());

        if (grooveEditor != nullptr)
            grooveEditor->updatePlaybackPosition (processor->position16.load(), processor->isPlaying.load());
    }

    if (tooltipWindow != nullptr && ! isMouseOverOrDragging (true))
        tooltipWindow.reset();
}

void GrooveUI::watchForTooltips()
{
    if (tooltipWindow != nullptr)
        return;

    tooltipWindow = std::make_unique<juce::TooltipWindow> (this, 700);
    tooltipWindow->setOpaque (false);
}

void GrooveUI::refreshGrooveDisplay()
{
    using Clock = std::chrono::steady_clock;

    // One clock for every panel of the process: opening a second editor does not double the rate.
    static std::optional<Clock::time_point> lastRefresh;
    const auto now = Clock::now();

    if (! lastRefresh.has_value())
        lastRefresh = now;

    if (now - *lastRefresh < std::chrono::milliseconds (refreshIntervalMs))
        return;

    lastRefresh = now;

    if (grooveEditor != nullptr)
    {
        grooveEditor->refreshFromLiveEditor();
        grooveEditor->repaint();
    }
}

void GrooveUI::updateParameterControls()
{
    if (processor == nullptr)
        return;

    const auto* engine = processor->getLiveGrooveEditor();
    const auto swing = engine != nullptr ? engine->getSwingAmount() : 0.0f;
    const auto depth = engine != nullptr ? engine->getVelocityDepth() * 100.0f : 100.0f;
    const auto magnetism = engine != nullptr ? engine->getBeatMagnetism() : 0.0f;

    swingKnob->setValue (swing, false);
    velocityDepthKnob->setValue (depth, false);
    magnetismKnob->setValue (magnetism, false);
}

void GrooveUI::refreshAllDisplays()
{
    refreshGrooveDisplay();
    repaintGrooveEditor();

    if (processor != nullptr)
        activeStepsSlider->setValue (processor->getActiveSteps(), juce::dontSendNotification);

    repaintGrooveEditor();
    repaint();
}

void GrooveUI::repaintGrooveEditor()
{
    if (grooveEditor != nullptr)
        grooveEditor->repaint();
}

void GrooveUI::sliderValueChanged (juce::Slider* slider)
{
    if (processor == nullptr || slider != activeStepsSlider.get())
        return;

    if (onActiveStepsChanged)
        onActiveStepsChanged ((int) slider->getValue());
}

void GrooveUI::comboBoxChanged (juce::ComboBox* box)
{
    if (box == nullptr || isProgrammaticUpdate)
        return;

    const auto text = box->getText();

    if (box == grooveTemplateSelector.get())
    {
        if (text.isNotEmpty() && onTemplateSelected)
            onTemplateSelected (text);

        updateCombineButtonState();
    }
    else if (box == velocityPatternSelector.get())
    {
        if (text.isNotEmpty() && onVelocityPatternSelected)
            requestVelocityPattern (text);
    }
    else if (box == groove2Selector.get())
    {
        updateCombineButtonState();

        if (processor != nullptr)
            processor->changeSettings ([&text] (PluginState::Settings& s) { s.selectedGroove2 = text; });
    }
    else if (box == combinationSelector.get())
    {
        updateCombineButtonState();

        if (processor != nullptr)
        {
            const auto method = box->getSelectedId();
            processor->changeSettings ([method] (PluginState::Settings& s) { s.selectedCombinationMethod = method; });
        }
    }

    repaintGrooveEditor();
}

void GrooveUI::buttonClicked (juce::Button* button)
{
    try
    {
        if (button == undoButton.get() && onUndo)
            onUndo();
        else if (button == redoButton.get() && onRedo)
            onRedo();
        else if (button == combineButton.get())
            requestGrooveCombine (grooveTemplateSelector->getText(), groove2Selector->getText(), combinationSelector->getSelectedId());
        else if (button == infectifyButton.get())
            humaniseGroove();
        else if (button == saveButton.get())
            showSaveGrooveDialog();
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

void GrooveUI::visibilityChanged()
{
    if (! isVisible() || processor == nullptr)
        return;

    updateParameterControls();
    activeStepsSlider->setValue (processor->getActiveSteps(), juce::dontSendNotification);

    const auto pattern = processor->getSettings().selectedVelocityPattern;

    showCurrentGrooveInGrooveA();

    if (pattern.isNotEmpty() && pattern != "None")
    {
        const auto index = GrooveSelectorLists::findItemIndex (*velocityPatternSelector, pattern);

        if (index >= 0)
            velocityPatternSelector->setSelectedId (index + 1, juce::dontSendNotification);
    }

    if (grooveEditor != nullptr)
        grooveEditor->refreshFromLiveEditor();
}

//==============================================================================
// Mouse and keys.

void GrooveUI::forwardMouseToGrooveEditor (const juce::MouseEvent& e, void (juce::Component::*handler) (const juce::MouseEvent&))
{
    if (grooveEditor == nullptr)
        return;

    const auto position = e.getEventRelativeTo (this).getPosition();

    if (grooveEditor->getBounds().contains (position))
        ((*grooveEditor).*handler) (e.getEventRelativeTo (grooveEditor.get()));
}

void GrooveUI::mouseDown (const juce::MouseEvent& e)  { forwardMouseToGrooveEditor (e, &juce::Component::mouseDown); }
void GrooveUI::mouseDrag (const juce::MouseEvent& e)  { forwardMouseToGrooveEditor (e, &juce::Component::mouseDrag); }
void GrooveUI::mouseUp (const juce::MouseEvent& e)    { forwardMouseToGrooveEditor (e, &juce::Component::mouseUp); }

void GrooveUI::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto position = e.getEventRelativeTo (this).getPosition();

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

    reset (*swingKnob, 0.0f, onSwingChanged)
        || reset (*velocityDepthKnob, 100.0f, onVelocityDepthChanged)
        || reset (*magnetismKnob, 0.0f, onMagnetismChanged);
}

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

    for (const auto& [child, area] : placed)
        if (child != nullptr)
            child->setBounds (area);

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
    backdrop.draw (g, getLocalBounds(), backdropKey(), [this] (juce::Graphics& layer) { paintBackdrop (layer); });
}

void GrooveUI::setBackdropCached (bool shouldCache) noexcept
{
    backdrop.setEnabled (shouldCache);
}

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
    const auto frame = grooveEditor != nullptr && grooveEditor->isVisible() ? grooveEditor->getBounds() : juce::Rectangle<int>();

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

    layout.footerText = getVersionText();
    PanelArtwork::paintBackdrop (g, layout);
}

juce::String GrooveUI::getVersionText()
{
    // The plug-in's own version, as the host lists it, never a number kept by hand.
    return juce::String ("Swingloom v") + JucePlugin_VersionString;
}

void GrooveUI::paintOverChildren (juce::Graphics& g)
{
    if (grooveEditor != nullptr && grooveEditor->getWidth() >= 1 && grooveEditor->getHeight() >= 1)
        PanelArtwork::paintStepEditorFrame (g, grooveEditor->getBounds());

    // A playhead repaint covers the step editor's ruler only: the header's paths need not be built.
    const auto reaches = [&g] (juce::Rectangle<float> area) { return g.clipRegionIntersects (area.expanded (2.0f).getSmallestIntegerContainer()); };

    if (reaches (strandSlotBounds.toFloat()))
        PanelArtwork::paintHelix (g, strandSlotBounds, grooveBReady);

    paintSectionCaptions (g);

    const auto glyphOrigin = [] (const juce::Component& box)
    {
        return juce::Rectangle<float> ((float) box.getX() + 4.0f, (float) box.getY() + (float) box.getHeight() / 2.0f - 10.0f, 11.0f, 20.0f);
    };

    if (grooveTemplateSelector != nullptr && reaches (glyphOrigin (*grooveTemplateSelector)))
        PanelArtwork::drawStrandGlyph (g, glyphOrigin (*grooveTemplateSelector), ColorScheme::electricCyan, false);

    if (groove2Selector != nullptr && reaches (glyphOrigin (*groove2Selector)))
        PanelArtwork::drawStrandGlyph (g, glyphOrigin (*groove2Selector), juce::Colour (0xFF9A8CFFu), ! grooveBReady);

    if (combineButton != nullptr && reaches (combineButton->getBounds().toFloat()))
        PanelArtwork::paintCombineIcon (g, combineButton->getBounds(), combineButton->isEnabled());
}

void GrooveUI::paintSectionCaptions (juce::Graphics& g) const
{
    // A caption spans its selectors; one whose selectors were not built is left out.
    const auto caption = [] (const char* text, const juce::Component* from, const juce::Component* to)
    {
        return from != nullptr && to != nullptr ? PanelArtwork::Caption { text, from->getX(), to->getRight() - from->getX() }
                                                : PanelArtwork::Caption { text, 0, 0 };
    };

    PanelArtwork::paintSectionCaptions (g, sectionLabelBounds,
                                        { caption ("Groove Sources", grooveTemplateSelector.get(), groove2Selector.get()),
                                          caption ("Method", combinationSelector.get(), combinationSelector.get()),
                                          caption ("Velocity Pattern", velocityPatternSelector.get(), velocityPatternSelector.get()) });
}

//==============================================================================
// User actions: the selectors' browsers, the buttons, grouping and the file imports.

juce::URL GrooveUI::getDocumentationUrl() const
{
    return actions->getDocumentationUrl();
}

void GrooveUI::setSeedSource (SeedSource source)
{
    actions->setSeedSource (std::move (source));
}

void GrooveUI::setUrlLauncher (UrlLauncher launcher)
{
    actions->setUrlLauncher (std::move (launcher));
}

void GrooveUI::setPluginBinary (const juce::File& binary)
{
    actions->setPluginBinary (binary);
}

void GrooveUI::connectActions()
{
    MainPanelActions::Display display;
    display.grooveListsChanged = [this] { populateTemplateSelector(); };
    display.grooveLoaded = [this] (const juce::String& name) { showImportedGroove (name); };
    display.grooveEdited = [this] { refreshAllDisplays(); repaintGrooveEditor(); };
    display.stepGridRegrouped = [this] { repaint(); };
    actions = std::make_unique<MainPanelActions> (processor, grooveEditor.get(), std::move (display));

    const SafePointer<GrooveUI> safeThis (this);

    // Each pick function may outlive the panel inside a browser that is still closing.
    auto pick = [safeThis] (void (GrooveUI::*handler) (const juce::String&))
    {
        return [safeThis, handler] (const juce::String& name)
        {
            if (auto* panel = safeThis.getComponent())
                (panel->*handler) (name);
        };
    };

    grooveTemplateSelector->onPopupRequested = [this, pick]
    {
        // Every groove the browser loads until it closes (with its callback) is one undo step:
        // undo gives back the groove from before the browsing.
        showPresetBrowser (grooveTemplateSelector.get(),
                           std::make_unique<TemplatePresetProvider> (processor, "Groove A", "Load a groove into the editor"),
                           [load = pick (&GrooveUI::pickGrooveA), browsing = openUndoGroup (processor, "Browse Grooves")]
                           (const juce::String& name) { load (name); });
    };

    groove2Selector->onPopupRequested = [this, pick]
    {
        showPresetBrowser (groove2Selector.get(),
                           std::make_unique<TemplatePresetProvider> (processor, "Groove B", "Select a groove to combine with Groove A"),
                           pick (&GrooveUI::pickGrooveB));
    };

    velocityPatternSelector->onPopupRequested = [this, pick]
    {
        showPresetBrowser (velocityPatternSelector.get(), std::make_unique<VelocityPatternProvider> (processor),
                           pick (&GrooveUI::pickVelocityPattern));
    };

    combinationSelector->onPopupRequested = [this, pick]
    {
        showPresetBrowser (combinationSelector.get(), std::make_unique<CombinationMethodProvider>(),
                           pick (&GrooveUI::pickCombinationMethod));
    };

    clearButton->onClick = [this]
    {
        try
        {
            clearGroove();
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
        grooveEditor->onGroupSelection = [this] { createGroupedBlockFromSelection(); };
        grooveEditor->onBlockSelected = [this] (const GroupedBlock& block) { microtimingPanel->setActiveBlock (block); };
        grooveEditor->onSelectedBlockChanged = [this] (const GroupedBlock& block) { microtimingPanel->refreshActiveBlock (block); };
        grooveEditor->onBlockCleared = [this] { microtimingPanel->clearActiveBlock(); };
    }
}

void GrooveUI::showPresetBrowser (BrowserTriggerComboBox*, std::unique_ptr<PresetBrowserDataProvider> provider,
                                  std::function<void (const juce::String&)> onSelect)
{
    PresetBrowserOverlay::show (this, std::move (provider), std::move (onSelect));
}

void GrooveUI::pickGrooveA (const juce::String& name)
{
    {
        const juce::ScopedValueSetter<bool> guard (isProgrammaticUpdate, true, false);
        selectTemplateInCombobox (name);
    }

    if (onTemplateSelected)
        onTemplateSelected (name);
}

void GrooveUI::showPickedItem (juce::ComboBox& box, const juce::String& name)
{
    const juce::ScopedValueSetter<bool> guard (isProgrammaticUpdate, true, false);
    GrooveSelectorLists::selectItemWithText (box, name);
    box.setTooltip (name);
}

void GrooveUI::pickGrooveB (const juce::String& name)
{
    showPickedItem (*groove2Selector, name);

    if (processor != nullptr)
        processor->changeSettings ([&name] (PluginState::Settings& s) { s.selectedGroove2 = name; });

    updateCombineButtonState();
}

void GrooveUI::pickVelocityPattern (const juce::String& name)
{
    showPickedItem (*velocityPatternSelector, name);

    requestVelocityPattern (name);
}

void GrooveUI::pickCombinationMethod (const juce::String& name)
{
    showPickedItem (*combinationSelector, name);

    if (processor != nullptr)
    {
        const auto method = combinationSelector->getSelectedId();
        processor->changeSettings ([method] (PluginState::Settings& s) { s.selectedCombinationMethod = method; });
    }

    updateCombineButtonState();
}

//==============================================================================
void GrooveUI::requestVelocityPattern (const juce::String& name)
{
    // The hook is read when the pattern is laid: a question may be answered after it was bound.
    actions->requestVelocityPattern (name,
                                     [this] (const juce::String& pattern)
                                     {
                                         if (onVelocityPatternSelected)
                                             onVelocityPatternSelected (pattern);
                                         else if (processor != nullptr)
                                             processor->applyVelocityPattern (pattern);
                                     },
                                     [this] (const juce::String& previous) { restoreVelocityPatternSelection (previous); });
}

void GrooveUI::restoreVelocityPatternSelection (const juce::String& previous)
{
    const auto shown = previous.isNotEmpty() ? previous : juce::String ("None");
    const juce::ScopedValueSetter<bool> guard (isProgrammaticUpdate, true, false);

    if (! GrooveSelectorLists::selectItemWithText (*velocityPatternSelector, shown))
        velocityPatternSelector->setSelectedId (1, juce::dontSendNotification);

    velocityPatternSelector->setTooltip (shown);
}

//==============================================================================
void GrooveUI::createGroupedBlockFromSelection()
{
    actions->groupSelection();
}

//==============================================================================
void GrooveUI::showSaveGrooveDialog()
{
    const SafePointer<GrooveUI> safeThis (this);

    SaveGrooveDialog::show (this, GrooveSaveFlow::getCategories(),
                            GrooveSaveFlow::makeDefaultName (juce::Time::getCurrentTime()),
                            [safeThis] (const juce::String& name, const juce::String& category)
                            {
                                if (safeThis != nullptr)
                                    safeThis->saveGroove (name, category);
                            });
}

void GrooveUI::saveGroove (const juce::String& name, const juce::String& category)
{
    if (! actions->save (name, category))
        return;

    populateTemplateSelector();
    updateCombineButtonState();
}

void GrooveUI::showSaveError (const juce::String& text)
{
    MainPanelActions::showSaveError (text);
}

//==============================================================================
void GrooveUI::requestGrooveCombine (const juce::String& nameA, const juce::String& nameB, int methodId)
{
    const auto combined = actions->combine (nameA, nameB, methodId, combinationSelector->getText(), *this);

    // The new groove is loaded already; Groove A lists and shows it, Groove B keeps its choice.
    if (! combined.has_value())
        return;

    populateTemplateSelector();
    {
        const juce::ScopedValueSetter<bool> guard (isProgrammaticUpdate, true, false);
        selectTemplateInCombobox (*combined);
        GrooveSelectorLists::selectItemWithText (*groove2Selector, nameB);
    }
    updateCombineButtonState();
}

//==============================================================================
void GrooveUI::clearGroove()
{
    if (processor == nullptr)
        return;

    // "Straight" is loaded directly, blocks and all, so that Clear works also when Groove A shows
    // it already, and nothing of the groove before stays playing.
    auto grooveName = juce::String ("Straight");

    if (GrooveSelectorLists::findItemIndex (*grooveTemplateSelector, grooveName) < 0 && grooveTemplateSelector->getNumItems() > 0)
        grooveName = grooveTemplateSelector->getItemText (0);

    const auto loaded = processor->loadTemplate (grooveName);

    {
        const juce::ScopedValueSetter<bool> guard (isProgrammaticUpdate, true, false);

        if (loaded)
            selectTemplateInCombobox (grooveName);

        groove2Selector->setSelectedId (0, juce::dontSendNotification);
        velocityPatternSelector->setSelectedId (0, juce::dontSendNotification);
        combinationSelector->setSelectedId (0, juce::dontSendNotification);
    }

    processor->changeSettings ([] (PluginState::Settings& s)
    {
        s.selectedGroove2 = {};
        s.selectedCombinationMethod = 0;
        s.selectedVelocityPattern = {};
    });

    updateCombineButtonState();

    swingKnob->setValue (0.0f, true);
    velocityDepthKnob->setValue (100.0f, true);
    magnetismKnob->setValue (0.0f, true);

    // The load has switched the division; the selector follows without asking again.
    if (grooveEditor != nullptr)
        grooveEditor->syncTimingParadigmFromProcessor();

    processor->clearAllGroupedBlocks();
    microtimingPanel->clearActiveBlock();

    if (grooveEditor != nullptr)
        grooveEditor->getBlockControlPanel().clearActiveBlock();

    refreshAllDisplays();
    repaintGrooveEditor();
}

//==============================================================================
void GrooveUI::humaniseGroove()
{
    actions->humanise();
}

//==============================================================================
void GrooveUI::importFile (const juce::File& file)
{
    actions->importFile (file, onMidiFileImported);
}

void GrooveUI::showImportedGroove (const juce::String& name)
{
    {
        const juce::ScopedValueSetter<bool> guard (isProgrammaticUpdate, true, false);
        selectTemplateInCombobox (name);
    }

    swingKnob->setValue (0.0f, false);
    velocityDepthKnob->setValue (100.0f, false);
    magnetismKnob->setValue (0.0f, false);
    microtimingPanel->clearActiveBlock();

    if (grooveEditor != nullptr)
    {
        grooveEditor->getBlockControlPanel().clearActiveBlock();
        grooveEditor->refreshFromLiveEditor();
    }
}
