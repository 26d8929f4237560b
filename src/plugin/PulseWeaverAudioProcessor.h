#pragma once

#include "model/editing/LiveGrooveEditor.h"
#include "model/library/TemplateLibrary.h"
#include "patterns/VelocityPatterns.h"
#include "plugin/GrooveBlender.h"
#include "plugin/GrooveChangeMessage.h"
#include "model/groove/GrooveNotePlacer.h"
#include "plugin/MidiOutputPort.h"
#include "plugin/PluginState.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>

class GrooveCombiner;

/** The plug-in's root object, created by the host through the VST3 client. It owns the groove
    library, the editing engine, the velocity pattern library and the external MIDI output; plays
    the published groove as MIDI in time with the host; and tells the editor of every change.

    Threads: construction, preparation, release, destruction, the timers and every notification
    run on the message thread; processBlock runs on the audio thread; the host's state calls may
    come from another host thread. */
class PulseWeaverAudioProcessor : public juce::AudioProcessor,
                                  public juce::ChangeBroadcaster
{
public:
    /** The kinds of notice the grouped-block panels give; each only raises GrooveChanged. */
    enum AdvancedGrooveMessage : int
    {
        TimingParadigmChanged = 0,
        BlockCreated,
        BlockUpdated
    };

    /** Builds everything synchronously, including the library's start-up and opening the first
        system MIDI output; the host may destroy the instance again without ever preparing it. */
    PulseWeaverAudioProcessor();
    ~PulseWeaverAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;

    /** Silences the audio, reads the host's transport and, while it plays, replaces the block's
        MIDI with the published groove's notes, then copies the MIDI to the external output. Notes
        last their length across blocks; stopping, a jump, a loop or a new groove ends the notes
        still sounding at once. Takes no lock it could wait for (the external copy only tries its
        own); allocates nothing once the host's MIDI buffer has grown to the busiest block. Audio thread. */
    void processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    /** Writes the state chunk (see PluginState) once the state writer is on; until then leaves
        the block untouched. Any host thread. */
    void getStateInformation (juce::MemoryBlock& destData) override;

    /** Restores from a state chunk (see PluginState::restore) and switches the state writer on,
        also when the bytes hold no readable state. Never fails towards the host. Any host thread. */
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    // The services the processor owns, lent to the editor and the controls. Message thread.

    LiveGrooveEditor* getLiveGrooveEditor() const noexcept      { return liveGrooveEditor.get(); }
    TemplateLibrary& getTemplateLibrary() noexcept              { return templateLibrary; }
    VelocityPatterns* getVelocityPatterns() const noexcept      { return velocityPatterns.get(); }

    /** The editing engine's active step count; 64 without an engine. */
    int getActiveSteps() const;

    /** The editing engine's division; sixteenths without an engine. */
    Swingloom::TimingDivision getTimingDivision() const;

    /** The first of the framework's current rate, the prepared rate and the last block's rate that
        is above 8000 Hz; 48000 when none is. */
    double getEffectiveSampleRate() const;

    //==============================================================================
    // Change notifications.

    /** Marks the change in the pending-change mask and posts one asynchronous change message to
        the listeners (several changes before delivery arrive as one). Never blocks, never calls
        a listener itself. Any thread but the audio thread. */
    void signalChange (GrooveChangeMessage::ChangeType type);

    /** The change types raised since the last call, as bits (1 << type); clears them. Any thread. */
    juce::uint64 takePendingChanges() noexcept;

    /** Hands a GrooveChangeMessage to the open editor window: at once on the message thread,
        otherwise through an asynchronous call that does nothing once this processor is gone. Does
        nothing without an editor. Any thread. */
    void broadcastToEditor (GrooveChangeMessage::ChangeType type);

    /** Raises GrooveChanged; the kind and value say nothing more. Any thread but the audio thread. */
    void sendAdvancedGrooveMessage (AdvancedGrooveMessage kind, int value);

    //==============================================================================
    // Loading and editing the groove, and velocity patterns. Message thread.

    /** Loads the named library groove for playing and editing (see TemplateLoader::load), then
        records its name as the current groove and tells the editor: TemplateLoaded as a change and
        directly to an open editor window. One undo step, name included, whose undo and redo tell
        the editor the same way. False for an unknown name, with nothing changed. */
    bool loadTemplate (const juce::String& name);

    /** The named library groove's category; "User Creations" for an unknown name. */
    juce::String getTemplateCategoryName (const juce::String& name) const;

    /** Sets the engine's active step count (clamped to the groove) and raises GrooveChanged now and
        once more after the current message. */
    void setActiveSteps (int count);

    /** The engine's undo and redo: the last edit is reverted or repeated with the live modulation
        re-applied, published and announced; a whole groove put back brings back its name as the
        current groove and is announced as a load is. Nothing happens when there is nothing to
        undo or redo. */
    void undoEdit();
    void redoEdit();

    /** Empties the engine's grouped-block list and raises GrooveChanged. */
    void clearAllGroupedBlocks();

    /** Lays a velocity pattern over the groove or resets it with "None" (see
        VelocityPatternApplier::apply), which records it on the groove, and raises GrooveChanged; a
        text that names no pattern with values changes nothing. */
    void applyVelocityPattern (const juce::String& patternIdOrName);

    /** The velocity pattern the playing groove carries, as it was applied (an id or a display
        name): undo and redo, loads and restores bring it with the groove. Empty when it plays
        none or there is no engine. */
    juce::String getVelocityPattern() const;

    //==============================================================================
    // External MIDI output. Devices are opened, replaced and closed on the message thread only,
    // never during a block's send; the audio thread skips a block's copy while the output is
    // being swapped.

    /** The system's MIDI output device names, in the system's order. Message thread. */
    juce::StringArray getAvailableMidiOutputDevices() const;

    /** Closes the open output, then opens the first device of that name and switches the copy on
        when it opened (off otherwise). The device stays chosen: when the host releases the
        resources it is closed, and the next preparation opens it again. Message thread. */
    void setMidiOutputDevice (const juce::String& name);

    /** Replaces the open output by the given one (closing the old one outside the lock) and
        switches the copy on when there is one, off otherwise. A port handed over this way has no
        device to reopen after a release. Message thread. */
    void setMidiOutputPort (std::unique_ptr<MidiOutputPort> port);

    /** Opens a device by name; null when there is none of that name or it fails to open. */
    using MidiOutputOpener = std::function<std::unique_ptr<MidiOutputPort> (const juce::String& name)>;

    /** Replaces how setMidiOutputDevice and the reopening after a release open a device (the
        system's devices through DeviceMidiOutputPort by default), for a machine without MIDI
        devices. Message thread. */
    void setMidiOutputOpener (MidiOutputOpener opener);

    /** Closes the open output and switches the copy off; does nothing when none is open.
        Message thread. */
    void closeMidiOutputDevice();

    //==============================================================================
    // Combining, saving and exporting grooves. Message thread.

    /** The combination methods, numbered 1..28; 0 means none chosen. */
    using CombinationMethod = GrooveBlender::CombinationMethod;

    /** True when the two library grooves can be combined; otherwise false with the refusal for
        the user in reason (emptied first in every case). */
    bool canCombineGrooves (const juce::String& nameA, const juce::String& nameB, juce::String& reason) const;

    /** Combines two library grooves by the method (a CombinationMethod; any other value mixes
        half and half) into a new library groove, loads it and makes it the current groove, as one
        undo step. A refusal or failure changes nothing and says why in the diagnostic log. */
    void combineGrooves (const juce::String& nameA, const juce::String& nameB, int method);

    /** The name a combination of the two grooves by the method gets. */
    juce::String generateCombinedTemplateName (const juce::String& nameA, const juce::String& nameB, int method) const;

    /** Writes the groove as a groove file into the preset folders under the given name and
        category; fails, with a message for the user, when it could not be written. */
    static juce::Result saveGrooveToPersistentStorage (const juce::String& name, const juce::String& category,
                                                       const GrooveTemplate& groove);

    /** The playing groove as a standard MIDI file for the export; null when there is nothing to
        export. */
    std::unique_ptr<juce::MidiFile> createMidiFileFromGroove() const;

    //==============================================================================
    // Settings: the stored selections and scale that travel with the plug-in state, and the
    // external copy's switch, channel and note, which live in memory only.

    /** A copy of the stored selections and scale. Any thread but the audio thread. */
    PluginState::Settings getSettings() const;

    /** Lets change edit the stored selections and scale in place; it runs under a leaf lock, so
        it only assigns. Any thread but the audio thread. */
    void changeSettings (const std::function<void (PluginState::Settings&)>& change);

    /** Names the groove that plays now, as Groove A shows it and the plug-in state stores it: a
        save names it after itself, a fresh grid "Default". Any thread but the audio thread. */
    void setCurrentTemplate (const juce::String& name);

    /** The external copy's switch, channel (1..16; other values keep the groove's channel) and
        note (0..127, what the groove's note 36 becomes). Read by the audio thread; any thread. */
    bool isMidiOutputEnabled() const noexcept        { return externalOutput.enabled; }
    int getMidiChannel() const noexcept              { return externalOutput.channel; }
    int getMidiNote() const noexcept                 { return externalOutput.note; }
    void setMidiOutputEnabled (bool shouldBeOn) noexcept { externalOutput.enabled = shouldBeOn; }
    void setMidiChannel (int channel) noexcept       { externalOutput.channel = channel; }
    void setMidiNote (int note) noexcept             { externalOutput.note = note; }

    //==============================================================================
    // Values shared with the audio thread and the editor.

    std::atomic<bool> stateRestored { false };      // a state restore has begun; host threads write, the one-shot reads
    std::atomic<bool> stateReady { false };         // the state writer is on; set by a restore or the one-shot

    std::atomic<double> bpm { 120.0 };              // tempo of the last block, as the host gave it; audio thread writes
    std::atomic<double> position16 { 0.0 };         // host position of the last block in sixteenths; audio thread writes
    std::atomic<bool> isPlaying { false };          // transport of the last block that carried a position; audio thread writes
    std::atomic<double> hostSampleRate { 48000.0 }; // the framework's rate, copied by every block; audio thread writes

private:
    /** The external copy's settings; the editor writes them, the audio thread reads them. */
    struct ExternalOutputSettings
    {
        std::atomic<bool> enabled { false };
        std::atomic<int> channel { 1 };
        std::atomic<int> note { 36 };
    };

    /** Switches the state writer on one second after preparation unless a restore began first.
        Owned by the processor, so destroying the processor cancels it. Message thread. */
    class StateWriterSwitch final : private juce::Timer
    {
    public:
        explicit StateWriterSwitch (PulseWeaverAudioProcessor& processorToSwitch) : processor (processorToSwitch) {}
        ~StateWriterSwitch() override { stopTimer(); }

        /** Arms the one-shot unless one is pending already: the first deadline stands. */
        void arm()      { if (! isTimerRunning()) startTimer (1000); }
        void cancel()   { stopTimer(); }

    private:
        void timerCallback() override;

        PulseWeaverAudioProcessor& processor;
    };

    /** The combination over this processor's library and engine. Checking copies grooves out of
        the library, which leaves it as it was, so the const operations may use it too. */
    GrooveCombiner makeGrooveCombiner() const;

    void addBuiltInGrooves();
    void wireLiveGrooveEditorCallbacks();
    void setupSystemCallbacks();
    void openFirstMidiOutputDevice();

    /** Sends the block's MIDI to the external output when it is on and free. Audio thread, or the
        message thread while no block runs. */
    void sendExternalCopy (const juce::MidiBuffer& midi);

    /** Sends a note-off for every note still sounding to the external output. Message thread,
        while no block runs. */
    void endHeldNotesOnExternalOutput();

    /** Delivers a GrooveChangeMessage to the open editor window, if any. Message thread. */
    void deliverToEditor (GrooveChangeMessage::ChangeType type);

    TemplateLibrary templateLibrary;
    std::unique_ptr<VelocityPatterns> velocityPatterns;
    std::unique_ptr<LiveGrooveEditor> liveGrooveEditor;

    double sampleRate = 48000.0;                    // the rate given to the last prepareToPlay; message thread

    std::atomic<juce::uint64> pendingChangeMask { 0 };  // bit (1 << ChangeType) per change not yet taken

    /** Installs the port, which may be null, as setMidiOutputPort says, keeping the chosen device. */
    void installMidiOutputPort (std::unique_ptr<MidiOutputPort> port);

    std::unique_ptr<MidiOutputPort> midiOutput;     // the open external output; guarded by midiOutputLock
    MidiOutputOpener openMidiOutput;                // message thread
    juce::String chosenMidiOutputDevice;            // the device setMidiOutputDevice opened last; message thread
    bool reopenMidiOutputOnPrepare = false;         // a release closed the chosen device; message thread
    bool midiCopyOnBeforeRelease = false;           // the copy's switch when the release closed it; message thread
    juce::CriticalSection midiOutputLock;           // the audio thread only tries it

    ExternalOutputSettings externalOutput;

    /** Guards settings. A leaf lock: hold it only to copy or assign. */
    juce::CriticalSection settingsLock;
    PluginState::Settings settings { "Default", {}, 0, 1.0f };  // groove last loaded, combined or restored first

    GrooveNotePlacer notePlacer;                    // the audio thread's note storage, reserved in prepareToPlay
    juce::uint32 playedGrooveReplacements = 0;      // the engine's replacement count the last block saw; audio thread
    StateWriterSwitch stateWriterSwitch { *this };

    JUCE_DECLARE_WEAK_REFERENCEABLE (PulseWeaverAudioProcessor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PulseWeaverAudioProcessor)
};
