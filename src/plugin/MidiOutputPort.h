#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** An open external MIDI output: somewhere a message can be sent at once. The processor holds at
    most one, swaps it only on the message thread and sends through it from the audio thread under
    its output lock. */
class MidiOutputPort
{
public:
    virtual ~MidiOutputPort() = default;

    /** Sends the message immediately, ignoring its time stamp. Audio thread. */
    virtual void sendMessageNow (const juce::MidiMessage& message) = 0;
};
