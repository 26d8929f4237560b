#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <optional>

class PulseWeaverAudioProcessor;
class GrooveEditor;

/** The main panel's actions on the groove: clearing, humanising, grouping the step grid's
    selection, saving, combining, laying a velocity pattern, importing a dropped file and opening
    the help. They work on the processor and the step grid; what the panel must show afterwards
    they ask for through the Display callbacks.

    Threads: message thread only. Each action is one undo step of the engine at most. */
class MainPanelActions
{
public:
    /** What the actions ask the panel to show; an empty callback shows nothing. */
    struct Display
    {
        std::function<void()> grooveListsChanged;                       // the library gained a groove
        std::function<void (const juce::String& name)> grooveLoaded;    // a new groove plays: show it, neutral knobs
        std::function<void()> grooveEdited;                             // the playing groove changed in place
        std::function<void()> stepGridRegrouped;                        // a block was made from the selection
        std::function<void (const juce::String& loaded)> grooveCleared; // Clear: empty selectors, neutral knobs told
                                                                        // to their hooks; loaded is empty on failure
        std::function<void()> blockCleared;                             // no block is shown any more
    };

    /** Both are borrowed and outlive the actions; either may be null (then the actions needing
        it do nothing). */
    MainPanelActions (PulseWeaverAudioProcessor* processor, GrooveEditor* stepGrid, Display display);

    /** Where humanising takes its seed; the system's random device by default. Nothing from the
        source leaves the groove unchanged. */
    using SeedSource = std::function<std::optional<std::uint32_t>()>;
    void setSeedSource (SeedSource source);

    /** Opens what the help button leads to; the system's browser by default. */
    using UrlLauncher = std::function<void (const juce::URL&)>;
    void setUrlLauncher (UrlLauncher launcher);

    /** The plug-in binary whose bundle holds the user guide; the one the system loaded by default. */
    void setPluginBinary (const juce::File& binary);

    /** The user guide in the plug-in's bundle, or the web address the build names instead. */
    juce::URL getDocumentationUrl() const;

    /** The help button: opens the documentation through the launcher. */
    void openHelp() const;

    /** The Infectify button: humanises the playing groove as one undo step. */
    void humanise();

    /** The groove Clear loads when Groove A lists it. */
    static constexpr const char* clearedGrooveName = "Straight";

    /** The Clear button: loads the named groove with no blocks and forgets the stored Groove B and
        method; the panel shows it with neutral knobs. */
    void clear (const juce::String& grooveName);

    /** Groups the step grid's selection (two steps at least) into one block, then clears it. */
    void groupSelection();

    /** Saves the playing groove under the name and category, which it then takes; a failure is
        shown in the "Save Error" alert. Returns whether the library gained the groove. */
    bool save (const juce::String& name, const juce::String& category);

    /** Combines the two library grooves by the method, loading the result; a refusal is shown
        over the window of the component. Returns the combined groove's name when the library
        lists a new one. */
    std::optional<juce::String> combine (const juce::String& nameA, const juce::String& nameB, int methodId,
                                         const juce::String& methodText, juce::Component& over);

    /** Lays a velocity pattern by name in the playing groove. */
    using PatternApplier = std::function<void (const juce::String& name)>;

    /** Applies the pattern, after the step grid's question when the pattern needs another timing
        division; a cancel, which leaves the groove as it was, calls cancelled. Both functions are
        called only while these actions exist. */
    void requestVelocityPattern (const juce::String& name, PatternApplier apply, std::function<void()> cancelled);

    /** A dropped file: a MIDI file through the importer, an audio file by onset detection; the
        new groove is loaded, a failure is shown. Other files are ignored. */
    using MidiImporter = std::function<void (const juce::File&)>;
    void importFile (const juce::File& file, const MidiImporter& importMidi);

    /** The asynchronous "Save Error" alert: "Failed to save groove: " and the text. */
    static void showSaveError (const juce::String& text);

private:
    void importMidiFile (const juce::File& file, const MidiImporter& importMidi);
    void importAudioFile (const juce::File& file);
    bool loadImportedGroove (const juce::String& name);
    void applyVelocityPattern (const juce::String& name, const PatternApplier& apply);
    static void showCombineRefusal (const juce::String& reason, juce::Component& over);

    PulseWeaverAudioProcessor* processor;   // borrowed
    GrooveEditor* stepGrid;                 // borrowed
    Display display;
    SeedSource seedSource;
    UrlLauncher urlLauncher;
    juce::File pluginBinary;

    JUCE_DECLARE_WEAK_REFERENCEABLE (MainPanelActions)
    JUCE_DECLARE_NON_COPYABLE (MainPanelActions)
};
