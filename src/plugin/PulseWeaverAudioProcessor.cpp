#include "plugin/PulseWeaverAudioProcessor.h"

#include "plugin/DeviceMidiOutputPort.h"
#include "plugin/ExternalMidiCopy.h"
#include "plugin/GrooveCombiner.h"
#include "plugin/HostTransport.h"
#include "plugin/MidiExportFile.h"
#include "plugin/PluginState.h"
#include "plugin/TemplateLoader.h"
#include "plugin/UserGrooveSaver.h"
#include "plugin/VelocityPatternApplier.h"

#include <utility>

namespace
{
    /** A built-in 16-by-4 groove: every velocity 0.8, the even steps on the grid and the odd ones
        offbeatTiming of a step late. */
    std::unique_ptr<GrooveTemplate> makeBuiltInGroove (const juce::String& name, float offbeatTiming)
    {
        auto groove = std::make_unique<GrooveTemplate>();
        groove->setName (name);
        groove->setNumSteps (16);
        groove->setNumBars (4);

        {
            const auto sl = groove->lock();
            groove->setActiveSteps (juce::jmin (groove->getTotalSteps(), 64));
        }

        for (int step = 0; step < 64; ++step)
        {
            groove->setStepVelocity (step, 0.8f);
            groove->setStepTiming (step, step % 2 == 0 ? 0.0f : offbeatTiming);
        }

        groove->saveUnmodulatedTimings();
        groove->setCategoryName ("Basic Patterns");
        return groove;
    }
}

//==============================================================================
PulseWeaverAudioProcessor::PulseWeaverAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    // Create the weak-reference master now, on the message thread, so that later references
    // taken on other threads (broadcastToEditor) only share it.
    const juce::WeakReference<PulseWeaverAudioProcessor> self (this);

    velocityPatterns = std::make_unique<VelocityPatterns>();
    addBuiltInGrooves();

    liveGrooveEditor = std::make_unique<LiveGrooveEditor>();
    wireLiveGrooveEditorCallbacks();
    setupSystemCallbacks();

    openMidiOutput = DeviceMidiOutputPort::open;
    openFirstMidiOutputDevice();
}

PulseWeaverAudioProcessor::~PulseWeaverAudioProcessor()
{
    stateWriterSwitch.cancel();
    liveGrooveEditor.reset();
    velocityPatterns.reset();
    closeMidiOutputDevice();
}

void PulseWeaverAudioProcessor::addBuiltInGrooves()
{
    // Before the library's callbacks are installed, so nothing is announced.
    const auto add = [this] (const juce::String& name, float offbeatTiming)
    {
        // A groove file of that name (a save of an earlier version) stays listed beside it, under
        // the name a save in its category gets today, rather than vanishing behind the built-in one.
        if (const auto* scanned = templateLibrary.getTemplate (name))
            templateLibrary.saveTemplate (name + " (" + scanned->getCategoryName() + ")", *scanned);

        templateLibrary.addTemplate (name, makeBuiltInGroove (name, offbeatTiming));
    };

    add ("Straight", 0.0f);

    for (int n = 51; n <= 66; ++n)
        add ("Swing" + juce::String (n), (float) (n - 50) / 50.0f);

    add ("Swing67", 1.0f / 3.0f);
}

void PulseWeaverAudioProcessor::wireLiveGrooveEditorCallbacks()
{
    if (liveGrooveEditor == nullptr)
        return;

    liveGrooveEditor->onStepChanged = [this] (int) { signalChange (GrooveChangeMessage::GrooveChanged); };
    liveGrooveEditor->onGrooveChanged = [this] { signalChange (GrooveChangeMessage::GrooveChanged); };
    liveGrooveEditor->onTimingParadigmChanged = [this] (Swingloom::TimingDivision)
    {
        signalChange (GrooveChangeMessage::TimingParadigmChanged);
    };

    // An undo or redo of a load, a combination or a division switch puts back the groove's name
    // with the groove, and tells the editor as a load does.
    liveGrooveEditor->getShownGrooveName = [this] { return getSettings().currentTemplate; };

    liveGrooveEditor->onGrooveRestored = [this] (const juce::String& name)
    {
        setCurrentTemplate (name);
        signalChange (GrooveChangeMessage::TemplateLoaded);
        broadcastToEditor (GrooveChangeMessage::TemplateLoaded);
    };
}

