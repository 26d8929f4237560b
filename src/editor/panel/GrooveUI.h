#pragma once

#include "editor/panel/BrowserTriggerComboBox.h"
#include "editor/panel/PanelSync.h"
#include "ui/look/StaticLayerCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class PulseWeaverAudioProcessor;
class ActiveStepsSlider;
class GrooveEditor;
class ParameterKnob;
class DragButton;
class FileDropZone;
class GroupedBlockMicrotimingPanel;
class MainPanelActions;
class MidiOutputControls;
class SelectorActions;
class SelectorRow;

/** The editor window's main panel: every control of the plug-in's interface and the step editor.
    It builds and lays out its children, always at 1200 x 700 (the window scales it), and reports
    its user actions through the hooks below, which the editor window binds to the processor. What
    it shows follows the processor through PanelSync; the selector row is SelectorRow's and
    SelectorActions', the actions on the groove MainPanelActions'.

    Threads: message thread only. Other threads reach the panel only through the processor's
    pending-change mask and change message, the engine's posted block messages and the timer. */
class GrooveUI : public juce::Component,
                 private juce::Slider::Listener,
                 private juce::Button::Listener,
                 private juce::Timer
{
public:
    /** The panel's design size; every layout figure is given at it. */
    static constexpr int designWidth = 1200;
    static constexpr int designHeight = 700;

    /** The timer period of the playhead, knob and undo-button refresh, and of the refresh throttle. */
    static constexpr int refreshIntervalMs = PanelSync::refreshIntervalMs;

    /** Builds every control, registers with the processor and its editing engine and starts the
        timer. The step editor and the export button need the processor. */
    explicit GrooveUI (PulseWeaverAudioProcessor* processor);

    /** Stops the timer, empties the hooks and unregisters before the children go. */
    ~GrooveUI() override;

    //==============================================================================
    // Hooks: the panel's user actions, bound by the editor window; empty until then. Every caller
    // checks that a hook is set.

    std::function<void (const juce::String& grooveName)> onTemplateSelected;
    std::function<void (const juce::String& patternName)> onVelocityPatternSelected;
    std::function<void (float swing)> onSwingChanged;                    // -1..1
    std::function<void (float depthPercent)> onVelocityDepthChanged;     // 0..200 % of the engine's depth
    std::function<void (float magnetism)> onMagnetismChanged;            // -1..1
    std::function<void (int activeSteps)> onActiveStepsChanged;
    std::function<void()> onUndo;
    std::function<void()> onRedo;
    std::function<void (const juce::File& midiFile)> onMidiFileImported;

    /** Empties all nine hooks. */
    void clearHooks();

    //==============================================================================
    // Synchronisation with the processor and the editing engine (see PanelSync).

    /** Rebuilds the step grid from the engine, at most once per refresh interval in the whole
        process; the first call after start-up only starts the clock. */
    void refreshGrooveDisplay();

    /** A GrooveChangeMessage forwarded by the editor window; acts on TemplateLoaded only. */
    void handleGrooveChangeMessage (const juce::Message& message);

    //==============================================================================
    // Selections made by code; none of them reaches a hook (see SelectorRow).

    /** Shows the named groove in Groove A, with the programmatic-update guard raised and then
        lowered (so this also ends construction's guard). A name the list does not hold selects
        nothing: Groove A never names a groove that is not playing. */
    void setSelectedTemplate (const juce::String& name);

    /** Chooses Groove B as a browser pick does: the processor stores it and Groove B names it
        until Clear (or until the library no longer holds it). An unknown or empty name changes
        nothing. */
    void showGroove2Selection (const juce::String& name);

    /** Chooses a combination method id (1..28, 0 for none) as a browser pick does. */
    void showCombinationMethod (int methodId);

    /** Rebuilds the Groove A and Groove B lists from the library, together (after a save or an
        import). Groove A then shows the processor's current groove, Groove B and the method the
        stored choices. */
    void populateTemplateSelector();

    /** True while code selects items; the selectors' change handler ignores events meanwhile. */
    bool isProgrammaticUpdateActive() const noexcept;

    //==============================================================================
    // User actions. Each runs on the message thread and is one undo step of the engine at most.

    /** Applies the pattern, after the step editor's question when the pattern needs another
        timing division; a cancel puts the selector back on the pattern the groove plays. */
    void requestVelocityPattern (const juce::String& name);

    /** Groups the step editor's selection (two steps at least) into one block, then clears it. */
    void createGroupedBlockFromSelection();

    /** The drop zone's import: a MIDI file through onMidiFileImported, an audio file by onset
        detection; the new groove is loaded and selected, a failure is shown. Other files are
        ignored. */
    void importFile (const juce::File& file);

    /** Where the humanising action takes its seed; the system's random device by default.
        Nothing from the source leaves the groove unchanged. */
    using SeedSource = std::function<std::optional<std::uint32_t>()>;
    void setSeedSource (SeedSource source);

    /** Opens what the help button leads to; the system's browser by default. */
    using UrlLauncher = std::function<void (const juce::URL&)>;
    void setUrlLauncher (UrlLauncher launcher);

    /** The plug-in binary whose bundle holds the user guide; the one the system loaded by default. */
    void setPluginBinary (const juce::File& binary);

    //==============================================================================
    // Children other parts of the editor reach; null when not built.

    GrooveEditor* getGrooveEditor() const noexcept                      { return grooveEditor.get(); }
    GroupedBlockMicrotimingPanel* getMicrotimingPanel() const noexcept  { return microtimingPanel.get(); }
    PulseWeaverAudioProcessor* getProcessor() const noexcept            { return processor; }

    /** The painting's two rectangles, set by the layout. */
    juce::Rectangle<int> getStrandSlotBounds() const noexcept           { return strandSlotBounds; }
    juce::Rectangle<int> getSectionLabelBounds() const noexcept         { return sectionLabelBounds; }

    /** A Groove B other than "None" is chosen: the helix and Groove B's glyph are drawn ready. */
    bool isGrooveBReady() const noexcept;

    /** Off, the backdrop (gradient, logo card, grain, knob panel, frames, footer) is drawn straight
        into every paint instead of once per layout into a kept image; the pixels are the same but
        for the grain's random dots. On by default. */
    void setBackdropCached (bool shouldCache) noexcept;

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    /** The 33 ms tick: knob values, undo and redo enablement, the playhead, and letting the
        tooltips go once the pointer has left the panel. Public so that its cost can be measured;
        the panel's own timer calls it. */
    void timerCallback() override;

    /** Whether tooltips are being watched for: only while the pointer is over the panel. */
    bool isWatchingForTooltips() const noexcept                         { return tooltipWindow != nullptr; }

    /** The footer's text: the product and the version the plug-in reports to the host. */
    static juce::String getVersionText();

private:
    //==============================================================================
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;

    // Construction steps.
    void createControls();
    void setupEventListeners();
    void initializeComponentPropertiesSafely();
    void connectActions();
    void connectSync();

    void forwardMouseToGrooveEditor (const juce::MouseEvent&, void (juce::Component::*handler) (const juce::MouseEvent&));

    // Painting: what the artwork is drawn around (see PanelArtwork).
    void paintSectionCaptions (juce::Graphics&) const;
    void paintBackdrop (juce::Graphics&) const;
    juce::int64 backdropKey() const;

    /** The union of the three knobs; none while one of them is not built. */
    std::optional<juce::Rectangle<int>> knobArea() const;

    //==============================================================================
    // Members in the order the constructor builds them; destroyed in reverse.

    std::unique_ptr<ActiveStepsSlider> activeStepsSlider;
    PulseWeaverAudioProcessor* processor = nullptr;     // borrowed; outlives the panel
    std::unique_ptr<GrooveEditor> grooveEditor;
    juce::Rectangle<int> strandSlotBounds;              // between Groove A and Groove B; the helix
    juce::Rectangle<int> sectionLabelBounds;            // above the selector row; the captions
    StaticLayerCache backdrop { StaticLayerCache::Layer::opaque }; // paintBackdrop's pixels, per layout

    std::unique_ptr<BrowserTriggerComboBox> grooveTemplateSelector, velocityPatternSelector,
                                            groove2Selector, combinationSelector;
    std::unique_ptr<juce::TextButton> combineButton, clearButton, infectifyButton, undoButton, redoButton;
    std::unique_ptr<ParameterKnob> swingKnob, velocityDepthKnob, magnetismKnob;
    std::unique_ptr<DragButton> exportButton;
    std::unique_ptr<FileDropZone> fileDropZone;
    std::unique_ptr<GroupedBlockMicrotimingPanel> microtimingPanel;
    std::unique_ptr<juce::TextButton> saveButton, helpButton;
    std::unique_ptr<MidiOutputControls> midiOutputControls;

    // What works on the children above; each borrows them and goes before them.
    std::unique_ptr<SelectorRow> selectors;
    std::unique_ptr<MainPanelActions> actions;          // borrows the step editor
    std::unique_ptr<SelectorActions> selectorActions;
    std::unique_ptr<PanelSync> sync;                    // registered with the processor while it exists

    /** Brings the tooltips in when the pointer enters the panel or any of its children. */
    struct TooltipHover : juce::MouseListener
    {
        explicit TooltipHover (GrooveUI& owner) : panel (owner) {}
        void mouseEnter (const juce::MouseEvent&) override     { panel.watchForTooltips(); }
        GrooveUI& panel;
    };

    void watchForTooltips();

    // A tooltip window polls the pointer from two timers of its own: it exists only while the
    // pointer is over the panel, so that an editor left open costs what an empty window costs.
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    TooltipHover tooltipHover { *this };

    std::atomic<bool> constructionComplete { false };   // knob changes reach the hooks only once true

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GrooveUI)
};
