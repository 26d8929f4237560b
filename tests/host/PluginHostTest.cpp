/*
 * Checks what a host learns from the bundle before loading it, then what the loaded instance
 * reports and does. The first test compares the scanned description and the bus layout, the second
 * runs one block with incoming MIDI and unloads the instance.
 */
#include "host/PluginHost.h"

#include <gtest/gtest.h>

TEST (PluginHost, BundleHoldsExactlyOneSwingloomMidiEffect)
{
    PluginHost host;
    // Stops the test here if the list is empty, as the first description is dereferenced below.
    ASSERT_EQ (host.getDescriptions().size(), 1) << PluginHost::getBuiltBundle().getFullPathName();

    const auto& description = *host.getDescriptions().getFirst();
    EXPECT_EQ (description.name, "Swingloom");
    EXPECT_EQ (description.version, "1.1.0");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_TRUE (description.category.contains ("Fx")) << description.category;
    EXPECT_FALSE (description.isInstrument);

    // The channel counts come from the loaded instance: a bundle's manifest need not list them.
    ASSERT_TRUE (host.createInstance (48000.0, 512)) << host.getLastError();
    const auto& instance = *host.getInstance();
    // True asks for input buses and false for output buses: none in, one stereo out.
    EXPECT_EQ (instance.getBusCount (true), 0);
    ASSERT_EQ (instance.getBusCount (false), 1);
    EXPECT_EQ (instance.getChannelLayoutOfBus (false, 0), juce::AudioChannelSet::stereo());
}

TEST (PluginHost, InstanceLoadsProcessesAndUnloadsInSilence)
{
    PluginHost host;
    ASSERT_TRUE (host.createInstance (48000.0, 512)) << host.getLastError();

    auto& instance = *host.getInstance();
    EXPECT_EQ (instance.getName(), "Swingloom");
    EXPECT_TRUE (instance.acceptsMidi());
    EXPECT_TRUE (instance.producesMidi());
    EXPECT_EQ (instance.getTotalNumInputChannels(), 0);
    EXPECT_EQ (instance.getTotalNumOutputChannels(), 2);

    juce::MidiBuffer incoming;
    incoming.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 10);
    // The play head starts out playing at 0, so this block is processed with a running transport
    // and an incoming note, and must still leave both channels at zero.
    host.processBlock (512, incoming);

    const auto& audio = host.getLastAudio();
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        EXPECT_EQ (audio.getMagnitude (channel, 0, audio.getNumSamples()), 0.0f);

    // The instance reference above is invalid from here on.
    host.releaseInstance();
    EXPECT_EQ (host.getInstance(), nullptr);
}