void PulseWeaverAudioProcessor::setupSystemCallbacks()
{
    templateLibrary.onTemplateLoaded = [this] (const juce::String&) { signalChange (GrooveChangeMessage::TemplateLoaded); };
    templateLibrary.onTemplateAdded = [this] (const juce::String&) { signalChange (GrooveChangeMessage::LibraryChanged); };
    templateLibrary.onLibraryChanged = [this] { signalChange (GrooveChangeMessage::LibraryChanged); };
}

void PulseWeaverAudioProcessor::openFirstMidiOutputDevice()
{
    externalOutput.enabled = false;
    const auto devices = getAvailableMidiOutputDevices();

    if (! devices.isEmpty())
        setMidiOutputDevice (devices[0]);
}

//==============================================================================
const juce::String PulseWeaverAudioProcessor::getName() const { return "Swingloom"; }

void PulseWeaverAudioProcessor::prepareToPlay (double rate, int)
{
    sampleRate = rate;

    if (liveGrooveEditor != nullptr)
        liveGrooveEditor->setSampleRate (rate);

    notePlacer.prepare();

    if (! stateReady && ! stateRestored)
        stateWriterSwitch.arm();

    // The host releases and prepares again to change the block size or the rate: the device the
    // user chose comes back, with its switch as it was.
    if (std::exchange (reopenMidiOutputOnPrepare, false))
    {
        installMidiOutputPort (openMidiOutput (chosenMidiOutputDevice));
        externalOutput.enabled = externalOutput.enabled && midiCopyOnBeforeRelease;
    }
}

void PulseWeaverAudioProcessor::releaseResources()
{
    {
        const juce::ScopedLock sl (midiOutputLock);
        reopenMidiOutputOnPrepare = midiOutput != nullptr && chosenMidiOutputDevice.isNotEmpty();
    }

    midiCopyOnBeforeRelease = externalOutput.enabled;
    endHeldNotesOnExternalOutput();
    closeMidiOutputDevice();
}

void PulseWeaverAudioProcessor::endHeldNotesOnExternalOutput()
{
    // No block follows until the host prepares again: the device hears the held notes end now, the
    // host at the first block after the next preparation (see GrooveNotePlacer::prepare).
    juce::MidiBuffer ends;

    for (int i = 0; i < notePlacer.getNumHeldNotes(); ++i)
        ends.addEvent (juce::MidiMessage::noteOff (1, GrooveNotePlacer::noteNumber, (juce::uint8) 0), 0);

    sendExternalCopy (ends);
}

void PulseWeaverAudioProcessor::StateWriterSwitch::timerCallback()
{
    stopTimer();

    if (! processor.stateRestored)
        processor.stateReady = true;
}

//==============================================================================
void PulseWeaverAudioProcessor::processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    audio.clear();

    const auto rate = getSampleRate();
    const auto transport = HostTransport::read (getPlayHead());

    if (transport.hasPosition)
        isPlaying = transport.playing;

    position16 = transport.position16;
    bpm = transport.tempo;
    hostSampleRate = rate;

    // Stopped: incoming MIDI is dropped, and only the notes still sounding end, at once.
    if (! transport.playing)
    {
        midi.clear();
        notePlacer.stop();
        notePlacer.addTo (midi);
        sendExternalCopy (midi);
        return;
    }

    if (liveGrooveEditor != nullptr)
    {
        const auto replacements = liveGrooveEditor->getGrooveReplacementCount();

        if (replacements != playedGrooveReplacements)
        {
            playedGrooveReplacements = replacements;
            notePlacer.endHeldNotesAtNextBlock();
        }

        // Without a playable groove the incoming MIDI passes on, to the host and to the external
        // copy, with the ends of the notes still sounding.
        if (! liveGrooveEditor->generateMidiGrooveFromProcessor (notePlacer, midi, transport.position16,
                                                                 transport.tempo, rate, audio.getNumSamples()))
        {
            notePlacer.stop();
            notePlacer.addTo (midi);
        }
    }

    sendExternalCopy (midi);
}

