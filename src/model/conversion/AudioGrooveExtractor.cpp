#include "model/conversion/AudioGrooveExtractor.h"

#include "model/conversion/GuardedAudioFileStream.h"
#include "model/conversion/LoopStepPlacement.h"
#include "model/groove/GrooveTemplate.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace
{
    constexpr int stepsPerBar = 16;
    constexpr int numBars = 4;

    // A hit softer than the loudest still plays, if faintly, down to this velocity: 40 dB under the
    // loudest. What lies further under it is no hit a listener hears in the loop but the hiss, the
    // dither or the last of a ring a file starts or ends in.
    constexpr float minimumVelocity = 0.1f;

    // A file whose loudest sample lies this far under full scale holds nothing a listener hears:
    // 30 dB under the quietest loop a library holds, and well over what rounding leaves of two
    // channels that cancel.
    constexpr float silentBelow = 3.16e-4f;   // -70 dBFS

    // A loop starts on its first strong hit, within 12 dB of the loudest: a downbeat, rather than
    // a soft pick-up or an open hat before the bar that a lead-in may hold.
    constexpr float strongVelocity = 0.5f;

    // A loop's length counts in whole bars from its first hit: a file up to a sixteenth short of
    // a bar line still holds that bar, and a tail of decay after the last bar adds none.
    constexpr double barLineTolerance = 1.0;   // sixteenths

    // A room's echo of a hit, or a drum sample's own later burst, follows the hit within this time
    // (fluidsynth's reverb echoes some 150 ms after it) and lies well under it: a quarter of its
    // level, 12 dB, and further.
    constexpr double echoWindowSeconds = 0.3;
    constexpr float echoLevelRatio = 4.0f;

    // A played hit lies by its step, as late as the loop's swing puts it and as far off as the
    // player's timing strays: within this of where the loop's other hits on such steps gather.
    constexpr double offGridTolerance = 0.2;   // sixteenths

    // Where the hits on such steps gather is found by blurring each over this much.
    constexpr double phaseBlur = 0.05;   // sixteenths

    // A loop may start after some silence: up to a bar of it is read beyond the four bars.
    constexpr int leadInBarsRead = 1;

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

    /** A hit's velocity: its level against the loop's loudest, on the square-root scale that
        undoes the square law most instruments play velocity by, so that a hat 25 dB under the
        loudest plays at about a quarter and the loudest hit at 1. */
    float velocityOf (float level, float loudest) noexcept
    {
        return loudest > 0.0f ? juce::jmin (std::sqrt (level / loudest), 1.0f) : 1.0f;
    }

    float loudestAmplitude (const std::vector<TransientDetector::Onset>& onsets)
    {
        return std::max_element (onsets.begin(), onsets.end(),
                                 [] (const auto& a, const auto& b) { return a.amplitude < b.amplitude; })->amplitude;
    }

    /** The grid's first position and step, in samples, how many of its steps the loop fills, and
        whether the file ends with the loop, so that its next round is the loop's own first step. */
    struct Grid
    {
        double origin = 0.0;
        double step = 0.0;
        int loopSteps = AudioGrooveExtractor::numGridSteps;
        bool wrapsRound = true;
    };

    /** One sixteenth at the tempo, from the first strong hit (see strongVelocity), over the
        whole bars the file holds from there, one to four. The distance between two hits is no
        measure of the step: a swung eighth passes for a straight one, and the onset jitter of two
        hits, multiplied over four bars, drifts the grid away from the later hits. */
    Grid chooseGrid (const std::vector<TransientDetector::Onset>& onsets, double tempo, double sampleRate,
                     juce::int64 fileLength)
    {
        jassert (! onsets.empty());
        const auto loudest = loudestAmplitude (onsets);
        const auto firstStrong = std::find_if (onsets.begin(), onsets.end(),
                                               [loudest] (const auto& o) { return velocityOf (o.amplitude, loudest) >= strongVelocity; });
        const auto origin = (double) firstStrong->position;
        const auto step = fourBarLength (tempo, sampleRate) / AudioGrooveExtractor::numGridSteps;

        const auto heldBars = std::floor (((double) fileLength - origin + barLineTolerance * step) / (stepsPerBar * step));
        const auto loopBars = (int) juce::jlimit (1.0, (double) numBars, heldBars);

        return { origin, step, loopBars * stepsPerBar, heldBars <= numBars };
    }

    /** Where an onset lies in a cycle of that many sixteenths from the grid's start: 0 on its
        first step, wrapping round at the cycle's length. */
    double phaseOf (const TransientDetector::Onset& onset, const Grid& grid, double cycle) noexcept
    {
        const auto sixteenths = ((double) onset.position - grid.origin) / grid.step;
        return sixteenths - cycle * std::floor (sixteenths / cycle);
    }

    /** How far apart two phases of a cycle lie, the short way round. */
    double phaseDistance (double a, double b, double cycle) noexcept
    {
        return std::abs (std::remainder (a - b, cycle));
    }

    /** Where a kind of step lies in its cycle (in sixteenths), and where to look for it. */
    struct StepKind
    {
        double cycle;
        double from, to;

        double centre() const noexcept             { return 0.5 * (from + to); }
        bool holds (double phase) const noexcept   { return phaseDistance (phase, centre(), cycle) <= 0.5 * (to - from); }
    };

    // The eighths; the off-beat eighths again, which a swing of eighths delays by up to two thirds
    // of a sixteenth; the odd sixteenths, which a swing of sixteenths delays alike by up to a half.
    // A player may push any a little early.
    constexpr std::array<StepKind, 3> stepKinds { { { 2.0, -0.25, 0.25 }, { 4.0, 1.75, 2.7 }, { 2.0, 0.8, 1.7 } } };

    /** The phase within the kind's range where the onsets' phases gather most densely, or
        nullopt when fewer than two lie there: one onset shows no habit of the loop. */
    std::optional<double> densestPhase (const std::vector<double>& phases, const StepKind& kind)
    {
        if (std::count_if (phases.begin(), phases.end(), [&] (double p) { return kind.holds (p); }) < 2)
            return std::nullopt;

        constexpr double resolution = 0.01;
        auto densest = kind.centre();
        auto highest = -1.0;

        for (auto candidate = kind.from; candidate <= kind.to; candidate += resolution)
        {
            auto density = 0.0;

            for (const auto p : phases)
                density += std::exp (-0.5 * juce::square (phaseDistance (p, candidate, kind.cycle) / phaseBlur));

            if (density > highest)
            {
                highest = density;
                densest = candidate;
            }
        }

        return densest;
    }

    /** The heard onsets without the echoes among them: an onset that follows a hit at least
        echoLevelRatio louder within echoWindowSeconds and lies further than offGridTolerance from
        where the loop's hits on every kind of step gather.
        A reverb's echo, or a drum sample's later burst, lies where its hit puts it, not where the
        loop's swing puts a step; a soft played hit just after a loud one lies where the swing puts
        it. Where a kind of step gathers goes by the onsets that follow no such louder hit; where
        fewer than two of those lie in its range, every onset there stands: a loop whose only odd
        sixteenths are ghost notes just after its kicks shows its swing by nothing else. */
    std::vector<TransientDetector::Onset> withoutEchoes (const std::vector<TransientDetector::Onset>& heard,
                                                         const Grid& grid, double sampleRate)
    {
        const auto window = echoWindowSeconds * sampleRate;
        std::vector<bool> followsLouder;

        for (auto onset = heard.begin(); onset != heard.end(); ++onset)
            followsLouder.push_back (std::any_of (heard.begin(), onset, [&] (const auto& earlier)
            {
                return (double) (onset->position - earlier.position) < window
                        && earlier.amplitude >= echoLevelRatio * onset->amplitude;
            }));

        std::vector<bool> onGrid (heard.size(), false);

        for (const auto& kind : stepKinds)
        {
            std::vector<double> phases, unechoedPhases;

            for (size_t i = 0; i < heard.size(); ++i)
            {
                phases.push_back (phaseOf (heard[i], grid, kind.cycle));

                if (! followsLouder[i])
                    unechoedPhases.push_back (phases.back());
            }

            const auto shown = densestPhase (unechoedPhases, kind);

            for (size_t i = 0; i < heard.size(); ++i)
                if (shown.has_value() ? phaseDistance (phases[i], *shown, kind.cycle) <= offGridTolerance
                                      : kind.holds (phases[i]))
                    onGrid[i] = true;
        }

        std::vector<TransientDetector::Onset> kept;

        for (size_t i = 0; i < heard.size(); ++i)
            if (onGrid[i] || ! followsLouder[i])
                kept.push_back (heard[i]);

        return kept;
    }

    /** The onsets loud enough to be hits: within 40 dB of the loudest. */
    std::vector<TransientDetector::Onset> audibleHits (const std::vector<TransientDetector::Onset>& onsets)
    {
        const auto loudest = loudestAmplitude (onsets);
        std::vector<TransientDetector::Onset> hits;

        for (const auto& onset : onsets)
            if (velocityOf (onset.amplitude, loudest) >= minimumVelocity)
                hits.push_back (onset);

        return hits;
    }
}

