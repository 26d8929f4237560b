#include "host/PluginHost.h"

juce::Optional<juce::AudioPlayHead::PositionInfo> TestPlayHead::getPosition() const
{
    if (! hasPosition)
        return {};

    PositionInfo info;
    info.setBpm (bpm);
    info.setIsPlaying (isPlaying);
    info.setTimeInSamples (timeInSamples);
    info.setTimeInSeconds ((double) timeInSamples / sampleRate);
    info.setPpqPosition (getPpqPosition());
    info.setTimeSignature (TimeSignature { 4, 4 });
    return info;
}

double TestPlayHead::getPpqPosition() const noexcept
{
    return (double) timeInSamples / sampleRate * bpm / 60.0;
}

juce::File PluginHost::getBuiltBundle()
{
    return juce::File (SWINGLOOM_VST3_BUNDLE);
}

PluginHost::PluginHost (const juce::File& bundle)
{
    format.findAllTypesForFile (descriptions, bundle.getFullPathName());
}

PluginHost::~PluginHost()
{
    releaseInstance();
}

bool PluginHost::createInstance (double sampleRate, int blockSize)
{
    releaseInstance();

    if (descriptions.isEmpty())
    {
        lastError = "no plug-in in the bundle";
        return false;
    }

    instance = format.createInstanceFromDescription (*descriptions.getFirst(), sampleRate, blockSize, lastError);

    if (instance == nullptr)
        return false;

    playHead.sampleRate = sampleRate;
    instance->setPlayHead (&playHead);
    instance->setPlayConfigDetails (0, 2, sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);
    audio.setSize (2, blockSize);
    midi.ensureSize (4096);
    return true;
}

void PluginHost::releaseInstance()
{
    if (instance != nullptr)
    {
        instance->releaseResources();
        instance.reset();
    }
}

std::vector<HostedMidiEvent> PluginHost::processBlock (int numSamples, const juce::MidiBuffer& incoming)
{
    jassert (instance != nullptr);

    audio.setSize (2, numSamples, false, false, true);
    audio.clear();
    midi.clear();
    midi.addEvents (incoming, 0, numSamples, 0);

    instance->processBlock (audio, midi);

    std::vector<HostedMidiEvent> events;

    for (const auto metadata : midi)
        events.push_back ({ samplesProcessed + metadata.samplePosition, metadata.getMessage() });

    samplesProcessed += numSamples;
    playHead.timeInSamples += numSamples;
    return events;
}

std::vector<HostedMidiEvent> PluginHost::run (juce::int64 numSamples, const std::vector<int>& blockSizes)
{
    jassert (! blockSizes.empty());

    std::vector<HostedMidiEvent> events;

    for (size_t i = 0; numSamples > 0; ++i)
    {
        const auto blockSize = (int) std::min<juce::int64> (blockSizes[i % blockSizes.size()], numSamples);
        const auto blockEvents = processBlock (blockSize);
        events.insert (events.end(), blockEvents.begin(), blockEvents.end());
        numSamples -= blockSize;
    }

    return events;
}

juce::MemoryBlock PluginHost::getState() const
{
    juce::MemoryBlock state;
    instance->getStateInformation (state);
    return state;
}

void PluginHost::setState (const juce::MemoryBlock& state)
{
    instance->setStateInformation (state.getData(), (int) state.getSize());
}
