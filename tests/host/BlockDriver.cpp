/*
 * Plays the host's part for a processor: the play head turns a sample count into a transport
 * position, and the driver fills a buffer, calls the processor and then moves that count on.
 * Returned events are counted from the driver's own start, not from the play head, so a test can
 * move the play head without shifting them.
 */
#include "host/BlockDriver.h"

juce::Optional<juce::AudioPlayHead::PositionInfo> TestPlayHead::getPosition() const
{
    if (! hasPosition)
        return {};

    PositionInfo info;
    info.setIsPlaying (isPlaying);
    info.setTimeInSamples (timeInSamples);
    info.setTimeInSeconds ((double) timeInSamples / sampleRate);
    info.setTimeSignature (TimeSignature { 4, 4 });

    if (hasTempo)
        info.setBpm (bpm);

    if (hasPpqPosition)
        info.setPpqPosition (getPpqPosition());

    return info;
}

double TestPlayHead::getPpqPosition() const noexcept
{
    // At 48 kHz and 120 BPM, sample 64 is quarter note 0.00267; with 960 ticks that is tick 2.56,
    // reported as 3, which stands for sample 75.
    const auto ppq = (double) timeInSamples / sampleRate * bpm / 60.0;
    return ticksPerQuarterNote > 0.0 ? std::round (ppq * ticksPerQuarterNote) / ticksPerQuarterNote : ppq;
}

BlockDriver::BlockDriver (juce::AudioProcessor& processorToDrive, TestPlayHead& playHeadToUse, int maximumBlockSize)
    : processor (processorToDrive), playHead (playHeadToUse)
{
    processor.setPlayHead (&playHead);
    audio.setSize (juce::jmax (2, processor.getTotalNumOutputChannels()), maximumBlockSize);
    midi.ensureSize (65536);
}

std::vector<HostedMidiEvent> BlockDriver::processBlock (int numSamples, const juce::MidiBuffer& incoming)
{
    audio.setSize (audio.getNumChannels(), numSamples, false, false, true);
    audio.clear();
    midi.clear();
    // Events at numSamples or later are left out.
    midi.addEvents (incoming, 0, numSamples, 0);

    processor.processBlock (audio, midi);

    std::vector<HostedMidiEvent> events;

    for (const auto metadata : midi)
        events.push_back ({ samplesProcessed + metadata.samplePosition, metadata.getMessage() });

    samplesProcessed += numSamples;
    playHead.timeInSamples += numSamples;
    return events;
}

std::vector<HostedMidiEvent> BlockDriver::run (juce::int64 numSamples, const std::vector<int>& blockSizes)
{
    jassert (! blockSizes.empty());

    std::vector<HostedMidiEvent> events;

    for (size_t i = 0; numSamples > 0; ++i)
    {
        // The last block is cut to what remains: 5400 samples in blocks of 512 give ten full
        // blocks and one of 280.
        const auto blockSize = (int) std::min<juce::int64> (blockSizes[i % blockSizes.size()], numSamples);
        const auto blockEvents = processBlock (blockSize);
        events.insert (events.end(), blockEvents.begin(), blockEvents.end());
        numSamples -= blockSize;
    }

    return events;
}