AudioGrooveExtractor::StepGrid AudioGrooveExtractor::placeOnsets (const std::vector<TransientDetector::Onset>& onsets,
                                                                  double tempo, double sampleRate, juce::int64 fileLength)
{
    jassert (! onsets.empty());

    const auto audible = audibleHits (onsets);
    const auto grid = chooseGrid (audible, tempo, sampleRate, fileLength);
    const auto heard = withoutEchoes (audible, grid, sampleRate);
    // Which hits count and where the bar starts went by amplitude, where a kick weighs what its boom
    // does in the mix; how loud each plays goes by loudness, as the ear weighs it. The loop's
    // loudest-sounding hit sets the scale; what the file holds past the loop has no say.
    const auto loopEnd = grid.origin + (grid.loopSteps - 0.5) * grid.step;
    auto loudest = 0.0f;

    for (const auto& onset : heard)
        if ((double) onset.position < loopEnd)
            loudest = std::max (loudest, onset.loudness);

    std::vector<LoopStepPlacement::Note> hits;

    for (const auto& onset : heard)
        hits.push_back ({ (double) onset.position - grid.origin, juce::jmax (minimumVelocity, velocityOf (onset.loudness, loudest)) });

    StepGrid result;
    result.numBars = grid.loopSteps == 3 * stepsPerBar ? 3 : numBars;

    for (const auto& hit : LoopStepPlacement::place (hits, grid.step, grid.loopSteps, grid.wrapsRound))
    {
        // A loop of one or two bars repeats across the four, as a MIDI loop of that length plays.
        for (auto s = hit.step; s < result.numBars * stepsPerBar; s += grid.loopSteps)
        {
            result.timings[(size_t) s] = hit.timing;
            result.velocities[(size_t) s] = hit.velocity;
        }
    }

    return result;
}

bool AudioGrooveExtractor::extractGrooveFromAudio (const juce::File& audioFile, GrooveTemplate& groove, double tempo)
{
    if (! isPositiveAndFinite (tempo))
        return false;

    const auto mono = readFirstBars (audioFile, tempo);

    if (mono.samples.empty())
        return false;

    const auto peak = juce::FloatVectorOperations::findMinAndMax (mono.samples.data(), (int) mono.samples.size());

    if (! (juce::jmax (-peak.getStart(), peak.getEnd()) >= silentBelow))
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
