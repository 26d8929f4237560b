/*
 * Keeps the main panel's widgets in step with the processor and its engine. News arrives by
 * several paths: a change broadcast whose details sit in a bit mask, block messages posted by the
 * engine, forwarded groove messages, and a timer tick that polls knobs, undo state and playhead.
 * Values are mostly written into widgets without notification, so that showing a state does not
 * edit it; the active-steps slider also writes back to the processor. The constructor registers
 * the hooks and the destructor takes them down, so the processor and the widgets must still exist
 * at both ends.
 */
#include "editor/panel/PanelSync.h"

#include "editor/panel/BlockMessageDisplay.h"
#include "editor/panel/SelectorRow.h"
#include "editor/stepgrid/GrooveEditor.h"
#include "plugin/PulseWeaverAudioProcessor.h"
#include "ui/blocks/GroupedBlockControlPanel.h"
#include "ui/blocks/GroupedBlockMicrotimingPanel.h"
#include "ui/controls/ActiveStepsSlider.h"
#include "ui/controls/ParameterKnob.h"

#include <chrono>
#include <optional>

namespace
{
    /** The published groove's steps per bar; 16 without an engine or a published groove. */
    int publishedStepsPerBar (const PulseWeaverAudioProcessor* processor)
    {
        if (processor == nullptr || processor->getLiveGrooveEditor() == nullptr)
            return 16;

        // The reader stays in scope until the step count has been read, so the template is not
        // used after its release.
        const GrooveTemplateManager::ScopedReader reader (processor->getLiveGrooveEditor()->getTemplateManager());
        return reader.get() != nullptr ? reader->getNumSteps() : 16;
    }

    void call (const std::function<void()>& callback)
    {
        if (callback)
            callback();
    }
}

PanelSync::PanelSync (PulseWeaverAudioProcessor* processorToUse, Controls controlsToUse, Display displayToUse)
    : processor (processorToUse),
      controls (controlsToUse),
      display (std::move (displayToUse))
{
    if (processor == nullptr)
        return;

    auto& slider = controls.activeSteps;
    // The range comes first because a slider clamps its value to the range it has: with 16 steps
    // per bar it runs from 1 to 64. The hook is bound last, so this first value is not written
    // back to the processor.
    slider.setRange (1.0, 4.0 * publishedStepsPerBar (processor), 1.0);
    slider.setValue (processor->getActiveSteps(), juce::dontSendNotification);
    slider.onActiveStepsChanged = [this] (int count) { processor->setActiveSteps (count); };

    processor->addChangeListener (this);

    if (auto* engine = processor->getLiveGrooveEditor())
        engine->setBlockListener (this);
}

PanelSync::~PanelSync()
{
    if (processor == nullptr)
        return;

    // The slider outlives this object and its hook captures this, so the hook has to go.
    controls.activeSteps.onActiveStepsChanged = nullptr;
    processor->removeChangeListener (this);
    controls.microtimingPanel.endGesture();

    // From here on the engine drops block messages instead of posting them to a dying panel.
    if (auto* engine = processor->getLiveGrooveEditor())
        engine->setBlockListener (nullptr);
}

//==============================================================================
void PanelSync::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (processor == nullptr || source != static_cast<juce::ChangeBroadcaster*> (processor))
        return;

    // The mask is taken once and tested several times; a change type with value n is bit n.
    const auto changes = processor->takePendingChanges();
    const auto has = [changes] (GrooveChangeMessage::ChangeType type) { return (changes & ((juce::uint64) 1 << (int) type)) != 0; };

    // Several notifications may arrive as one callback: each kind is handled once, in bit order.
    if (has (GrooveChangeMessage::TemplateLoaded))
        refreshGrooveDisplay();

    if (has (GrooveChangeMessage::GrooveChanged))
        repaintStepGrid();

    if (has (GrooveChangeMessage::TimingParadigmChanged))
        resyncTimingDivision();

    // Loads, Clear, Combine, imports, patterns, undo and redo, a division switch and a host's
    // restore all may change what plays: its name, its pattern and its active steps. A restore
    // also brings its own Groove B and method.
    showPlayingGroove();
}

void PanelSync::showPlayingGroove()
{
    // The selector calls skip the list lookup when a box already shows the right name, which keeps
    // this affordable after every change message.
    controls.selectors.showCurrentGroove();
    controls.selectors.showPlayingVelocityPattern();
    controls.selectors.showStoredChoices();
    showActiveSteps();
}

void PanelSync::showActiveSteps()
{
    auto& slider = controls.activeSteps;

    // While the user drags the slider, the count follows the slider rather than the other way round.
    if (processor != nullptr && ! slider.isMouseButtonDown())
        slider.setValue (processor->getActiveSteps(), juce::dontSendNotification);
}

void PanelSync::resyncTimingDivision()
{
    auto& slider = controls.activeSteps;

    if (controls.stepGrid != nullptr)
        controls.stepGrid->syncTimingParadigmFromProcessor();

    const auto division = processor != nullptr ? processor->getTimingDivision() : Swingloom::SixteenthNotes;

    if (processor != nullptr)
    {
        // The limit is four bars of the published groove: at 12 steps per bar a count of 64 is cut
        // to 48, while 40 is kept and just shown.
        const auto maximum = 4 * publishedStepsPerBar (processor);
        const auto active = processor->getActiveSteps();

        // The slider takes its new range before a value is set, as the old range could clamp it.
        slider.updateFromTimingParadigm (division);

        if (active > maximum)
        {
            // A count the new grid cannot hold is cut, and the cut must reach the processor even
            // when the slider already showed the maximum (the slider notifies only on a change).
            const auto alreadyShown = (int) slider.getValue() == maximum;
            slider.setValue (maximum, juce::sendNotificationSync);

            if (alreadyShown)
                call (display.activeStepsCut);
        }
        else
        {
            slider.setValue (active, juce::dontSendNotification);
        }
    }

    controls.microtimingPanel.clearActiveBlock();

    if (processor != nullptr)
        controls.microtimingPanel.updateTimingParadigm (Swingloom::getStepsPerBar (division));

    if (controls.stepGrid != nullptr)
    {
        controls.stepGrid->getBlockControlPanel().clearActiveBlock();
        controls.stepGrid->repaint();
    }
}

