#include "model/conversion/AudioGrooveExtractor.h"

#include "model/conversion/GuardedAudioFileStream.h"
#include "model/groove/GrooveTemplate.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <numeric>

namespace
{
    constexpr int stepsPerBar = 16;
    constexpr int numBars = 4;

    // How much a hit on each sixteenth of a bar matters: downbeat, then the other beats,
    // then the eighth-note off-beats, then the remaining sixteenths.
    constexpr float stepWeights[stepsPerBar] = { 1.0f, 0.3f, 0.5f, 0.3f, 0.8f, 0.25f, 0.4f, 0.25f,
                                                 0.9f, 0.3f, 0.5f, 0.3f, 0.85f, 0.25f, 0.4f, 0.35f };

    // An onset far softer than the loop's loudest is no hit but a rattle, a bleed or what is left
    // of a ring; a ghost note, at a third of its accent, is well above this.
    constexpr float weakestShareOfLoudest = 0.125f;

    // A loop's length counts in whole bars from its first hit: a file up to a sixteenth short of
    // a bar line still holds that bar, and a tail of decay after the last bar adds none.
    constexpr double barLineTolerance = 1.0;   // sixteenths

    // A loop may start after some silence: up to a bar of it is read beyond the four bars.
    constexpr int leadInBarsRead = 1;

    constexpr float strongConfidence = 0.4f;
    constexpr float strongAmplitude = 0.3f;
    // A hit whose timing strays further than this (a fraction of a step) from the same step of the
    // other bars, which agree among themselves, is taken for a detection error and pulled most of
    // the way to them.
    constexpr float largestTimingJump = 0.3f;
    constexpr float keptShareOfJump = 0.3f;
    constexpr int fewestAgreeingBars = 2;

    // A step's timing reaches half a step either way. A hit further than that from a step lies
    // nearer its neighbour and lands there (a late hit becomes an early one on the next step),
    // so the groove plays it where it was played.
    constexpr double nearestStepReach = 0.5;

    // A hit this close to halfway between two steps may sit on either, its timing clamped.
    constexpr double halfwayMargin = 0.05;

    // Enough frames per decoded chunk to keep reads efficient, few enough that a file claiming
    // thousands of channels still fits in memory.
    constexpr int samplesPerChunk = 1 << 18;

    // A header states its sample rate and length unchecked, so a file of a few bytes can claim
    // anything. Rates outside what recordings use are refused, and no import reads more samples
    // than four bars at 20 bpm at the highest rate (36,864,000: about 150 MB of mono floats).
    constexpr double lowestSampleRate = 8000.0;
    constexpr double highestSampleRate = 768000.0;
    constexpr double maxSamplesRead = 60.0 / 20.0 * 4.0 * 4.0 * highestSampleRate;

    // The WAV and AIFF readers decode through a buffer of this many bytes, a whole number of frames
    // at a time: a larger frame leaves them no frame to take and they loop for ever, and a frame
    // of no bytes divides by zero. A header sets both.
    constexpr juce::uint64 largestFrameBytes = 480 * 3 * 4;

    /** Whether the reader's frames, as large as the header makes them, fit its decoding buffer.
        The WAV reader can derive its frame from the header's byte rate instead, and then rounds
        the sample size it reports down: a frame may hold up to a byte per channel more. */
    bool hasReadableFrames (const juce::AudioFormatReader& reader) noexcept
    {
        const auto channels = (juce::uint64) reader.numChannels;
        const auto bits = (juce::uint64) reader.bitsPerSample;

        if (channels > largestFrameBytes || bits > 8 * largestFrameBytes)
            return false;

        return channels * bits >= 8 && channels * (bits + 8) <= 8 * largestFrameBytes;
    }

    /** How many frames the file can hold at most. A WAV or AIFF header states its length unchecked
        and the reader fills what the file lacks with silence, so a header of a few bytes claiming
        a thousand channels would take seconds of decoding nothing. Their frames are stored whole,
        so the file's size bounds them; a compressed format's are not, and pass unbounded. */
    double framesTheFileCanHold (const juce::File& audioFile, const juce::AudioFormatReader& reader)
    {
        const auto format = reader.getFormatName();

        if (format != juce::WavAudioFormat().getFormatName() && format != juce::AiffAudioFormat().getFormatName())
            return std::numeric_limits<double>::infinity();

        return std::floor ((double) audioFile.getSize() * 8.0 / ((double) reader.numChannels * (double) reader.bitsPerSample));
    }

    bool isPositiveAndFinite (double value) noexcept
    {
        return value > 0.0 && std::isfinite (value);
    }

