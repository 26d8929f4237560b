#include "plugin/PulseWeaverAudioProcessor.h"

PulseWeaverAudioProcessor::PulseWeaverAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

PulseWeaverAudioProcessor::~PulseWeaverAudioProcessor() = default;

const juce::String PulseWeaverAudioProcessor::getName() const { return "Swingloom"; }

void PulseWeaverAudioProcessor::prepareToPlay (double, int) {}

void PulseWeaverAudioProcessor::releaseResources() {}

void PulseWeaverAudioProcessor::processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
{
    audio.clear();
    midi.clear();
}

double PulseWeaverAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool PulseWeaverAudioProcessor::acceptsMidi() const { return true; }
bool PulseWeaverAudioProcessor::producesMidi() const { return true; }
bool PulseWeaverAudioProcessor::isMidiEffect() const { return true; }

juce::AudioProcessorEditor* PulseWeaverAudioProcessor::createEditor() { return nullptr; }
bool PulseWeaverAudioProcessor::hasEditor() const { return false; }

int PulseWeaverAudioProcessor::getNumPrograms() { return 1; }
int PulseWeaverAudioProcessor::getCurrentProgram() { return 0; }
void PulseWeaverAudioProcessor::setCurrentProgram (int) {}

// Hosts list programs by name and the VST3 validator rejects an empty one.
const juce::String PulseWeaverAudioProcessor::getProgramName (int) { return "Swingloom"; }
void PulseWeaverAudioProcessor::changeProgramName (int, const juce::String&) {}

void PulseWeaverAudioProcessor::getStateInformation (juce::MemoryBlock&) {}
void PulseWeaverAudioProcessor::setStateInformation (const void*, int) {}

bool PulseWeaverAudioProcessor::isBusesLayoutSupported (const BusesLayout&) const { return true; }

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PulseWeaverAudioProcessor();
}
