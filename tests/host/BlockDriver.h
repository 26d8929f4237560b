#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

/** A play head the test controls: tempo, playing state and a position that the driver advances
    after every block, as a DAW's transport does. */
class TestPlayHead final : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override;

    /** Without a position the play head answers nothing at all, as some hosts do. */
    bool hasPosition = true;
    bool hasTempo = true;           // without it the position carries no tempo
    bool hasPpqPosition = true;     // without it the position carries no musical position
    bool isPlaying = true;
    double bpm = 120.0;
    double sampleRate = 48000.0;
    juce::int64 timeInSamples = 0;
    double ticksPerQuarterNote = 0.0;   // when above 0, the PPQ position is rounded to these ticks, as many hosts do

    double getPpqPosition() const noexcept;
};

/** One MIDI event a processor produced, at its position counted from the start of the run. */
struct HostedMidiEvent
{
    juce::int64 samplePosition;
    juce::MidiMessage message;
};

/** Drives any processor block by block, as a host's audio thread does: contiguous blocks, the play
    head advanced after each, the MIDI the processor leaves collected with absolute positions.
    The processor must be prepared; the driver installs the play head. Test thread only. */
class BlockDriver
{
public:
    BlockDriver (juce::AudioProcessor& processorToDrive, TestPlayHead& playHeadToUse, int maximumBlockSize);

    /** Processes one block at the play head's position with the given incoming MIDI, returns the
        MIDI the processor left in the buffer, and advances the play head by the block. */
    std::vector<HostedMidiEvent> processBlock (int numSamples, const juce::MidiBuffer& incoming = {});

    /** Processes contiguous blocks until numSamples have passed; blockSizes are used in turn. */
    std::vector<HostedMidiEvent> run (juce::int64 numSamples, const std::vector<int>& blockSizes);

    /** The last block's audio output, to check that the processor stays silent. */
    const juce::AudioBuffer<float>& getLastAudio() const noexcept { return audio; }

    /** Samples driven so far. */
    juce::int64 getSamplesProcessed() const noexcept { return samplesProcessed; }

private:
    juce::AudioProcessor& processor;
    TestPlayHead& playHead;
    juce::AudioBuffer<float> audio;
    juce::MidiBuffer midi;
    juce::int64 samplesProcessed = 0;

    JUCE_DECLARE_NON_COPYABLE (BlockDriver)
};
