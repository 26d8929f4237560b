#include "model/conversion/TransientDetector.h"

#include <cmath>

namespace
{
    constexpr int frameLength = 2048;
    constexpr int hopSize = 64;
    constexpr int minimumFrames = 5;

    constexpr int nearWindowEnd = 256;   // first measure: samples 0..255 of the frame
    constexpr int farWindowEnd = 1024;   // second measure: samples 256..1023

    constexpr int statisticsReach = 50;  // frames before the frame; the frame and 49 after
    constexpr float thresholdFactor = 1.65f;
    constexpr float thresholdFloor = 0.001f;
    constexpr int peakReach = 2;
    constexpr double minimumOnsetGapSeconds = 0.01;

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
    juce::int64 loudestSampleOfFrame (const float* samples, int numSamples, int frameStart)
    {
        const auto first = juce::jmax (frameStart - positionSearchMargin, 0);
        const auto end = juce::jmin (frameStart + farWindowEnd + positionSearchMargin, numSamples - 1);

        juce::int64 position = frameStart;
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
    const auto numFrames = numSamples >= frameLength ? (numSamples - frameLength) / hopSize : 0;

    if (samples == nullptr || numFrames < minimumFrames || ! (sampleRate > 0.0) || ! std::isfinite (sampleRate))
        return {};

    const auto smoothed = medianOfThree (computeStrength (samples, numFrames));

    // Clamped so that no sample rate overflows the conversion; a longer gap blocks the same frames.
    const auto minimumGap = (int) juce::jmin (sampleRate * minimumOnsetGapSeconds / hopSize, (double) numFrames);

    std::vector<Onset> onsets;
    auto lastAccepted = -minimumGap;

    for (int k = peakReach; k < numFrames - peakReach; ++k)
    {
        if (! isLocalPeak (smoothed, k))
            continue;

        const auto stats = localStatistics (smoothed, k);
        const auto strength = smoothed[(size_t) k];

        if (! (strength > juce::jmax (thresholdFloor, stats.mean + thresholdFactor * stats.deviation)))
            continue;

        if (k - lastAccepted < minimumGap)
            continue;

        lastAccepted = k;

        Onset onset;
        onset.position = loudestSampleOfFrame (samples, numSamples, k * hopSize);

        // The second measure rises about 768 samples before the first for the same hit; where
        // that is more than the minimum gap both frames find the hit's loudest sample: one onset.
        if (! onsets.empty() && onsets.back().position == onset.position)
            continue;

        onset.amplitude = toScore (amplitudeAt (samples, numSamples, onset.position));
        onset.confidence = toScore ((strength - stats.mean) / (stats.deviation + deviationStabiliser) / thresholdFactor);
        onsets.push_back (onset);
    }

    return onsets;
}