void PulseWeaverAudioProcessor::sendExternalCopy (const juce::MidiBuffer& midi)
{
    if (! externalOutput.enabled || midi.isEmpty())
        return;

    const juce::ScopedTryLock sl (midiOutputLock);

    if (sl.isLocked() && midiOutput != nullptr)
        ExternalMidiCopy::send (midi, *midiOutput, externalOutput.channel, externalOutput.note);
}

//==============================================================================
int PulseWeaverAudioProcessor::getActiveSteps() const
{
    return liveGrooveEditor != nullptr ? liveGrooveEditor->getActiveStepCount() : 64;
}

Swingloom::TimingDivision PulseWeaverAudioProcessor::getTimingDivision() const
{
    return liveGrooveEditor != nullptr ? liveGrooveEditor->getTimingParadigm() : Swingloom::SixteenthNotes;
}

double PulseWeaverAudioProcessor::getEffectiveSampleRate() const
{
    for (const auto rate : { getSampleRate(), sampleRate, hostSampleRate.load() })
        if (rate > 8000.0)
            return rate;

    return 48000.0;
}

//==============================================================================
GrooveCombiner PulseWeaverAudioProcessor::makeGrooveCombiner() const
{
    return { const_cast<TemplateLibrary&> (templateLibrary), *liveGrooveEditor };
}

bool PulseWeaverAudioProcessor::canCombineGrooves (const juce::String& nameA, const juce::String& nameB,
                                                   juce::String& reason) const
{
    return makeGrooveCombiner().canCombine (nameA, nameB, reason);
}

void PulseWeaverAudioProcessor::combineGrooves (const juce::String& nameA, const juce::String& nameB, int method)
{
    if (liveGrooveEditor == nullptr)
        return;

    {
        // The name belongs to the undo step: undo gives back the name the groove before had.
        const LiveGrooveEditor::ScopedGrooveReplacement replacement (*liveGrooveEditor, "Combine Grooves");
        const auto name = makeGrooveCombiner().combine (nameA, nameB, method,
                                                        { getEffectiveSampleRate(), hostSampleRate.load(), bpm.load() });
        if (name.isEmpty())
            return;

        setCurrentTemplate (name);
    }

    signalChange (GrooveChangeMessage::LibraryChanged);
    signalChange (GrooveChangeMessage::GrooveChanged);
}

juce::String PulseWeaverAudioProcessor::generateCombinedTemplateName (const juce::String& nameA,
                                                                      const juce::String& nameB, int method) const
{
    return makeGrooveCombiner().generateName (nameA, nameB, method);
}

juce::Result PulseWeaverAudioProcessor::saveGrooveToPersistentStorage (const juce::String& name, const juce::String& category,
                                                                       const GrooveTemplate& groove)
{
    return UserGrooveSaver().save (name, category, groove);
}

std::unique_ptr<juce::MidiFile> PulseWeaverAudioProcessor::createMidiFileFromGroove() const
{
    if (liveGrooveEditor == nullptr)
        return nullptr;

    return MidiExportFile::create (liveGrooveEditor->getTemplateManager().getActiveForReading(), bpm.load());
}

//==============================================================================
void PulseWeaverAudioProcessor::signalChange (GrooveChangeMessage::ChangeType type)
{
    pendingChangeMask.fetch_or ((juce::uint64) 1 << (int) type);
    sendChangeMessage();
}