    /** Four bars of sixteen beats in samples, truncated; infinite for a vanishing tempo. */
    double fourBarLength (double tempo, double sampleRate) noexcept
    {
        return std::floor (60.0 / tempo * 4.0 * 4.0 * sampleRate);
    }

    struct MonoSignal
    {
        std::vector<float> samples;
        double sampleRate = 0.0;
        juce::int64 fileLength = 0; // frames the file holds, as its header states them
    };

    /** The mono mix of the file's first four bars at tempo and a bar more for a lead-in, with the
        file's length, or an empty signal when the file cannot be read or is refused (see
        GuardedAudioFileStream), its frames do not fit its reader (see hasReadableFrames), its
        sample rate lies outside lowestSampleRate..highestSampleRate, or its first four bars are
        empty or longer than maxSamplesRead.
        Past the frames the file can hold the stretch is silent, as the reader would make it,
        without decoding (see framesTheFileCanHold). */
    MonoSignal readFirstBars (const juce::File& audioFile, double tempo)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();

        // The format goes by the file's extension, as JUCE's own choice for a file does.
        auto* const format = formats.findFormatForFileExtension (audioFile.getFileExtension());
        auto stream = format != nullptr ? GuardedAudioFileStream::open (audioFile) : nullptr;

        if (stream == nullptr)
            return {};

