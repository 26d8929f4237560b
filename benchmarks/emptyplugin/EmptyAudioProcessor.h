/*
 * Answers the host's calls with constants and empty bodies, so the cost of loading an instance
 * comes from JUCE and the host. No call depends on an earlier one.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The floor a plug-in's load is measured against: a JUCE MIDI effect with Swingloom's buses that
    does nothing at all, built into a VST3 bundle of its own. */
class EmptyAudioProcessor final : public juce::AudioProcessor
{
public:
    EmptyAudioProcessor();

    const juce::String getName() const override                              { return "SwingloomEmpty"; }
    void prepareToPlay (double, int) override                                {}
    void releaseResources() override                                         {}
    /* With no input bus, the output channels may arrive holding leftover samples, so they are
       silenced. The MIDI buffer is untouched, so incoming events pass through unchanged. */
    void processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer&) override { audio.clear(); }
    double getTailLengthSeconds() const override                             { return 0.0; }
    bool acceptsMidi() const override                                        { return true; }
    bool producesMidi() const override                                       { return true; }
    bool isMidiEffect() const override                                       { return true; }
    juce::AudioProcessorEditor* createEditor() override                      { return nullptr; }
    /* Must agree with createEditor, which returns null: true here would promise the host an editor
       that never comes. */
    bool hasEditor() const override                                          { return false; }
    /* One rather than zero, because some hosts cope badly with a plug-in that reports no programs. */
    int getNumPrograms() override                                            { return 1; }
    int getCurrentProgram() override                                         { return 0; }
    void setCurrentProgram (int) override                                    {}
    const juce::String getProgramName (int) override                         { return {}; }
    void changeProgramName (int, const juce::String&) override               {}
    void getStateInformation (juce::MemoryBlock&) override                   {}
    void setStateInformation (const void*, int) override                     {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EmptyAudioProcessor)
};