juce::uint64 PulseWeaverAudioProcessor::takePendingChanges() noexcept
{
    return pendingChangeMask.exchange (0);
}

void PulseWeaverAudioProcessor::broadcastToEditor (GrooveChangeMessage::ChangeType type)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        deliverToEditor (type);
        return;
    }

    juce::MessageManager::callAsync ([self = juce::WeakReference<PulseWeaverAudioProcessor> (this), type]
    {
        if (auto* processor = self.get())
            processor->deliverToEditor (type);
    });
}

void PulseWeaverAudioProcessor::deliverToEditor (GrooveChangeMessage::ChangeType type)
{
    // The editor window receives the message the way it receives posted ones, but directly.
    if (auto* editor = dynamic_cast<juce::MessageListener*> (getActiveEditor()))
        editor->handleMessage (GrooveChangeMessage (type));
}

void PulseWeaverAudioProcessor::sendAdvancedGrooveMessage (AdvancedGrooveMessage, int)
{
    signalChange (GrooveChangeMessage::GrooveChanged);
}

//==============================================================================
juce::StringArray PulseWeaverAudioProcessor::getAvailableMidiOutputDevices() const
{
    return DeviceMidiOutputPort::getAvailableDeviceNames();
}

void PulseWeaverAudioProcessor::setMidiOutputDevice (const juce::String& name)
{
    closeMidiOutputDevice();
    chosenMidiOutputDevice = name;

    // Opening may take a while: it runs without the lock, so the audio thread never waits for it.
    installMidiOutputPort (openMidiOutput (name));
}

void PulseWeaverAudioProcessor::setMidiOutputPort (std::unique_ptr<MidiOutputPort> port)
{
    chosenMidiOutputDevice.clear();
    installMidiOutputPort (std::move (port));
}

void PulseWeaverAudioProcessor::setMidiOutputOpener (MidiOutputOpener opener)
{
    openMidiOutput = opener != nullptr ? std::move (opener) : MidiOutputOpener (DeviceMidiOutputPort::open);
}

void PulseWeaverAudioProcessor::installMidiOutputPort (std::unique_ptr<MidiOutputPort> port)
{
    {
        const juce::ScopedLock sl (midiOutputLock);
        std::swap (midiOutput, port);
        externalOutput.enabled = midiOutput != nullptr;
    }

    // The previous output, if any, closes here, out of the audio thread's reach.
    port.reset();
}

void PulseWeaverAudioProcessor::closeMidiOutputDevice()
{
    std::unique_ptr<MidiOutputPort> closing;

    {
        const juce::ScopedLock sl (midiOutputLock);

        if (midiOutput == nullptr)
            return;

        std::swap (midiOutput, closing);
        externalOutput.enabled = false;
    }

    // The device closes as closing goes, after the lock: a send in progress has finished.
}

//==============================================================================
double PulseWeaverAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool PulseWeaverAudioProcessor::acceptsMidi() const { return true; }
bool PulseWeaverAudioProcessor::producesMidi() const { return true; }
bool PulseWeaverAudioProcessor::isMidiEffect() const { return true; }

// The editor window comes with the interface; until then the plug-in has none.

int PulseWeaverAudioProcessor::getNumPrograms() { return 1; }
int PulseWeaverAudioProcessor::getCurrentProgram() { return 0; }
void PulseWeaverAudioProcessor::setCurrentProgram (int) {}

// Hosts list programs by name and the VST3 validator rejects an empty one.
const juce::String PulseWeaverAudioProcessor::getProgramName (int) { return "Swingloom"; }
void PulseWeaverAudioProcessor::changeProgramName (int, const juce::String&) {}

//==============================================================================
void PulseWeaverAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (! stateReady || liveGrooveEditor == nullptr || velocityPatterns == nullptr)
        return;

    PluginState::write (getSettings(), *liveGrooveEditor, *velocityPatterns, destData);
}

PluginState::Settings PulseWeaverAudioProcessor::getSettings() const
{
    const juce::ScopedLock sl (settingsLock);
    return settings;
}

