#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class ActiveStepsSlider;
class GrooveEditor;
class GroupedBlockMicrotimingPanel;
class ParameterKnob;
class PulseWeaverAudioProcessor;
class SelectorRow;

/** What the main panel shows follows the processor and its editing engine: the step grid, the
    knobs, the active-steps slider, the undo and redo buttons, the shown block, the groove and
    velocity pattern named in Groove A and Velocity Pattern, and the stored Groove B and method. It
    listens to the processor's change message and receives the engine's block messages for as long
    as it exists.

    Threads: message thread only. Other threads reach it only through the processor's pending-change
    mask and change message and the engine's posted block messages. */
class PanelSync : private juce::ChangeListener,
                  private juce::MessageListener
{
public:
    /** The panel's children it keeps up to date; borrowed, they outlive the sync. */
    struct Controls
    {
        GrooveEditor* stepGrid;                         // null without a processor
        GroupedBlockMicrotimingPanel& microtimingPanel;
        ActiveStepsSlider& activeSteps;
        ParameterKnob& swing;
        ParameterKnob& velocityDepth;
        ParameterKnob& magnetism;
        juce::Button& undo;
        juce::Button& redo;
        SelectorRow& selectors;
    };

    /** What the sync asks of the panel; an empty callback does nothing. */
    struct Display
    {
        std::function<void()> repaintPanel;             // a deleted block, or every display refreshed
        std::function<void()> activeStepsCut;           // a new grid cut the active steps to the maximum
                                                        // the slider showed already, so it told no one
    };

    /** The period of the panel's timer, and the least time between two rebuilds of the step grid. */
    static constexpr int refreshIntervalMs = 33;

    /** Sets the active-steps slider to the processor's count in the published grid's range, has
        the slider write the processor's count, and registers with the processor and its engine;
        a null processor gives a sync that only clears what it shows. */
    PanelSync (PulseWeaverAudioProcessor* processor, Controls controls, Display display);

    /** Unhooks the slider and unregisters. A microtiming knob drag cut short by the window
        closing still closes its undo step; block messages already queued are dropped with the
        message listener. */
    ~PanelSync() override;

    /** Rebuilds the step grid from the engine, at most once per refresh interval in the whole
        process; the first call after start-up only starts the clock. */
    void refreshGrooveDisplay();

    /** Sets the three knobs to the engine's swing, depth (in percent) and magnetism, calling no
        hook; a knob being dragged keeps its value. */
    void updateParameterControls();

    /** After an action edited the groove: refreshes the grid and the active-steps slider. */
    void refreshAllDisplays();

    /** A GrooveChangeMessage forwarded by the editor window; acts on TemplateLoaded only. */
    void handleGrooveChangeMessage (const juce::Message& message);

    /** One tick of the panel's timer: the knobs, undo and redo enablement and the playhead. */
    void tick();

    /** The panel became visible: knobs, active steps, the selectors and the grid as the
        processor holds them now. */
    void showCurrentState();

    /** After an import loaded the groove: Groove A shows it, knobs neutral, no block shown. */
    void showImportedGroove (const juce::String& name);

    /** Sets the knobs to no swing, full depth and no magnetism; told to their hooks or not. */
    void showNeutralKnobs (bool notifyHooks);

    /** Neither the microtiming panel nor the step grid's block panel shows a block. */
    void clearShownBlock();

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void handleMessage (const juce::Message&) override;
    void resyncTimingDivision();
    void repaintStepGrid();

    /** Groove A, Velocity Pattern and the active-steps slider as the playing groove has them;
        Groove B and the method as the processor stores them. */
    void showPlayingGroove();
    void showActiveSteps();

    PulseWeaverAudioProcessor* processor;   // borrowed; outlives the sync
    Controls controls;
    Display display;

    JUCE_DECLARE_NON_COPYABLE (PanelSync)
};
