#include "model/conversion/TransientDetector.h"

#include <cmath>
#include <optional>

namespace
{
    constexpr int frameLength = 2048;
    constexpr int hopSize = 64;
    constexpr int minimumFrames = 5;

    constexpr int nearWindowEnd = 256;   // first measure: samples 0..255 of the frame
    constexpr int farWindowEnd = 1024;   // second measure: samples 256..1023

    // A peak of the strength is a candidate when it stands above the mean of its neighbourhood;
    // whether it is a hit is for the rise below to say. How far it stands out, in units of
    // confidenceScale standard deviations, is its confidence.
    constexpr int statisticsReach = 50;  // frames before the frame; the frame and 49 after
    constexpr float confidenceScale = 1.65f;
    constexpr float thresholdFloor = 0.001f;
    constexpr int peakReach = 2;
    constexpr double minimumOnsetGapSeconds = 0.01;

    // A hit that starts on the signal's first sample rises only against the silence before it:
    // the signal is analysed with a frame of silence on each side.
    constexpr int silencePadding = frameLength;

    // A hit must rise clearly above what sounds before its attack: the RMS of the window from its
    // loudest sample on at least riseFactor times that of a window ending attackAllowance before,
    // in the whole signal, in its first differences (where a bright hat stands out of a kick's
    // boom) or in a running mean of lowPassSeconds (where a snare's body stands out of a hat's
    // sizzle). A drum's own ring and decay, whose envelope only falls however its pitch wanders,
    // never rises so.
    constexpr double riseWindowSeconds = 0.01;
    constexpr double attackAllowanceSeconds = 0.02;
    constexpr double lowPassSeconds = 0.00035;
    constexpr float riseFactor = 2.0f;

    // Nor is a rise to less than this share of the signal's peak a hit: a steady hiss, which
    // rises out of the silence before the signal, stays far below the hits over it.
    constexpr float quietestShareOfPeak = 0.01f;
    constexpr float silenceLevel = 1.0e-5f;

    // The attack is the first sample, up to attackAllowance before the loudest, that reaches this
    // share of the loudest (in the band that rose): a kick's loudest sample lies some milliseconds
    // into it, a tenth of a step at a fast tempo.
    constexpr float attackShareOfPeak = 0.7f;

    // The three measures rise at different frames for one hit, each finding its attack anew:
    // onsets closer than this are one hit.
    constexpr double sameHitSeconds = 0.03;

    constexpr int positionSearchMargin = 128;
    constexpr int amplitudeWindow = 256;
    constexpr float amplitudeScale = 5.0f;
    constexpr float deviationStabiliser = 0.0001f;

    float sumOfSquares (const float* x, int count)
    {
        float sum = 0.0f;

        for (int i = 0; i < count; ++i)
            sum += x[i] * x[i];

        return sum;
    }

    /** RMS of the first differences across the frame: rises with bright, noisy attacks. */
    float differenceLevel (const float* frame)
    {
        float sum = 0.0f;

        for (int m = 1; m < frameLength; ++m)
        {
            const auto diff = frame[m] - frame[m - 1];
            sum += diff * diff;
        }

        return std::sqrt (sum / (float) frameLength);
    }

    /** Onset strength per frame: the sum of the rises of the three measures. */
    std::vector<float> computeStrength (const float* samples, int numFrames)
    {
        std::vector<float> strength ((size_t) numFrames, 0.0f);
        float previous[3] = {};

        for (int k = 0; k < numFrames; ++k)
        {
            const auto* frame = samples + (size_t) k * hopSize;
            const float current[3] = { std::sqrt (sumOfSquares (frame, nearWindowEnd)),
                                       std::sqrt (sumOfSquares (frame + nearWindowEnd, farWindowEnd - nearWindowEnd)),
                                       differenceLevel (frame) };

            if (k > 0)
                for (int i = 0; i < 3; ++i)
                    strength[(size_t) k] += juce::jmax (0.0f, current[i] - previous[i]);

            std::copy (std::begin (current), std::end (current), std::begin (previous));
        }

        return strength;
    }

    /** Three-point median; at the ends, where only two values exist, the larger one.
        Needs at least two values. */
    std::vector<float> medianOfThree (const std::vector<float>& d)
    {
        const auto last = d.size() - 1;
        std::vector<float> m (d.size());

        m.front() = juce::jmax (d[0], d[1]);
        m.back() = juce::jmax (d[last - 1], d[last]);

        for (size_t k = 1; k < last; ++k)
        {
            const auto a = d[k - 1], b = d[k], c = d[k + 1];
            m[k] = juce::jmax (juce::jmin (a, b), juce::jmin (juce::jmax (a, b), c));
        }

        return m;
    }

