#pragma once

#include "model/groove/GrooveTemplate.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

/** The standard MIDI file that the export drags out of the editor: one track with the groove's
    notes as the groove renders them, behind a tempo and a 4/4 time signature at tick 0, at 32767
    ticks per quarter note. It covers the active steps rounded up to whole bars of the groove's
    timing division, one to four bars.

    Message thread; reads the groove under its own lock, so the audio thread may go on playing it. */
class MidiExportFile
{
public:
    static constexpr int maxBars = 4;

    /** The file, or null when there is nothing to export: no groove, a groove that cannot be
        played, or a rendering without events. tempo is in beats per minute. */
    static std::unique_ptr<juce::MidiFile> create (const GrooveTemplate* groove, double tempo);

    /** The tempo event's value: 60 000 000 / tempo, truncated, within what its three bytes hold;
        500 000 (120 beats per minute) for a tempo of 0 or below or one that is not finite. */
    static int microsecondsPerQuarterNote (double tempo) noexcept;

    /** The active steps rounded up to whole bars of stepsPerBar, 1..maxBars. */
    static int barsFor (int activeSteps, int stepsPerBar) noexcept;
};
