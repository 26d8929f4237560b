#pragma once

#include "model/groove/GrooveTemplate.h"
#include "model/groove/PendingNoteOffs.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

/** Works out which notes of a groove sound inside one audio block and where: the groove's steps
    and grouped-block hits, as note 36 on channel 1, each note-on followed by its note-off where the
    note's length ends, in a later block when it must.

    All notes share one pitch and channel, so a synth cannot tell two sounding notes apart: a note
    ends where its length ends or where the next note begins, whichever comes first, in this block
    or a later one. A note-off thus never ends a note that began after its own note-on.

    Every event has one absolute sample position that does not depend on how the host cuts the
    timeline into blocks: floor (its time in steps * samples per step). A block owns the samples
    [start, start + numSamples). A block that continues the previous one (same tempo and rate, and a
    reported position within the continuation tolerance below of where the previous block ended)
    starts exactly where the previous one ended, so hosts that round their position (to ticks, to
    single precision, by a sample) neither repeat nor skip an event at the seam. Any other block (the
    first, or one after a relocation, a loop, a tempo or rate change) starts at round (position16 *
    samples per sixteenth) and ends every held note at its first sample. Over contiguous blocks every
    event therefore sounds exactly once per pattern cycle, whatever the tempo, sample rate and block
    sizes, as long as the pattern lasts longer than a block; a shorter pattern plays each of its
    events once per block.

    A block that does not continue another knows its start only as well as the host rounded its
    position. Its events in the last freshStartUncertainty samples may truly fall after its end, so
    they wait for the next block and sound at its first sample when it continues this one (a host
    that splits its first cycle at the roll start, reporting the part before it rounded to ticks,
    would otherwise have the bar's first note sound just before the bar, outside what it records).
    A block shorter than twice that places the events of its first freshStartUncertainty samples.

    Knows nothing of hosts: it takes plain numbers and a groove, and writes into storage reserved
    by prepare(). prepare() runs on the message thread while no block is being placed; everything
    else on the audio thread. */
class GrooveNotePlacer
{
public:
    /** Plain values of one block. Non-finite values, or a tempo or rate of 0 or below, place
        nothing and end the held notes; an empty block does nothing at all. */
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

    /** Notes that may sound past their block at once; beyond this the oldest ends early. */
    static constexpr int defaultHeldNoteCapacity = 1024;

    /** Note events one block holds at most: every step and 32 full grouped blocks, each as a
        note-on and a note-off. The ends of held notes come on top. */
    static constexpr int defaultEventCapacity = 2 * (maxPatternSteps + 32 * maxSubdivisions);

    /** How far, in beats, a block's reported start may lie from where the previous block ended and
        still continue it. Rounding moves a position by half a tick at most: this is four ticks of a
        host counting 1920 per beat, two of one counting 960, and more than single precision loses
        within the first hours; two samples more cover a host's jitter. No host relocates or loops
        by so little. */
    static constexpr double continuationToleranceBeats = 1.0 / 480.0;
    static constexpr double continuationToleranceSamples = 2.0;

    /** How far, in samples, a block that does not continue another may lie from where the host's
        rounded position puts it: half the continuation tolerance. Any thread. */
    static double freshStartUncertainty (double samplesPerSixteenth) noexcept;

    /** The note-on velocity of a 0..1 velocity: truncated times 127, kept within 1..127; NaN
        gives 1. The playback and the MIDI export both convert with it. Any thread. */
    static int toMidiVelocity (float velocity) noexcept;

    /** Reserves all storage place() and stop() use. Forgets where the last block ended; notes still
        held end at the next block's first sample. Message thread, never while a block is placed. */
    void prepare (int eventCapacity = defaultEventCapacity, int heldNoteCapacity = defaultHeldNoteCapacity);

    /** Replaces the events with those of the block: first the ends of held notes that fall into it,
        then its own notes. Takes no lock: the caller holds the groove's lock or reads the published
        record through GrooveTemplateManager::ScopedReader. Returns false when the reserved storage
        ran out (the events that fit are kept) or a grouped block had more hits than maxSubdivisions
        (its hits are left out). Allocates nothing. Audio thread. */
    bool place (const GrooveTemplate& groove, const BlockTiming& timing);

    /** The transport stopped or nothing can play: the events become a note-off at offset 0 for
        every held note, and the next block starts afresh from its reported position. Allocates
        nothing. Audio thread. */
    void stop();

    /** The groove was replaced: the next block ends every held note at its first sample, keeping
        its place in time. Audio thread, or the message thread while no block runs. */
    void endHeldNotesAtNextBlock() noexcept     { endHeldNotes = true; }

    /** Notes whose note-off falls into a later block. */
    int getNumHeldNotes() const noexcept        { return heldNotes.size(); }

    /** The last block's events: the ends of held notes in the order the notes began, then the
        block's notes in time order, each note-on followed by its note-off when that falls into the
        block. */
    const std::vector<NoteEvent>& getEvents() const noexcept { return events; }

    /** Adds the last block's events as MIDI, sorted by offset and at equal offsets in placement
        order. Allocates only when the buffer lacks room. Audio thread. */
    void addTo (juce::MidiBuffer& midi) const;

private:
    /** How far, in samples, a block's reported start may lie from the previous block's end and
        still continue it. */
    static double continuationTolerance (double samplesPerSixteenth) noexcept;

    /** Works out where the block starts and, on a jump, ends the held notes; false when the timing
        places nothing. */
    bool startBlock (const BlockTiming& timing, double samplesPerSixteenth);

    /** Finds the block's notes; false when the storage ran out or a grouped block had too many hits. */
    bool findNotes (const GrooveTemplate& groove, const BlockTiming& timing);

    /** Adds the ends of the held notes that fall into the block: all of them when they must end or
        a note of the block begins, at the latest where it begins. */
    void endHeldNotesDueInBlock (int numSamples);

    /** One note of the block before the notes are put in time order. */
    struct BlockNote
    {
        int onOffset = 0;           // 0..numSamples - 1
        int velocity = 0;           // 1..127
        juce::int64 length = 0;     // samples, as long as the note would sound alone
        int order = 0;              // the order it was found in, which keeps equal onsets in place
    };

    /** Keeps a note of the block; false when there is no room. */
    bool addNote (int noteOnOffset, int velocity, juce::int64 length);

    /** Turns the block's notes into events, in time order: the held notes end at the latest where
        the first note begins, every note at the latest where the next one begins, and a note that
        sounds past the block is held. */
    void placeNotes (int numSamples);

    std::vector<NoteEvent> events;
    std::vector<BlockNote> notes;
    std::vector<GrooveTemplate::SubdivisionEvent> hits;
    std::vector<double> sortedHitPositions;
    std::array<bool, maxPatternSteps> coveredSteps {};
    PendingNoteOffs heldNotes;

    // Where the last block ended, so that the next one can continue it. Audio thread.
    bool hasPreviousBlock = false;
    bool endHeldNotes = false;          // end every held note at the next block's first sample
    juce::int64 previousBlockEnd = 0;   // absolute sample
    juce::int64 blockStart = 0;         // absolute sample of the block being placed
    juce::int64 placeFrom = 0;          // absolute samples whose events the block places: from where
    juce::int64 placeUntil = 0;         // the last block left off, up to the uncertain end of a fresh one
    double previousTempo = 0.0;
    double previousSampleRate = 0.0;
};
