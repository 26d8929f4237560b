#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>
#include <vector>

/** A play head the test controls: tempo, playing state and a position that the host advances
    after every block, as a DAW's transport does. */
class TestPlayHead final : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override;

    /** Without a position the play head answers nothing at all, as some hosts do. */
    bool hasPosition = true;
    bool isPlaying = true;
    double bpm = 120.0;
    double sampleRate = 48000.0;
    juce::int64 timeInSamples = 0;

    double getPpqPosition() const noexcept;
};

/** One MIDI event the plug-in produced, at its position counted from the start of the run. */
struct HostedMidiEvent
{
    juce::int64 samplePosition;
    juce::MidiMessage message;
};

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
        MIDI the plug-in left in the buffer, and advances the play head by the block. */
    std::vector<HostedMidiEvent> processBlock (int numSamples, const juce::MidiBuffer& incoming = {});

    /** Processes contiguous blocks until numSamples have passed; blockSizes are used in turn. */
    std::vector<HostedMidiEvent> run (juce::int64 numSamples, const std::vector<int>& blockSizes);

    /** The plug-in's saved state, and a restore of one. */
    juce::MemoryBlock getState() const;
    void setState (const juce::MemoryBlock& state);

    /** The last audio block's output, to check that the plug-in stays silent. */
    const juce::AudioBuffer<float>& getLastAudio() const noexcept { return audio; }

private:
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    TestPlayHead playHead;
    juce::AudioBuffer<float> audio;
    juce::MidiBuffer midi;
    juce::int64 samplesProcessed = 0;
    juce::String lastError;

    JUCE_DECLARE_NON_COPYABLE (PluginHost)
};
