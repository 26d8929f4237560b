#pragma once

#include "host/BlockDriver.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

/** Loads the built VST3 bundle through JUCE's VST3 hosting, as a DAW does, and drives one
    instance of it block by block. Message thread only. */
class PluginHost
{
public:
    /** The bundle this build made. */
    static juce::File getBuiltBundle();

    /** Scans the bundle; getDescriptions() lists what it holds. */
    explicit PluginHost (const juce::File& bundle = getBuiltBundle());
    ~PluginHost();

    const juce::OwnedArray<juce::PluginDescription>& getDescriptions() const noexcept { return descriptions; }

    /** Creates, configures and prepares an instance of the bundle's first plug-in.
        Returns false (with the error in getLastError()) when that fails. */
    bool createInstance (double sampleRate, int blockSize);
    void releaseInstance();

    juce::AudioPluginInstance* getInstance() const noexcept { return instance.get(); }
    TestPlayHead& getPlayHead() noexcept { return playHead; }
    const juce::String& getLastError() const noexcept { return lastError; }

    /** Processes one block at the play head's position with the given incoming MIDI, returns the
        MIDI the plug-in left in the buffer, and advances the play head by the block. At most the
        block size given to createInstance. */
    std::vector<HostedMidiEvent> processBlock (int numSamples, const juce::MidiBuffer& incoming = {});

    /** Processes contiguous blocks until numSamples have passed; blockSizes are used in turn. */
    std::vector<HostedMidiEvent> run (juce::int64 numSamples, const std::vector<int>& blockSizes);

    /** The plug-in's saved state, and a restore of one. */
    juce::MemoryBlock getState() const;
    void setState (const juce::MemoryBlock& state);

    /** The last audio block's output, to check that the plug-in stays silent. */
    const juce::AudioBuffer<float>& getLastAudio() const noexcept { return driver->getLastAudio(); }

private:
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    TestPlayHead playHead;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<BlockDriver> driver;
    juce::String lastError;

    JUCE_DECLARE_NON_COPYABLE (PluginHost)
};
