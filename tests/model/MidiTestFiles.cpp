/*
 * Builds MIDI input for tests, in memory and on disk. Notes, often from evenNotes, become a track
 * in makeTrack, tracks become a file object in makeMidiFile, and writeMidiFile stores it;
 * readMidiFile goes the other way through the extractor. writeUnendedNotes bypasses these and lays
 * out the bytes itself.
 */
#include "model/MidiTestFiles.h"

#include "model/conversion/MidiGrooveExtractor.h"

juce::MidiMessageSequence makeTrack (const std::vector<TestNote>& notes)
{
    juce::MidiMessageSequence track;

    for (const auto& n : notes)
    {
        track.addEvent (juce::MidiMessage::noteOn (n.channel, n.note, (juce::uint8) n.velocity).withTimeStamp (n.tick));
        track.addEvent (juce::MidiMessage::noteOff (n.channel, n.note, (juce::uint8) 64).withTimeStamp (n.tick + n.length));
    }

    // Links each note-on to its note-off. Where a key sounds again before its note-off, JUCE
    // inserts another note-off at the second note-on, so overlapping notes gain events.
    track.updateMatchedPairs();
    return track;
}

std::vector<TestNote> evenNotes (int count, double spacing, int velocity, double (*lateness) (int))
{
    std::vector<TestNote> notes;

    // With spacing 24 and a lateness of 3, note 2 lands on tick 51.
    for (int i = 0; i < count; ++i)
        notes.push_back ({ i * spacing + (lateness != nullptr ? lateness (i) : 0.0), velocity });

    return notes;
}

juce::MidiMessageSequence makeConductorTrack (double bpm)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::textMetaEvent (3, "Conductor"));
    // The event holds microseconds per quarter note: 120 bpm gives 500000.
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
    // The stream would append to an existing file, so the old one goes first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    midi.writeTo (out, midi.getNumTracks() == 1 ? 0 : 1);
    return file;
}

juce::MidiFile readMidiFile (const juce::File& file)
{
    return MidiGrooveExtractor::readMidiFile (file).value_or (juce::MidiFile());
}

juce::File writeMidiFileOfSize (const juce::File& file, juce::int64 bytes)
{
    const auto writePadded = [&file] (juce::int64 padding)
    {
        auto track = makeTrack ({ { 0.0 } });
        track.addEvent (juce::MidiMessage::textMetaEvent (1, juce::String::repeatedString ("x", (int) padding)));
        return writeMidiFile (file, makeMidiFile (96, { track })).getSize();
    };

    // The text's length prefix grows only at powers of 128, so one correction lands on the size.
    const auto unpadded = writePadded (0);
    // Were the unpadded file 40 bytes and 1000 wanted, 960 letters need a two-byte length and give
    // 1001; the last write takes 959.
    const auto padded = writePadded (bytes - unpadded);
    writePadded (bytes - unpadded - (padded - bytes));
    return file;
}

juce::File writeUnendedNotes (const juce::File& file, juce::int64 bytes)
{
    constexpr int headerBytes = 14 + 8 + 4;     // file header, track header, first note-on
    // Counts the notes after the first, rounding down: 100 bytes give 24, a track length of 76 and
    // a file of 98. Needs bytes of at least 26.
    const auto notes = (bytes - headerBytes) / 3;
    const auto trackBytes = (juce::uint32) (4 + 3 * notes);

    juce::MemoryOutputStream out;
    out.write ("MThd", 4);
    out.writeIntBigEndian (6);
    out.writeShortBigEndian (0);                // one track
    out.writeShortBigEndian (1);
    out.writeShortBigEndian (96);
    out.write ("MTrk", 4);
    out.writeIntBigEndian ((int) trackBytes);

    const juce::uint8 firstNote[] = { 0x00, 0x90, 36, 100 };
    out.write (firstNote, sizeof (firstNote));

    const juce::uint8 nextNote[] = { 0x01, 36, 100 }; // running status: delta, note, velocity

    for (juce::int64 i = 0; i < notes; ++i)
        out.write (nextNote, sizeof (nextNote));

    file.replaceWithData (out.getData(), out.getDataSize());
    return file;
}
