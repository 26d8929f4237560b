#pragma once

#include "plugin/MidiOutputPort.h"

/** How the block's MIDI is copied to the external output: note-ons (status 0x9n, also with
    velocity 0) and note-offs (0x8n) move to the chosen channel and are transposed by the chosen note
    minus 36 where the result stays within 0..127; every other message goes out unchanged. */
namespace ExternalMidiCopy
{
    /** The message as the external output gets it. channel: 1..16, any other value keeps the
        message's channel; note: 0..127, the note the groove's note 36 becomes. Allocates nothing
        for short messages. Any thread. */
    juce::MidiMessage transform (const juce::MidiMessage& message, int channel, int note);

    /** Sends every event of the buffer, transformed, in buffer order, at once. Audio thread. */
    void send (const juce::MidiBuffer& midi, MidiOutputPort& port, int channel, int note);
}