void PanelSync::handleGrooveChangeMessage (const juce::Message& message)
{
    const auto* change = dynamic_cast<const GrooveChangeMessage*> (&message);

    if (change == nullptr || change->type != GrooveChangeMessage::TemplateLoaded)
        return;

    // This path refreshes the grid directly, without the rate limit that refreshGrooveDisplay
    // applies to the same kind of change arriving through the mask.
    showPlayingGroove();

    if (controls.stepGrid != nullptr)
    {
        controls.stepGrid->refreshFromLiveEditor();
        controls.stepGrid->repaint();
    }

    clearShownBlock();
}

void PanelSync::handleMessage (const juce::Message& message)
{
    const auto* blockMessage = dynamic_cast<const BlockMessage*> (&message);

    if (blockMessage == nullptr)
        return;

    // Engine and grid are passed on even when null; the panel is repainted only when the display
    // code returns true.
    const auto* engine = processor != nullptr ? processor->getLiveGrooveEditor() : nullptr;

    if (BlockMessageDisplay::show (*blockMessage, engine, controls.stepGrid, controls.microtimingPanel))
        call (display.repaintPanel);
}

//==============================================================================
void PanelSync::tick()
{
    updateParameterControls();

    if (processor == nullptr)
        return;

    const auto* engine = processor->getLiveGrooveEditor();
    // Polled on every tick, so both buttons go grey by themselves when there is no engine or
    // nothing to undo or redo.
    controls.undo.setEnabled (engine != nullptr && engine->canUndo());
    controls.redo.setEnabled (engine != nullptr && engine->canRedo());

    if (controls.stepGrid != nullptr)
        controls.stepGrid->updatePlaybackPosition (processor->position16.load(), processor->isPlaying.load());
}

void PanelSync::refreshGrooveDisplay()
{
    using Clock = std::chrono::steady_clock;

    // One clock for every panel of the process: opening a second editor does not double the rate.
    static std::optional<Clock::time_point> lastRefresh;
    const auto now = Clock::now();

    // The first call sets the clock to now, so the difference below is 0 and it returns. Further
    // calls 20 and 40 ms later give one rebuild, at 40; a skipped call is dropped and not made up
    // later.
    if (! lastRefresh.has_value())
        lastRefresh = now;

    if (now - *lastRefresh < std::chrono::milliseconds (refreshIntervalMs))
        return;

    lastRefresh = now;

    if (controls.stepGrid != nullptr)
    {
        controls.stepGrid->refreshFromLiveEditor();
        controls.stepGrid->repaint();
    }
}

void PanelSync::updateParameterControls()
{
    if (processor == nullptr)
        return;

    // Without an engine the knobs fall back to the values showNeutralKnobs uses. The engine's
    // depth is a fraction and the knob's a percentage: 0.75 shows as 75.
    const auto* engine = processor->getLiveGrooveEditor();
    const auto swing = engine != nullptr ? engine->getSwingAmount() : 0.0f;
    const auto depth = engine != nullptr ? engine->getVelocityDepth() * 100.0f : 100.0f;
    const auto magnetism = engine != nullptr ? engine->getBeatMagnetism() : 0.0f;

    // False keeps the hooks silent; otherwise a polled value would reach them as if the user had
    // turned the knob.
    controls.swing.setValue (swing, false);
    controls.velocityDepth.setValue (depth, false);
    controls.magnetism.setValue (magnetism, false);
}

void PanelSync::refreshAllDisplays()
{
    // This rebuild may be skipped by the rate limit, so the repaint that follows is asked for
    // separately.
    refreshGrooveDisplay();
    repaintStepGrid();
    showActiveSteps();
    repaintStepGrid();
    call (display.repaintPanel);
}

void PanelSync::showCurrentState()
{
    if (processor == nullptr)
        return;

    updateParameterControls();
    showPlayingGroove();

    // Goes straight to the grid, so a panel that has just appeared is not held back by the rate
    // limit.
    if (controls.stepGrid != nullptr)
        controls.stepGrid->refreshFromLiveEditor();
}

void PanelSync::showImportedGroove (const juce::String& name)
{
    // selectGrooveA ignores a name that is not listed, so the lists must hold the import before
    // this call.
    controls.selectors.selectGrooveA (name);
    showNeutralKnobs (false);
    controls.microtimingPanel.clearActiveBlock();

    if (controls.stepGrid != nullptr)
    {
        controls.stepGrid->getBlockControlPanel().clearActiveBlock();
        controls.stepGrid->refreshFromLiveEditor();
    }
}

void PanelSync::showNeutralKnobs (bool notifyHooks)
{
    controls.swing.setValue (0.0f, notifyHooks);
    controls.velocityDepth.setValue (100.0f, notifyHooks);
    controls.magnetism.setValue (0.0f, notifyHooks);
}

void PanelSync::clearShownBlock()
{
    controls.microtimingPanel.clearActiveBlock();

    if (controls.stepGrid != nullptr)
        controls.stepGrid->getBlockControlPanel().clearActiveBlock();
}

void PanelSync::repaintStepGrid()
{
    if (controls.stepGrid != nullptr)
        controls.stepGrid->repaint();
}