        const std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (stream.release(), true));

        if (reader == nullptr || reader->numChannels < 1 || ! hasReadableFrames (*reader)
             || ! (reader->sampleRate >= lowestSampleRate && reader->sampleRate <= highestSampleRate))
            return {};

        const auto fourBars = fourBarLength (tempo, reader->sampleRate);
        const auto fileLength = (double) reader->lengthInSamples;
        const auto fourBarsHeld = juce::jmin (fourBars, fileLength);

        if (! std::isfinite (fourBars) || ! (fourBarsHeld >= 1.0 && fourBarsHeld <= maxSamplesRead))
            return {};

        const auto withLeadIn = std::floor (fourBars * (numBars + leadInBarsRead) / numBars);
        const auto wanted = juce::jmin (withLeadIn, fileLength, maxSamplesRead);
        const auto numSamples = (int) wanted;
        const auto numDecoded = (int) juce::jmin (wanted, framesTheFileCanHold (audioFile, *reader));
        const auto numChannels = (int) reader->numChannels;
        const auto channelGain = 1.0f / (float) numChannels;

        MonoSignal mono { std::vector<float> ((size_t) numSamples, 0.0f), reader->sampleRate, reader->lengthInSamples };
        juce::AudioBuffer<float> chunk (numChannels, juce::jmax (1, samplesPerChunk / numChannels));

        for (int start = 0; start < numDecoded; start += chunk.getNumSamples())
        {
            const auto count = juce::jmin (chunk.getNumSamples(), numDecoded - start);

            if (! reader->read (chunk.getArrayOfWritePointers(), numChannels, start, count))
                return {};

            for (int channel = 0; channel < numChannels; ++channel)
                juce::FloatVectorOperations::addWithMultiply (mono.samples.data() + start, chunk.getReadPointer (channel),
                                                              channelGain, count);
        }

        return mono;
    }

    /** The grid's first position and step, in samples, and how many of its steps the loop fills. */
    struct Grid
    {
        double origin = 0.0;
        double step = 0.0;
        int loopSteps = AudioGrooveExtractor::numGridSteps;

        double position (int stepIndex) const noexcept { return origin + stepIndex * step; }
    };

    bool isStrong (const TransientDetector::Onset& onset) noexcept
    {
        return onset.confidence > strongConfidence && onset.amplitude > strongAmplitude;
    }

    /** One sixteenth at the tempo, from the first strong onset (or the first onset when fewer than
        two are strong), over the whole bars the file holds from there, one to four. The distance
        between two hits is no measure of the step: a swung eighth passes for a straight one, and
        the onset jitter of two hits, multiplied over four bars, drifts the grid away from the
        later hits. */
    Grid chooseGrid (const std::vector<TransientDetector::Onset>& onsets, double tempo, double sampleRate,
                     juce::int64 fileLength)
    {
        const auto firstStrong = std::find_if (onsets.begin(), onsets.end(), isStrong);
        const auto twoStrong = firstStrong != onsets.end()
                            && std::find_if (std::next (firstStrong), onsets.end(), isStrong) != onsets.end();
        const auto origin = (double) (twoStrong ? firstStrong->position : onsets.front().position);
        const auto step = fourBarLength (tempo, sampleRate) / AudioGrooveExtractor::numGridSteps;

        const auto heldBars = std::floor (((double) fileLength - origin + barLineTolerance * step) / (stepsPerBar * step));
        const auto loopBars = (int) juce::jlimit (1.0, (double) numBars, heldBars);

        return { origin, step, loopBars * stepsPerBar };
    }

    /** The onsets that can be hits of the loop: the grid's origin, and others neither far softer
        than the loudest, nor more than half a step ahead of the grid, nor from half a step before
        the loop's end on, where its next round (or the rest of the file) begins. */
    std::vector<TransientDetector::Onset> hitsOfTheLoop (const std::vector<TransientDetector::Onset>& onsets, const Grid& grid)
    {
        const auto loudest = std::max_element (onsets.begin(), onsets.end(),
                                               [] (const auto& a, const auto& b) { return a.amplitude < b.amplitude; })->amplitude;
        const auto first = grid.position (0) - nearestStepReach * grid.step;
        const auto end = grid.position (grid.loopSteps) - nearestStepReach * grid.step;

        std::vector<TransientDetector::Onset> hits;

        for (const auto& onset : onsets)
            if ((double) onset.position == grid.origin
                 || (onset.amplitude >= weakestShareOfLoudest * loudest && (double) onset.position >= first && (double) onset.position < end))
                hits.push_back (onset);

        return hits;
    }

    class StepAssigner
    {
    public:
        StepAssigner (const std::vector<TransientDetector::Onset>& o, const Grid& g)
            : onsets (o), grid (g), used (o.size(), false)
        {
        }

        /** Gives the step the best unused onset within halfWidth steps of its grid position, and
            no further than farthest steps from it, whose confidence reaches minimumConfidence;
            the earlier onset wins a tie. halfWidth sets how fast the score falls with distance.
            Steps past the loop's end are left alone. */
        void assign (int step, double halfWidth, double farthest, float minimumConfidence)
        {
            if (step >= grid.loopSteps)
                return;

            const auto target = grid.position (step);
            const auto reach = halfWidth * grid.step;
            const auto limit = juce::jmin (halfWidth, farthest) * grid.step;

            auto bestScore = -1.0f;
            auto winner = onsets.size();

            for (size_t i = 0; i < onsets.size(); ++i)
            {
                const auto& onset = onsets[i];
                const auto distance = std::abs ((double) onset.position - target);

                if (used[i] || distance > limit || onset.confidence < minimumConfidence)
                    continue;

                const auto closeness = (float) (1.0 - distance / reach);
                const auto score = onset.confidence * onset.amplitude * closeness * stepWeights[step % stepsPerBar];

                if (score > bestScore)
                {
                    bestScore = score;
                    winner = i;
                }
            }

            if (winner == onsets.size())
                return;

            place (winner, step);
        }

        /** Gives each hit still without a step the step nearest to it, when the hit there lies
            about halfway to a free neighbour and moves over to it: a hat swung by half a step and
            the ghost note on the step after it both sound, the hat as late as it was played. */
        void makeRoomForUnplacedHits()
        {
            for (size_t i = 0; i < onsets.size(); ++i)
            {
                if (used[i])
                    continue;

                const auto nearest = (int) std::lround (((double) onsets[i].position - grid.origin) / grid.step);

                if (nearest < 0 || nearest >= grid.loopSteps || ! isAssigned (nearest))
                    continue;

                const auto holder = holders[(size_t) nearest];
                const auto holderOffset = ((double) onsets[holder].position - grid.position (nearest)) / grid.step;
                const auto onsetOffset = ((double) onsets[i].position - grid.position (nearest)) / grid.step;
                const auto neighbour = nearest + (holderOffset < 0.0 ? -1 : 1);

                if (std::abs (holderOffset) < nearestStepReach - halfwayMargin || std::abs (onsetOffset) >= std::abs (holderOffset)
                     || neighbour < 0 || neighbour >= grid.loopSteps || isAssigned (neighbour))
                    continue;

                place (holder, neighbour);
                place (i, nearest);
            }
        }

        bool isAssigned (int step) const { return assigned[(size_t) step]; }

        /** Mends detection errors: a timing far from the same step of the loop's other bars, where
            at least two of them have a hit and agree among themselves, is pulled most of the way
            to their mean. Each step is compared with the timings as placed, so the order does not
            matter; a step every bar plays alike keeps its timing, however far off the grid. */
        void smoothTimings()
        {
            const auto placed = result.timings;

            for (int s = 0; s < grid.loopSteps; ++s)
            {
                if (! isAssigned (s))
                    continue;

                std::vector<float> others;

                for (int other = s % stepsPerBar; other < grid.loopSteps; other += stepsPerBar)
                    if (other != s && isAssigned (other))
                        others.push_back (placed[(size_t) other]);

                if ((int) others.size() < fewestAgreeingBars)
                    continue;

                const auto [lowest, highest] = std::minmax_element (others.begin(), others.end());

                if (*highest - *lowest > largestTimingJump)
                    continue;

                const auto mean = std::accumulate (others.begin(), others.end(), 0.0f) / (float) others.size();
                auto& timing = result.timings[(size_t) s];

                if (std::abs (placed[(size_t) s] - mean) > largestTimingJump)
                    timing = keptShareOfJump * placed[(size_t) s] + (1.0f - keptShareOfJump) * mean;
            }
        }

        /** The loop's steps as placed, a loop of one or two bars repeated across the four, as a
            MIDI loop of that length plays; a loop of three bars stays a groove of three. */
        AudioGrooveExtractor::StepGrid loopedResult() const
        {
            auto looped = result;
            looped.numBars = grid.loopSteps == 3 * stepsPerBar ? 3 : numBars;

            for (int s = grid.loopSteps; s < looped.numBars * stepsPerBar; ++s)
            {
                looped.timings[(size_t) s] = result.timings[(size_t) (s % grid.loopSteps)];
                looped.velocities[(size_t) s] = result.velocities[(size_t) (s % grid.loopSteps)];
            }

            return looped;
        }

    private:
        void place (size_t onset, int step)
        {
            used[onset] = true;
            assigned[(size_t) step] = true;
            holders[(size_t) step] = onset;
            result.timings[(size_t) step] = juce::jlimit (-0.5f, 0.5f, (float) (((double) onsets[onset].position - grid.position (step)) / grid.step));
            result.velocities[(size_t) step] = onsets[onset].amplitude;
        }

        const std::vector<TransientDetector::Onset>& onsets;
        const Grid grid;
        std::vector<bool> used;
        std::array<bool, AudioGrooveExtractor::numGridSteps> assigned {};
        std::array<size_t, AudioGrooveExtractor::numGridSteps> holders {};
        AudioGrooveExtractor::StepGrid result;
    };
}

