#pragma once

#include "model/groove/GrooveTemplate.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

/** Works out which notes of a groove sound inside one audio block and where: the groove's steps
    and grouped-block hits, as note 36 on channel 1, each note-on followed by its note-off, cut at
    the block's last sample.

    Every event has one absolute sample position that does not depend on how the host cuts the
    timeline into blocks: floor (its time in steps * samples per step). A block owns the samples
    [round (position16 * samples per sixteenth), that + numSamples). Over contiguous blocks every
    event therefore sounds exactly once per pattern cycle, whatever the tempo, sample rate and block
    sizes, as long as the pattern lasts longer than a block; a shorter pattern plays each of its
    events once per block.

    Knows nothing of hosts: it takes plain numbers and a groove, and writes into storage reserved
    by prepare(). prepare() runs on the message thread while no block is being placed; place() and
    the readers run on the audio thread. */
class GrooveNotePlacer
{
public:
    /** Plain values of one block. Non-finite values, a tempo or rate of 0 or below, or an empty
        block place nothing. */
    struct BlockTiming
    {
        double position16 = 0.0;    // block start in sixteenth notes since the song start
        double tempo = 120.0;       // beats per minute
        double sampleRate = 48000.0;
        int numSamples = 0;
    };

    /** One placed event: a note-on (velocity 1..127) or a note-off (velocity 0). */
    struct NoteEvent
    {
        int sampleOffset = 0;       // 0..numSamples - 1
        int velocity = 0;
    };

    static constexpr int noteNumber = 36;
    static constexpr int maxSubdivisions = 256;     // hits of one grouped block
    static constexpr int maxPatternSteps = 64 * 8;  // most steps per bar of any division times most bars

    /** Events one block holds at most: every step and 32 full grouped blocks, each as a note-on
        and a note-off. */
    static constexpr int defaultEventCapacity = 2 * (maxPatternSteps + 32 * maxSubdivisions);

    /** The note-on velocity of a 0..1 velocity: truncated times 127, kept within 1..127; NaN
        gives 1. The playback and the MIDI export both convert with it. Any thread. */
    static int toMidiVelocity (float velocity) noexcept;

    /** Reserves all storage place() uses. Message thread, never while place() runs. */
    void prepare (int eventCapacity = defaultEventCapacity);

    /** Replaces the events with those of the block. Takes no lock: the caller holds the groove's
        lock or reads the published record through GrooveTemplateManager::ScopedReader. Returns
        false when the reserved storage ran out (the events that fit are kept) or a grouped block
        had more hits than maxSubdivisions (its hits are left out). Allocates nothing. Audio thread. */
    bool place (const GrooveTemplate& groove, const BlockTiming& timing);

    /** The last block's events in the order they were placed: each grouped block's hits in the
        groove's block order, then the steps in ascending order. */
    const std::vector<NoteEvent>& getEvents() const noexcept { return events; }

    /** Adds the last block's events as MIDI, sorted by offset and at equal offsets in placement
        order. Allocates only when the buffer lacks room. Audio thread. */
    void addTo (juce::MidiBuffer& midi) const;

private:
    /** Appends a note-on and its note-off; false when there is no room for both. */
    bool addNote (int noteOnOffset, int velocity, int noteOffOffset);

    std::vector<NoteEvent> events;
    std::vector<GrooveTemplate::SubdivisionEvent> hits;
    std::vector<double> sortedHitPositions;
    std::array<bool, maxPatternSteps> coveredSteps {};
};