void PulseWeaverAudioProcessor::changeSettings (const std::function<void (PluginState::Settings&)>& change)
{
    const juce::ScopedLock sl (settingsLock);
    change (settings);
}

void PulseWeaverAudioProcessor::setCurrentTemplate (const juce::String& name)
{
    changeSettings ([&name] (PluginState::Settings& s) { s.currentTemplate = name; });
}

void PulseWeaverAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    stateRestored = true;

    if (liveGrooveEditor != nullptr && velocityPatterns != nullptr)
    {
        if (const auto restored = PluginState::restore (data, sizeInBytes, *liveGrooveEditor, *velocityPatterns))
        {
            // Names are resolved before the settings lock: the library's lock comes first.
            const auto grooveName = UserGrooveSaver::resolveStoredName (templateLibrary, restored->currentTemplate);
            const auto groove2Name = UserGrooveSaver::resolveStoredName (templateLibrary, restored->selectedGroove2);

            const juce::ScopedLock sl (settingsLock);
            settings = *restored;
            settings.currentTemplate = grooveName;
            settings.selectedGroove2 = groove2Name;
        }
    }

    stateReady = true;
}

bool PulseWeaverAudioProcessor::loadTemplate (const juce::String& name)
{
    if (liveGrooveEditor == nullptr)
        return false;

    {
        // One undo step with the name, closed before the editor hears of it.
        const LiveGrooveEditor::ScopedGrooveReplacement replacement (*liveGrooveEditor, "Load Groove");

        if (! TemplateLoader::load (templateLibrary, *liveGrooveEditor, name, [this] (auto type) { signalChange (type); }))
            return false;

        setCurrentTemplate (name);
    }

    signalChange (GrooveChangeMessage::TemplateLoaded);
    broadcastToEditor (GrooveChangeMessage::TemplateLoaded);
    return true;
}

juce::String PulseWeaverAudioProcessor::getTemplateCategoryName (const juce::String& name) const
{
    return TemplateLoader::getCategoryName (templateLibrary, name);
}

void PulseWeaverAudioProcessor::setActiveSteps (int count)
{
    if (liveGrooveEditor == nullptr)
        return;

    liveGrooveEditor->setActiveStepCount (count);

    // A second notice once the current message is handled, so that a listener that took the
    // first while the slider was still moving sees the final count.
    juce::MessageManager::callAsync ([weak = juce::WeakReference<PulseWeaverAudioProcessor> (this)]
    {
        if (auto* processor = weak.get())
            processor->signalChange (GrooveChangeMessage::GrooveChanged);
    });
}

void PulseWeaverAudioProcessor::undoEdit()
{
    if (liveGrooveEditor != nullptr)
        liveGrooveEditor->undo();
}

void PulseWeaverAudioProcessor::redoEdit()
{
    if (liveGrooveEditor != nullptr)
        liveGrooveEditor->redo();
}

void PulseWeaverAudioProcessor::clearAllGroupedBlocks()
{
    if (liveGrooveEditor == nullptr)
        return;

    liveGrooveEditor->clearAllBlocks();
    signalChange (GrooveChangeMessage::GrooveChanged);
}

void PulseWeaverAudioProcessor::applyVelocityPattern (const juce::String& patternIdOrName)
{
    if (liveGrooveEditor == nullptr || velocityPatterns == nullptr)
        return;

    if (VelocityPatternApplier::apply (patternIdOrName, *liveGrooveEditor, *velocityPatterns).has_value())
        signalChange (GrooveChangeMessage::GrooveChanged);
}

juce::String PulseWeaverAudioProcessor::getVelocityPattern() const
{
    return liveGrooveEditor != nullptr ? liveGrooveEditor->getVelocityPatternID() : juce::String();
}

//==============================================================================

bool PulseWeaverAudioProcessor::isBusesLayoutSupported (const BusesLayout&) const { return true; }

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PulseWeaverAudioProcessor();
}
