#include "model/groove/GrooveNotePlacer.h"

#include <cmath>

namespace
{
    // Block starts beyond this many samples (about 3000 years at 48 kHz) place nothing: sample
    // positions are kept in doubles, which hold whole numbers exactly only up to 2^53.
    constexpr double largestSamplePosition = 4503599627370496.0; // 2^52

    /** A length in samples truncated to whole samples and kept within 0..limit; NaN gives 0. */
    int toSampleCount (double samples, int limit) noexcept
    {
        if (! (samples > 0.0))
            return 0;

        return samples < (double) limit ? (int) samples : limit;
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

void GrooveNotePlacer::prepare (int eventCapacity)
{
    std::vector<NoteEvent> storage;
    storage.reserve ((size_t) juce::jmax (2, eventCapacity));
    events.swap (storage);
    hits.reserve ((size_t) maxSubdivisions);
    sortedHitPositions.reserve ((size_t) maxSubdivisions);
}

bool GrooveNotePlacer::place (const GrooveTemplate& groove, const BlockTiming& timing)
{
    events.clear();

    const auto numSamples = timing.numSamples;
    const auto samplesPerBeat = timing.sampleRate * 60.0 / timing.tempo;

    if (numSamples <= 0 || ! std::isfinite (timing.position16) || ! (timing.tempo > 0.0)
        || ! (timing.sampleRate > 0.0) || ! std::isfinite (samplesPerBeat) || ! (samplesPerBeat > 0.0))
        return true;

    const auto samplesPerSixteenth = samplesPerBeat / 4.0;
    const auto blockStart = std::round (timing.position16 * samplesPerSixteenth);

    if (! (std::abs (blockStart) < largestSamplePosition))
        return true;

    const auto blockEnd = blockStart + (double) numSamples;

    const auto stepsPerBar = Swingloom::getStepsPerBar (groove.timingDivision);
    const auto samplesPerStep = samplesPerBeat * 4.0 / stepsPerBar;
    const auto stepLen16 = 16.0 / stepsPerBar;
    const auto active = groove.activeSteps > 0 ? (juce::int64) groove.activeSteps
                                               : (juce::int64) groove.numSteps * groove.numBars;
    auto total = std::min ((juce::int64) stepsPerBar * groove.numBars, active);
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
    const auto firstCycle = std::floor ((timing.position16 / stepLen16 - (double) total) / (double) total);
    const auto noteLength = toSampleCount (samplesPerStep * 0.9, numSamples);

    const auto sampleInCycle = [&] (int candidate, double t)
    {
        return std::floor (((firstCycle + candidate) * (double) total + t) * samplesPerStep);
    };

    // The block offset of an event at t steps into the pattern, in the first of four candidate
    // cycles whose absolute sample falls into this block; -1 when none does.
    const auto offsetInBlock = [&] (double t)
    {
        for (int candidate = 0; candidate < 4; ++candidate)
        {
            const auto sample = sampleInCycle (candidate, t);

            if (sample >= blockStart && sample < blockEnd)
                return (int) (sample - blockStart);
        }

        return -1;
    };

    // Whether any event between first and last steps into the pattern can fall into this block;
    // sample positions grow with t, so the ends of the range decide.
    const auto mayReachBlock = [&] (double first, double last)
    {
        for (int candidate = 0; candidate < 4; ++candidate)
            if (sampleInCycle (candidate, last) >= blockStart && sampleInCycle (candidate, first) < blockEnd)
                return true;

        return false;
    };

    coveredSteps.fill (false);

    for (const auto& block : groove.groupedBlocks)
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
                const auto length = toSampleCount (hit.length * samplesPerSixteenth, numSamples);

                if (! addNote (offset, toMidiVelocity (hit.velocity), std::min (offset + length, numSamples - 1)))
                    return false;
            }
        }

        const auto first = std::max<juce::int64> (block.startStep, 0);
        const auto last = std::min<juce::int64> (block.endStep, total - 1);

        for (auto step = first; step <= last; ++step)
            coveredSteps[(size_t) step] = true;
    }

    const auto& velocities = groove.stepVelocities;
    const auto& timings = groove.stepTimings;
    const auto& mutes = groove.stepMutes;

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

        if (offset >= 0 && ! addNote (offset, toMidiVelocity (velocity), std::min (offset + noteLength, numSamples - 1)))
            return false;
    }

    return complete;
}

bool GrooveNotePlacer::addNote (int noteOnOffset, int velocity, int noteOffOffset)
{
    if (events.size() + 2 > events.capacity())
        return false;

    events.push_back ({ noteOnOffset, velocity });
    events.push_back ({ noteOffOffset, 0 });
    return true;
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
