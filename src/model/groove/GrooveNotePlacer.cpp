#include "model/groove/GrooveNotePlacer.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Block starts beyond this many samples (about 3000 years at 48 kHz) place nothing: sample
    // positions are kept in doubles, which hold whole numbers exactly only up to 2^53.
    constexpr double largestSamplePosition = 4503599627370496.0; // 2^52

    /** A length in samples truncated to whole samples and kept within 0..2^52; NaN gives 0. */
    juce::int64 toSampleCount (double samples) noexcept
    {
        if (! (samples > 0.0))
            return 0;

        return (juce::int64) (samples < largestSamplePosition ? samples : largestSamplePosition);
    }
}

int GrooveNotePlacer::toMidiVelocity (float velocity) noexcept
{
    // Compared before the conversion: a float to int conversion out of range, NaN included, is
    // undefined.
    const auto scaled = velocity * 127.0f;

    if (! (scaled >= 1.0f))
        return 1;

    return scaled >= 127.0f ? 127 : (int) scaled;
}

double GrooveNotePlacer::continuationTolerance (double samplesPerSixteenth) noexcept
{
    return 4.0 * samplesPerSixteenth * continuationToleranceBeats + continuationToleranceSamples;
}

double GrooveNotePlacer::freshStartUncertainty (double samplesPerSixteenth) noexcept
{
    return 0.5 * continuationTolerance (samplesPerSixteenth);
}

void GrooveNotePlacer::prepare (int eventCapacity, int heldNoteCapacity)
{
    heldNotes.prepare (heldNoteCapacity);

    // Each note is a note-on and a note-off, and every held note may end in the same block as a
    // busy block's own notes.
    const auto noteCapacity = (size_t) juce::jmax (1, eventCapacity / 2);
    std::vector<BlockNote> noteStorage;
    noteStorage.reserve (noteCapacity);
    notes.swap (noteStorage);

    std::vector<NoteEvent> storage;
    storage.reserve (2 * noteCapacity + (size_t) heldNotes.getCapacity());
    events.swap (storage);
    hits.reserve ((size_t) maxSubdivisions);
    sortedHitPositions.reserve ((size_t) maxSubdivisions);

    // A new preparation is a new start: nothing it plays continues what was played before.
    hasPreviousBlock = false;
    endHeldNotes = true;
}

bool GrooveNotePlacer::startBlock (const BlockTiming& timing, double samplesPerSixteenth)
{
    if (! std::isfinite (timing.position16) || ! (timing.tempo > 0.0) || ! (timing.sampleRate > 0.0)
        || ! std::isfinite (samplesPerSixteenth) || ! (samplesPerSixteenth > 0.0))
        return false;

    const auto reportedStart = timing.position16 * samplesPerSixteenth;

    if (! (std::abs (reportedStart) < largestSamplePosition))
        return false;

    const auto tolerance = continuationTolerance (samplesPerSixteenth);
    const auto continues = hasPreviousBlock && timing.tempo == previousTempo && timing.sampleRate == previousSampleRate
                           && std::abs (reportedStart - (double) previousBlockEnd) <= tolerance;

    if (continues)
    {
        blockStart = previousBlockEnd;
        placeFrom = placeUntil;
        placeUntil = blockStart + timing.numSamples;
    }
    else
    {
        // A relocation, a loop or a new tempo: the notes of the old place in time end here, and
        // those it left to this block belonged to it.
        blockStart = (juce::int64) std::round (reportedStart);
        endHeldNotes = true;

        const auto end = blockStart + timing.numSamples;
        const auto uncertainty = (juce::int64) std::ceil (std::min ((double) timing.numSamples,
                                                                    freshStartUncertainty (samplesPerSixteenth)));
        placeFrom = blockStart;
        placeUntil = std::min (end, std::max (blockStart + uncertainty, end - uncertainty));
    }

    hasPreviousBlock = true;
    previousBlockEnd = blockStart + timing.numSamples;
    previousTempo = timing.tempo;
    previousSampleRate = timing.sampleRate;
    return true;
}

