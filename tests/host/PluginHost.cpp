/*
 * Scans a plug-in bundle, then creates one instance at a time and hands its processing to a block
 * driver. An instance has to be created successfully before blocks are run or state is read or
 * restored; creating another one replaces it and its driver, while the play head stays.
 */
#include "host/PluginHost.h"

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
    // Releasing first means that a failed creation leaves no instance and no driver behind, rather
    // than the previous ones.
    releaseInstance();

    if (descriptions.isEmpty())
    {
        lastError = "no plug-in in the bundle";
        return false;
    }

    instance = format.createInstanceFromDescription (*descriptions.getFirst(), sampleRate, blockSize, lastError);

    if (instance == nullptr)
        return false;

    // The play head converts samples to seconds and quarter notes with this rate, so it must match
    // the instance's.
    playHead.sampleRate = sampleRate;
    instance->setPlayConfigDetails (0, 2, sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);
    driver = std::make_unique<BlockDriver> (*instance, playHead, blockSize);
    return true;
}

void PluginHost::releaseInstance()
{
    // The driver holds a reference to the instance, so it goes first.
    driver.reset();

    if (instance != nullptr)
    {
        instance->releaseResources();
        instance.reset();
    }
}

std::vector<HostedMidiEvent> PluginHost::processBlock (int numSamples, const juce::MidiBuffer& incoming)
{
    jassert (driver != nullptr);
    return driver->processBlock (numSamples, incoming);
}

std::vector<HostedMidiEvent> PluginHost::run (juce::int64 numSamples, const std::vector<int>& blockSizes)
{
    jassert (driver != nullptr);
    return driver->run (numSamples, blockSizes);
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