    struct LocalStatistics
    {
        float mean = 0.0f;
        float deviation = 0.0f; // population standard deviation
    };

    LocalStatistics localStatistics (const std::vector<float>& m, int k)
    {
        const auto first = juce::jmax (0, k - statisticsReach);
        const auto end = juce::jmin ((int) m.size(), k + statisticsReach);
        const auto count = (float) (end - first);

        float sum = 0.0f;

        for (int j = first; j < end; ++j)
            sum += m[(size_t) j];

        const auto mean = sum / count;
        float squares = 0.0f;

        for (int j = first; j < end; ++j)
            squares += (m[(size_t) j] - mean) * (m[(size_t) j] - mean);

        return { mean, std::sqrt (squares / count) };
    }

    /** Higher than the two frames on each side, except that the next frame may equal it: the
        three-point median turns the top of every isolated rise into two equal frames, so a
        strictly higher peak would almost never be found. The first frame of such a pair counts. */
    bool isLocalPeak (const std::vector<float>& m, int k)
    {
        const auto at = [&m] (int j) { return m[(size_t) j]; };

        return at (k) > at (k - 2) && at (k) > at (k - 1) && at (k) >= at (k + 1) && at (k) > at (k + 2);
    }

    /** The loudest sample from a margin before the frame start to a margin past the end of the
        second measure's window (the earlier one on a tie), or the frame start itself when that
        stretch is silent. A measure rises when a hit enters the far end of its window, so the
        hit behind an onset frame lies up to 1024 samples after the frame start: a search kept
        near the frame start would only find the quiet before the hit. */
    int loudestSampleOfFrame (const float* samples, int numSamples, int frameStart)
    {
        const auto first = juce::jmax (frameStart - positionSearchMargin, 0);
        const auto end = juce::jmin (frameStart + farWindowEnd + positionSearchMargin, numSamples - 1);

        auto position = frameStart;
        float loudest = 0.0f;

        for (int i = first; i < end; ++i)
        {
            if (std::abs (samples[i]) > loudest)
            {
                loudest = std::abs (samples[i]);
                position = i;
            }
        }

        return position;
    }

    /** The three views of a signal in which a hit can rise. */
    enum class Band { whole, bright, low };

    /** Sample i of a band: the sample itself, its first difference, or the running mean of the
        lowPassLength samples up to it. Needs i >= lowPassLength. */
    float bandSample (const float* samples, int i, Band band, int lowPassLength)
    {
        if (band == Band::whole)
            return samples[i];

        if (band == Band::bright)
            return samples[i] - samples[i - 1];

        float sum = 0.0f;

        for (int j = i - lowPassLength + 1; j <= i; ++j)
            sum += samples[j];

        return sum / (float) lowPassLength;
    }

    /** Where and in which band a hit rises clearly above what sounds before its attack, in a
        signal with at least a rise window and an allowance of silence on each side. */
    class Rise
    {
    public:
        Rise (const float* s, int n, double sampleRate)
            : samples (s), numSamples (n), quietest (juce::jmax (silenceLevel, quietestShareOfPeak * peakOf (s, n))),
              window (juce::jmax (2, (int) (sampleRate * riseWindowSeconds))),
              allowance ((int) (sampleRate * attackAllowanceSeconds)),
              lowPassLength (juce::jlimit (1, window, (int) (sampleRate * lowPassSeconds)))
        {
        }

        /** The band in which the stretch from loudest on rises clearly, or nothing. */
        std::optional<Band> bandRisingAt (int loudest) const
        {
            const auto beforeEnd = juce::jmax (window + lowPassLength, loudest - allowance);

            for (const auto band : { Band::whole, Band::bright, Band::low })
            {
                const auto now = level (loudest, band);

                if (now > quietest && now > riseFactor * level (beforeEnd - window, band))
                    return band;
            }

            return std::nullopt;
        }

        /** The first sample up to the allowance before loudest that reaches attackShareOfPeak of
            the band's peak in the rise window from loudest on. */
        int attackBefore (int loudest, Band band) const
        {
            float peak = 0.0f;

            for (int i = loudest; i < juce::jmin (numSamples, loudest + window); ++i)
                peak = juce::jmax (peak, std::abs (bandSample (samples, i, band, lowPassLength)));

            for (int i = juce::jmax (lowPassLength, loudest - allowance); i < loudest; ++i)
                if (std::abs (bandSample (samples, i, band, lowPassLength)) >= attackShareOfPeak * peak)
                    return i;

            return loudest;
        }