void GrooveNotePlacer::endHeldNotesDueInBlock (int numSamples)
{
    if (endHeldNotes)
    {
        endHeldNotes = false;
        heldNotes.takeAll ([this] (juce::int64) { events.push_back ({ 0, 0 }); });
        return;
    }

    // A note of this block cuts every held note short where it begins.
    if (! notes.empty())
    {
        const auto firstOn = notes.front().onOffset;
        heldNotes.takeAll ([this, firstOn] (juce::int64 sample)
        {
            events.push_back ({ (int) juce::jlimit<juce::int64> (0, firstOn, sample - blockStart), 0 });
        });
        return;
    }

    heldNotes.takeDue (blockStart + numSamples, [this, numSamples] (juce::int64 sample)
    {
        events.push_back ({ (int) juce::jlimit<juce::int64> (0, numSamples - 1, sample - blockStart), 0 });
    });
}

bool GrooveNotePlacer::place (const GrooveTemplate& groove, const BlockTiming& timing)
{
    events.clear();
    notes.clear();

    const auto numSamples = timing.numSamples;

    if (numSamples <= 0)
        return true;

    const auto samplesPerBeat = timing.sampleRate * 60.0 / timing.tempo;
    const auto samplesPerSixteenth = samplesPerBeat / 4.0;

    if (! startBlock (timing, samplesPerSixteenth))
    {
        stop();
        return true;
    }

    const auto complete = findNotes (groove, timing);
    placeNotes (numSamples);
    return complete;
}

bool GrooveNotePlacer::findNotes (const GrooveTemplate& groove, const BlockTiming& timing)
{
    const auto samplesPerBeat = timing.sampleRate * 60.0 / timing.tempo;
    const auto samplesPerSixteenth = samplesPerBeat / 4.0;
    const auto start = (double) placeFrom;
    const auto end = (double) placeUntil;

    const auto size = groove.getGridSizeWithoutLock();
    const auto stepsPerBar = Swingloom::getStepsPerBar (size.division);
    const auto samplesPerStep = samplesPerBeat * 4.0 / stepsPerBar;
    const auto stepLen16 = 16.0 / stepsPerBar;
    const auto active = size.activeSteps > 0 ? (juce::int64) size.activeSteps
                                             : (juce::int64) size.stepsPerBar * size.bars;
    auto total = std::min ((juce::int64) stepsPerBar * size.bars, active);
    auto complete = true;

    if (total > maxPatternSteps)
    {
        total = maxPatternSteps;
        complete = false;
    }

    if (total <= 0)
        return complete;

    // Event times are counted in steps, so that whole steps land on whole samples whenever a step
    // lasts a whole number of samples (in sixteenths, 16 / 12 would not).
    const auto firstCycle = std::floor ((start / samplesPerStep - (double) total) / (double) total);
    const auto noteLength = toSampleCount (samplesPerStep * 0.9);

    const auto sampleInCycle = [&] (int candidate, double t)
    {
        return std::floor (((firstCycle + candidate) * (double) total + t) * samplesPerStep);
    };

    // The block offset of an event at t steps into the pattern, in the first of four candidate
    // cycles whose absolute sample falls into what this block places (one the block before left
    // to it sounds at its first sample); -1 when none does.
    const auto offsetInBlock = [&] (double t)
    {
        for (int candidate = 0; candidate < 4; ++candidate)
        {
            const auto sample = sampleInCycle (candidate, t);

            if (sample >= start && sample < end)
                return (int) std::max (0.0, sample - (double) blockStart);
        }

        return -1;
    };

    // Whether any event between first and last steps into the pattern can fall into this block;
    // sample positions grow with t, so the ends of the range decide.
    const auto mayReachBlock = [&] (double first, double last)
    {
        for (int candidate = 0; candidate < 4; ++candidate)
            if (sampleInCycle (candidate, last) >= start && sampleInCycle (candidate, first) < end)
                return true;

        return false;
    };

    coveredSteps.fill (false);

    for (const auto& block : groove.getGroupedBlocks())
    {
        const auto spanSteps = (juce::int64) block.endStep - block.startStep + 1;

        // A block that ends before it starts covers nothing and has no span to spread hits over.
        if (spanSteps <= 0)
            continue;

        const auto blockStartStep = (double) block.startStep + block.gridOffset;
        const auto blockSpan16 = (double) spanSteps * stepLen16;

        if (block.subdivisions > maxSubdivisions)
        {
            complete = false;
        }
        else if (mayReachBlock (blockStartStep, blockStartStep + (double) spanSteps))
        {
            // Working out the hits is the costly part; most grouped blocks lie outside the block.
            groove.calculateGroupedBlockSubdivisions (block, blockSpan16, hits, sortedHitPositions);

            for (const auto& hit : hits)
            {
                const auto offset = offsetInBlock (hit.position * (double) spanSteps + blockStartStep);

                if (offset < 0)
                    continue;

                // The hit's length is in sixteenths, the unit of the span passed in.
                const auto length = toSampleCount (hit.length * samplesPerSixteenth);

                if (! addNote (offset, toMidiVelocity (hit.velocity), length))
                    return false;
            }
        }

        const auto first = std::max<juce::int64> (block.startStep, 0);
        const auto last = std::min<juce::int64> (block.endStep, total - 1);

        for (auto step = first; step <= last; ++step)
            coveredSteps[(size_t) step] = true;
    }

    const auto& velocities = groove.getStepVelocities();
    const auto& timings = groove.getStepTimings();
    const auto& mutes = groove.getStepMutes();

    for (int step = 0; step < (int) total; ++step)
    {
        if (coveredSteps[(size_t) step])
            continue;

        const auto velocity = (size_t) step < velocities.size() ? velocities[(size_t) step] : 0.0f;
        const auto stepTiming = (size_t) step < timings.size() ? timings[(size_t) step] : 0.0f;

        // NaN counts as silent.
        if (! (velocity >= 0.01f) || ((size_t) step < mutes.size() && mutes[(size_t) step]))
            continue;

        const auto offset = offsetInBlock (step + (double) stepTiming);

        if (offset >= 0 && ! addNote (offset, toMidiVelocity (velocity), noteLength))
            return false;
    }

    return complete;
}

