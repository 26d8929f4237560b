/*
 * Checks how MIDI events are copied to an external output: notes move to a chosen channel and are
 * transposed, while other messages pass unchanged. One test feeds single messages through the
 * transform, the next sends a whole buffer to a recording port and confirms that the source buffer
 * is untouched, and the last tries to open a device that does not exist.
 */
#include "plugin/DeviceMidiOutputPort.h"
#include "plugin/ExternalMidiCopy.h"
#include "plugin/RecordingMidiOutputPort.h"

#include <gtest/gtest.h>

namespace
{
    // Comparing raw bytes covers status, data and message length at once.
    std::vector<juce::uint8> bytesOf (const juce::MidiMessage& message)
    {
        return { message.getRawData(), message.getRawData() + message.getRawDataSize() };
    }
}

TEST (ExternalMidiCopy, MovesNotesToTheChannelAndTransposesThemWithinRange)
{
    struct Case
    {
        const char* what;
        std::vector<juce::uint8> in;
        int channel;
        int note;
        std::vector<juce::uint8> out;
    };

    // The note setting is a shift relative to 36, not a fixed target: 38 moves 0x24 (36) up by 2
    // to 0x26. A shift that leaves 0..127 is dropped, so 100 with a setting of 100 would be 164
    // and stays 100. The low half of the status byte is the channel minus one, giving 0x99 for
    // channel 10. Channel and note act independently, so an invalid channel 0 still lets 37 raise
    // the note by 1.
    const Case cases[] {
        { "note-on to channel 10, note 38", { 0x90, 0x24, 0x65 }, 10, 38, { 0x99, 0x26, 0x65 } },
        { "note-off to channel 10, note 38", { 0x80, 0x24, 0x00 }, 10, 38, { 0x89, 0x26, 0x00 } },
        { "defaults keep the groove's notes", { 0x90, 0x24, 0x65 }, 1, 36, { 0x90, 0x24, 0x65 } },
        { "defaults move another channel to 1", { 0x94, 0x3c, 0x40 }, 1, 36, { 0x90, 0x3c, 0x40 } },
        { "note-on with velocity 0 counts as a note-on", { 0x90, 0x24, 0x00 }, 3, 40, { 0x92, 0x28, 0x00 } },
        { "beyond 127 keeps the note", { 0x90, 100, 0x50 }, 2, 100, { 0x91, 100, 0x50 } },
        { "down to note 0", { 0x80, 0x24, 0x00 }, 16, 0, { 0x8f, 0x00, 0x00 } },
        { "below 0 keeps the note", { 0x90, 0x0a, 0x50 }, 16, 0, { 0x9f, 0x0a, 0x50 } },
        { "channel 0 keeps the channel", { 0x95, 0x24, 0x50 }, 0, 37, { 0x95, 0x25, 0x50 } },
        { "channel 17 keeps the channel", { 0x85, 0x24, 0x50 }, 17, 36, { 0x85, 0x24, 0x50 } },
        { "controller unchanged", { 0xb3, 0x07, 0x64 }, 10, 38, { 0xb3, 0x07, 0x64 } },
        { "poly aftertouch unchanged", { 0xa0, 0x24, 0x30 }, 10, 38, { 0xa0, 0x24, 0x30 } },
        { "program change unchanged", { 0xc2, 0x05 }, 10, 38, { 0xc2, 0x05 } },
    };

    for (const auto& c : cases)
    {
        const juce::MidiMessage message (c.in.data(), (int) c.in.size());
        EXPECT_EQ (bytesOf (ExternalMidiCopy::transform (message, c.channel, c.note)), c.out) << c.what;
    }

    // The low half of 0xf0 is not a channel, so rewriting it would turn the message into something
    // else.
    const juce::uint8 sysex[] { 0xf0, 0x7e, 0x7f, 0x06, 0x01, 0xf7 };
    const juce::MidiMessage sysexMessage (sysex, (int) sizeof (sysex));
    EXPECT_EQ (bytesOf (ExternalMidiCopy::transform (sysexMessage, 10, 38)), bytesOf (sysexMessage));
}

TEST (ExternalMidiCopy, SendsEveryEventInBufferOrderAndLeavesTheBufferAlone)
{
    juce::MidiBuffer midi;
    // Added out of time order on purpose: the buffer sorts by sample position, so the controller
    // at 0 must be sent first.
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 101), 100);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 90), 0);
    midi.addEvent (juce::MidiMessage::noteOff (1, 36, (juce::uint8) 0), 511);
    const auto before = midi;

    const auto record = std::make_shared<MidiOutputRecord>();
    RecordingMidiOutputPort port (record);
    ExternalMidiCopy::send (midi, port, 10, 38);

    ASSERT_EQ (record->sent.size(), 3u);
    EXPECT_EQ (bytesOf (record->sent[0]), (std::vector<juce::uint8> { 0xb0, 7, 90 }));
    EXPECT_EQ (bytesOf (record->sent[1]), (std::vector<juce::uint8> { 0x99, 0x26, 101 }));
    EXPECT_EQ (bytesOf (record->sent[2]), (std::vector<juce::uint8> { 0x89, 0x26, 0 }));

    // The loop below watches only the end of the first buffer, so equal counts must be certain
    // before both are walked together.
    ASSERT_EQ (midi.getNumEvents(), before.getNumEvents());

    for (auto a = midi.begin(), b = before.begin(); a != midi.end(); ++a, ++b)
        EXPECT_EQ (bytesOf ((*a).getMessage()), bytesOf ((*b).getMessage()));
}

TEST (DeviceMidiOutputPort, AnUnknownDeviceDoesNotOpen)
{
    EXPECT_EQ (DeviceMidiOutputPort::open ("No Such MIDI Device 7f3a"), nullptr);
    // Confirms that the name really is unknown on the machine running the test.
    EXPECT_FALSE (DeviceMidiOutputPort::getAvailableDeviceNames().contains ("No Such MIDI Device 7f3a"));
}
