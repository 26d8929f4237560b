#pragma once

#include "model/groove/GrooveTemplate.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <optional>

/** Turns the notes of a standard MIDI file into a sixteen-step groove of four bars, each note on
    its nearest sixteenth and the rest of its distance as the step's timing offset. Only files
    timed in ticks per quarter note are read: a frame-based (SMPTE) or zero time format, or a note
    so far out that its sixteenth cannot be counted, is refused and leaves the groove as it was.
    Both run on a groove nobody else can reach yet, on any thread but the audio thread. */
namespace MidiGrooveExtractor
{
    /** The largest MIDI file read, in bytes. A groove file holds a few bars, and even a whole song
        of dense drumming on several tracks stays at a few hundred kilobytes; the bound keeps a huge
        file from holding the message thread and memory (every event becomes an allocation of its
        own: the largest file read takes some 80 MB for a moment). */
    constexpr juce::int64 maxFileBytes = 2 * 1024 * 1024;

    /** Reads a standard MIDI file as both extractions want it: times left in ticks, note-offs not
        matched to their note-ons (neither extraction reads note-offs, and matching them takes time
        quadratic in a track's length). Nothing when the file cannot be opened, is larger than
        maxFileBytes or is not a readable MIDI file. */
    std::optional<juce::MidiFile> readMidiFile (const juce::File& file);

    /** The factory grooves' extraction: reads the file, takes the track with the most note-ons
        (the earlier one on a tie) and writes each sixteenth's mean timing and mean velocity over
        the notes that fell on it, measured at a fixed 120 bpm and 48 kHz whatever tempo the file
        carries. Steps without notes keep what they had; the groove becomes four bars with every
        step active and none muted. False, with the groove untouched, when readMidiFile refuses the file,
        has no track or an unusable time format; false after the reset when no track holds a
        note-on. Writes its trace to the diagnostic log. */
    bool extractHighResGroove (const juce::File& midiFile, GrooveTemplate& groove);

    /** The user import's extraction, of a file read with its times still in ticks: every note-on
        of every track and channel, tempo and time signatures ignored. The groove becomes 16 steps
        by 4 bars with every step silent except those a note reaches. Each note goes to its nearest
        sixteenth, or where another note holds that, to a free neighbour (see LoopStepPlacement);
        simultaneous notes make one, the loudest. A file shorter than four bars (up to its last
        note-on, or its last event when that ends a quiet bar) is a loop: one or two bars repeat
        across the four, three bars make a groove of three. False, with the groove untouched, when
        no note-on is found or the file is refused. Writes nothing. */
    bool extractByTicks (const juce::MidiFile& midiFile, GrooveTemplate& groove);
}
