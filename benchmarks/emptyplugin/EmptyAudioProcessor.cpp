/*
 * Defines the factory function through which JUCE's plug-in wrapper obtains each new instance it
 * owns.
 */
#include "EmptyAudioProcessor.h"

EmptyAudioProcessor::EmptyAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new EmptyAudioProcessor();
}