void GrooveNotePlacer::stop()
{
    events.clear();
    heldNotes.takeAll ([this] (juce::int64) { events.push_back ({ 0, 0 }); });
    hasPreviousBlock = false;
    endHeldNotes = false;
}

bool GrooveNotePlacer::addNote (int noteOnOffset, int velocity, juce::int64 length)
{
    if (notes.size() >= notes.capacity())
        return false;

    notes.push_back ({ noteOnOffset, velocity, length, (int) notes.size() });
    return true;
}

void GrooveNotePlacer::placeNotes (int numSamples)
{
    // Found grouped block by grouped block, then step by step: timings and grouped blocks mix
    // their order. std::sort allocates nothing.
    std::sort (notes.begin(), notes.end(), [] (const BlockNote& a, const BlockNote& b)
    {
        return a.onOffset != b.onOffset ? a.onOffset < b.onOffset : a.order < b.order;
    });

    endHeldNotesDueInBlock (numSamples);

    for (size_t i = 0; i < notes.size(); ++i)
    {
        const auto& note = notes[i];
        auto noteOff = (juce::int64) note.onOffset + note.length;

        if (i + 1 < notes.size())
            noteOff = std::min<juce::int64> (noteOff, notes[i + 1].onOffset);

        events.push_back ({ note.onOffset, note.velocity });

        if (noteOff < numSamples)
            events.push_back ({ (int) noteOff, 0 });
        else if (heldNotes.add (blockStart + noteOff).has_value())
            events.push_back ({ note.onOffset, 0 });   // no room to hold it: it ends as it begins
    }
}

void GrooveNotePlacer::addTo (juce::MidiBuffer& midi) const
{
    for (const auto& event : events)
    {
        const juce::uint8 bytes[] { (juce::uint8) (event.velocity > 0 ? 0x90 : 0x80),
                                    (juce::uint8) noteNumber,
                                    (juce::uint8) event.velocity };
        midi.addEvent (bytes, 3, event.sampleOffset);
    }
}