    private:
        /** The RMS of the band over the rise window from first on, cut at the signal's end. A
            sample that is not finite counts as silence, so that one bad sample in a float file
            does not hide the hit around it. */
        float level (int first, Band band) const
        {
            const auto end = juce::jmin (numSamples, first + window);
            float sum = 0.0f;

            for (int i = first; i < end; ++i)
            {
                const auto x = bandSample (samples, i, band, lowPassLength);
                sum += std::isfinite (x) ? x * x : 0.0f;
            }

            return std::sqrt (sum / (float) window);
        }

        static float peakOf (const float* samples, int numSamples)
        {
            float peak = 0.0f;

            for (int i = 0; i < numSamples; ++i)
                if (std::isfinite (samples[i]))
                    peak = juce::jmax (peak, std::abs (samples[i]));

            return peak;
        }

        const float* samples;
        const int numSamples;
        const float quietest;
        const int window, allowance, lowPassLength;
    };

    /** A score within 0.1..1, compared so that NaN (from samples that are not finite) gives the
        lowest: juce::jlimit would pass it through. */
    float toScore (float value) noexcept
    {
        return value >= 0.1f ? juce::jmin (value, 1.0f) : 0.1f;
    }

    float amplitudeAt (const float* samples, int numSamples, juce::int64 position)
    {
        const auto count = (int) juce::jmin<juce::int64> (amplitudeWindow, numSamples - position);
        return amplitudeScale * std::sqrt (sumOfSquares (samples + position, count) / (float) amplitudeWindow);
    }
}

std::vector<TransientDetector::Onset> TransientDetector::detectOnsets (const float* samples,
                                                                       int numSamples,
                                                                       double sampleRate)
{
    if (samples == nullptr || numSamples < frameLength + minimumFrames * hopSize
         || ! (sampleRate > 0.0) || ! std::isfinite (sampleRate))
        return {};

    // Clamped so that no sample rate overflows a conversion: a longer gap or window than the
    // signal changes nothing.
    const auto inSamples = [numSamples] (double seconds, double rate)
    {
        return (int) juce::jmin (rate * seconds, (double) numSamples);
    };

    const auto rate = juce::jmin (sampleRate, (double) numSamples / attackAllowanceSeconds);
    const auto padding = juce::jmax (silencePadding, 2 * inSamples (riseWindowSeconds + attackAllowanceSeconds, rate));

    std::vector<float> padded ((size_t) numSamples + 2 * (size_t) padding, 0.0f);
    std::copy (samples, samples + numSamples, padded.begin() + padding);

    const auto* signal = padded.data();
    const auto signalLength = (int) padded.size();
    const auto numFrames = (signalLength - frameLength) / hopSize;
    const auto smoothed = medianOfThree (computeStrength (signal, numFrames));
    const Rise rise (signal, signalLength, rate);

    const auto minimumGap = juce::jmin (inSamples (minimumOnsetGapSeconds, sampleRate) / hopSize, numFrames);
    const auto sameHitGap = inSamples (sameHitSeconds, sampleRate);

    std::vector<Onset> onsets;
    auto lastAccepted = -minimumGap;

    for (int k = peakReach; k < numFrames - peakReach; ++k)
    {
        if (! isLocalPeak (smoothed, k))
            continue;

        const auto stats = localStatistics (smoothed, k);
        const auto strength = smoothed[(size_t) k];

        if (! (strength > juce::jmax (thresholdFloor, stats.mean)) || k - lastAccepted < minimumGap)
            continue;

        const auto loudest = loudestSampleOfFrame (signal, signalLength, k * hopSize);
        const auto band = rise.bandRisingAt (loudest);

        if (! band.has_value())
            continue;

        lastAccepted = k;

        Onset onset;
        onset.position = juce::jlimit<juce::int64> (0, numSamples - 1, rise.attackBefore (loudest, *band) - padding);

        if (! onsets.empty() && std::abs (onsets.back().position - onset.position) < sameHitGap)
            continue;

        onset.amplitude = toScore (amplitudeAt (samples, numSamples, onset.position));
        onset.confidence = toScore ((strength - stats.mean) / (stats.deviation + deviationStabiliser) / confidenceScale);
        onsets.push_back (onset);
    }

    return onsets;
}