AudioGrooveExtractor::StepGrid AudioGrooveExtractor::placeOnsets (const std::vector<TransientDetector::Onset>& onsets,
                                                                  double tempo, double sampleRate, juce::int64 fileLength)
{
    jassert (! onsets.empty());

    const auto grid = chooseGrid (onsets, tempo, sampleRate, fileLength);
    const auto hits = hitsOfTheLoop (onsets, grid);
    StepAssigner assigner (hits, grid);

    // Downbeats and third beats first, then the other beats, then the eighth-note off-beats, and
    // then whatever is still free, each pass with a narrower reach or a lower confidence. A step
    // takes only hits within half a step of it, so the off-beat of a hard swing goes to the step
    // after its own, early. Then a hit whose nearest step another hit took goes to a free step
    // in reach, its timing clamped: as near as the grid can play it. Last, a hit still without a
    // step takes its nearest one from a hit halfway to a free neighbour.
    for (int s = 0; s < numGridSteps; s += 8)
        assigner.assign (s, 0.75, nearestStepReach, 0.2f);

    for (int s = 4; s < numGridSteps; s += 8)
        assigner.assign (s, 0.75, nearestStepReach, 0.15f);

    for (int s = 2; s < numGridSteps; s += 4)
        assigner.assign (s, 0.7, nearestStepReach, 0.1f);

    for (const auto farthest : { nearestStepReach, 0.7 })
        for (int s = 0; s < numGridSteps; ++s)
            if (! assigner.isAssigned (s))
                assigner.assign (s, 0.7, farthest, 0.05f);

    assigner.makeRoomForUnplacedHits();
    assigner.smoothTimings();
    return assigner.loopedResult();
}

bool AudioGrooveExtractor::extractGrooveFromAudio (const juce::File& audioFile, GrooveTemplate& groove, double tempo)
{
    if (! isPositiveAndFinite (tempo))
        return false;

    const auto mono = readFirstBars (audioFile, tempo);

    if (mono.samples.empty())
        return false;

    const auto onsets = TransientDetector::detectOnsets (mono.samples.data(), (int) mono.samples.size(), mono.sampleRate);

    if (onsets.empty())
        return false;

    const auto steps = placeOnsets (onsets, tempo, mono.sampleRate, mono.fileLength);
    const auto totalSteps = steps.numBars * stepsPerBar;

    const auto sl = groove.lock();
    groove.setNumSteps (stepsPerBar);
    groove.setNumBars (steps.numBars);
    groove.setActiveSteps (totalSteps);

    for (int s = 0; s < totalSteps; ++s)
    {
        groove.setStepTimingDirect (s, steps.timings[(size_t) s]);
        groove.setStepVelocityDirect (s, steps.velocities[(size_t) s]);
    }

    return true;
}
