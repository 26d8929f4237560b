#pragma once

#include "model/groove/GrooveTemplate.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

/** Renders a groove as the notes of a standard MIDI file, for the export: note 36 on channel 1, one
    note per sounding step (its stored timing, velocity and note length as they are) and one per hit
    of every grouped block in place of every step of the block's span, as the playback has them,
    closed by an all-notes-off controller. As in the playback, a note ends at the latest where the
    next one begins.
    Times are unrounded ticks at ticksPerQuarterNote, four quarter notes to the bar; the sequence is
    only right in a file of that time format. Message thread. */
namespace MidiGrooveRenderer
{
    constexpr int ticksPerQuarterNote = 32767;
    constexpr int ticksPerBar = 4 * ticksPerQuarterNote;

    /** numBars bars (at least 1) of the groove's own steps per bar, counted from its first step.
        stepsPerBar is what the caller assumes; when the groove's division says otherwise, that is
        logged and the division wins. Never null: a groove that is not playable gives an empty
        sequence. Takes the groove's lock only while copying it, so an audio thread playing the same
        groove is held up for the copy, not for the rendering and its trace. */
    std::unique_ptr<juce::MidiMessageSequence> render (const GrooveTemplate& groove, int numBars, int stepsPerBar);
}
