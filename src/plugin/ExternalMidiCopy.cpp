/*
 * Rewrites the channel and note of note-ons and note-offs and sends each event of a buffer to a
 * port.
 */
#include "plugin/ExternalMidiCopy.h"

namespace ExternalMidiCopy
{

juce::MidiMessage transform (const juce::MidiMessage& message, int channel, int note)
{
    const auto* data = message.getRawData();
    // Shorter messages get status 0 and return early, so data[1] and data[2] are read only where
    // they exist.
    const auto status = message.getRawDataSize() >= 3 ? (data[0] & 0xf0) : 0;

    if (status != 0x80 && status != 0x90)
        return message;

    const auto newStatus = channel >= 1 && channel <= 16 ? status | (channel - 1) : (int) data[0];
    // With note 48, 38 becomes 50, while 120 would become 132 and so stays 120.
    const auto transposed = (int) data[1] + note - 36;
    const auto newNote = transposed >= 0 && transposed <= 127 ? transposed : (int) data[1];

    return juce::MidiMessage (newStatus, newNote, (int) data[2], message.getTimeStamp());
}

void send (const juce::MidiBuffer& midi, MidiOutputPort& port, int channel, int note)
{
    for (const auto metadata : midi)
        port.sendMessageNow (transform (metadata.getMessage(), channel, note));
}

} // namespace ExternalMidiCopy
