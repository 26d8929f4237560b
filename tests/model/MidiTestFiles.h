#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <vector>

/** One note of a test track; times in ticks. */
struct TestNote
{
    double tick;
    int velocity = 100;     // 1..127
    int channel = 1;        // 1..16
    int note = 36;
    double length = 6.0;    // ticks until the note-off
};

/** The notes as note-on / note-off pairs (note-offs as 0x80 with velocity 64, as drum machines
    write them). */
juce::MidiMessageSequence makeTrack (const std::vector<TestNote>& notes);

/** count notes, one every `spacing` ticks from tick 0, each `lateness(i)` ticks off the grid. */
std::vector<TestNote> evenNotes (int count, double spacing, int velocity, double (*lateness) (int) = nullptr);

/** A track with only a name and a tempo, as the first track of a type-1 file often is. */
juce::MidiMessageSequence makeConductorTrack (double bpm);

juce::MidiFile makeMidiFile (int ticksPerQuarterNote, const std::vector<juce::MidiMessageSequence>& tracks);

/** Writes the file (type 1 unless it has a single track) and returns it. */
juce::File writeMidiFile (const juce::File& file, const juce::MidiFile& midi);

/** Reads a file as the extractions do (see MidiGrooveExtractor::readMidiFile); an empty file
    object when that refuses it. */
juce::MidiFile readMidiFile (const juce::File& file);

/** Writes a one-track file of one note at tick 0, padded with a text event to exactly `bytes`
    bytes (at least a hundred). Returns the file. */
juce::File writeMidiFileOfSize (const juce::File& file, juce::int64 bytes);

/** Writes a one-track file at 96 ticks per quarter note, `bytes` long or up to two bytes less,
    that is nothing but note-ons of note 36 at velocity 100, one a tick apart, none ever ended.
    Written byte by byte (running status, three bytes a note), as no sequence is built for it. */
juce::File writeUnendedNotes (const juce::File& file, juce::int64 bytes);
