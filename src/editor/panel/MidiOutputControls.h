#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class PulseWeaverAudioProcessor;

/** The external MIDI output controls: the on/off toggle, the device list, the channel and base
    note sliders and their labels. They take no place on the panel but stay reachable by name, and
    write the processor's output settings straight through its setters.

    Threads: message thread only. */
class MidiOutputControls : public juce::Component
{
public:
    /** Builds the controls and lists the processor's output devices after "None". Choosing
        "None" is posted, so the device the processor opened at start-up is closed once the
        message loop runs. A null processor gives controls that write nothing. */
    explicit MidiOutputControls (PulseWeaverAudioProcessor* processor);

private:
    void outputToggled();
    void deviceChosen();
    void channelChosen();
    void baseNoteChosen();

    PulseWeaverAudioProcessor* processor = nullptr;     // borrowed; outlives the controls

    std::unique_ptr<juce::ToggleButton> outputToggle;
    std::unique_ptr<juce::ComboBox> deviceSelector;
    std::unique_ptr<juce::Slider> channelSlider, baseNoteSlider;
    std::unique_ptr<juce::Label> outputLabel, channelLabel, baseNoteLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiOutputControls)
};
