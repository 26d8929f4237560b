#include "model/conversion/AudioGrooveExtractor.h"

#include "model/conversion/GuardedAudioFileStream.h"
#include "model/conversion/LoopStepPlacement.h"
#include "model/groove/GrooveTemplate.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <limits>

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

    const auto heard = audibleHits (onsets);
    const auto grid = chooseGrid (heard, tempo, sampleRate, fileLength);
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
