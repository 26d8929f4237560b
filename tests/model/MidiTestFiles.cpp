#include "model/MidiTestFiles.h"

juce::MidiMessageSequence makeTrack (const std::vector<TestNote>& notes)
{
    juce::MidiMessageSequence track;

    for (const auto& n : notes)
    {
        track.addEvent (juce::MidiMessage::noteOn (n.channel, n.note, (juce::uint8) n.velocity).withTimeStamp (n.tick));
        track.addEvent (juce::MidiMessage::noteOff (n.channel, n.note, (juce::uint8) 64).withTimeStamp (n.tick + n.length));
    }

    track.updateMatchedPairs();
    return track;
}

std::vector<TestNote> evenNotes (int count, double spacing, int velocity, double (*lateness) (int))
{
    std::vector<TestNote> notes;

    for (int i = 0; i < count; ++i)
        notes.push_back ({ i * spacing + (lateness != nullptr ? lateness (i) : 0.0), velocity });

    return notes;
}

juce::MidiMessageSequence makeConductorTrack (double bpm)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::textMetaEvent (3, "Conductor"));
    track.addEvent (juce::MidiMessage::tempoMetaEvent (juce::roundToInt (60000000.0 / bpm)));
    track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4));
    return track;
}

juce::MidiFile makeMidiFile (int ticksPerQuarterNote, const std::vector<juce::MidiMessageSequence>& tracks)
{
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (ticksPerQuarterNote);

    for (const auto& track : tracks)
        midi.addTrack (track);

    return midi;
}

juce::File writeMidiFile (const juce::File& file, const juce::MidiFile& midi)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    midi.writeTo (out, midi.getNumTracks() == 1 ? 0 : 1);
    return file;
}

juce::MidiFile readMidiFile (const juce::File& file)
{
    juce::MidiFile midi;
    juce::FileInputStream in (file);
    midi.readFrom (in);
    return midi;
}
