#pragma once

#include "plugin/MidiOutputPort.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

/** A MIDI output device of the operating system, opened through JUCE. */
class DeviceMidiOutputPort final : public MidiOutputPort
{
public:
    /** The names of the system's MIDI output devices, in the order JUCE lists them. Message thread. */
    static juce::StringArray getAvailableDeviceNames();

    /** Opens the first device whose name equals the given one exactly; null when there is none or
        it fails to open. May take a while. Message thread. */
    static std::unique_ptr<MidiOutputPort> open (const juce::String& name);

    void sendMessageNow (const juce::MidiMessage& message) override;

private:
    explicit DeviceMidiOutputPort (std::unique_ptr<juce::MidiOutput> openedDevice);

    std::unique_ptr<juce::MidiOutput> device;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeviceMidiOutputPort)
};
