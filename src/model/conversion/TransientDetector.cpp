#include "model/conversion/TransientDetector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace
{
    // Fewer samples than this (some 50 ms) hold no loop worth reading.
    constexpr int shortestSignal = 2368;

    // The signal is measured by the peak of each block of about a millisecond: fine enough to
    // place a hit within a small part of a step at any tempo.
    constexpr double blockSeconds = 0.001;

    // A hit rises clearly above the decay of what sounded before it: the peak of a block stands at
    // least riseFactor times above the background that ends attackAllowanceSeconds before it (an
    // attack may take that long to rise), in one of three views of the signal: the whole signal,
    // its first differences (where a bright hat stands out of a kick's boom) and its lows, two
    // running means of lowPassSeconds in a row (where a snare's body stands out of a hat's sizzle;
    // one mean alone lets enough sizzle through that a long hat's swells pass for a hit). The
    // attack of a rise in the lows is placed in the sharper single mean, which lags less. The
    // background is the highest peak of the backgroundSeconds before, which span a cycle of a
    // kick's low pitch, and, in the whole signal and the lows, the decay envelope of all that
    // sounded before: the peaks held and halved every holdHalfLifeSeconds. So a drum's own ring
    // and decay, which only falls however its pitch wanders and whose beating partials swell
    // again a little, never rises clearly; while a ghost note half a step after a hat at 140 bpm
    // does.
    constexpr double backgroundSeconds = 0.025;
    constexpr double holdHalfLifeSeconds = 0.06;
    constexpr double attackAllowanceSeconds = 0.005;
    constexpr double lowPassSeconds = 0.002;
    constexpr float riseFactor = 1.65f;

    // Nor is a block quieter than this share of the signal's peak a hit, in any view: a steady
    // hiss, which rises out of the silence before the signal, stays far below the hits over it.
    constexpr float quietestShareOfLoudest = 0.01f;
    constexpr float silenceLevel = 1.0e-5f;

    // One drum's attack keeps rising for some milliseconds (a kick's body swells after its beater's
    // click): rises closer than this to the last hit are that hit. A hat 40 ms after a kick is not.
    constexpr double sameHitSeconds = 0.025;

    // The attack is the first sample, from the allowance before the block that rose on, that
    // stands this far above the background in a view that rose, and reaches this share of that
    // view's peak in the block: where something new starts to sound, and no wiggle of the hiss
    // under it.
    constexpr float attackFactor = 1.25f;
    constexpr float attackShareOfPeak = 0.1f;

    // How far a rise stands above its background sets the confidence: a rise of riseFactor gives
    // the least, one of confidenceRange times more (or out of silence) the most.
    constexpr float confidenceRange = 16.0f;

    constexpr int amplitudeWindow = 256;
    constexpr float amplitudeScale = 5.0f;

    enum View { whole, bright, low, sharpLow, numViews };

    using BlockPeaks = std::array<std::vector<float>, numViews>;

    /** The views of a signal in which a hit can rise or be placed, computed from the signal as
        they are needed, so that the longest file costs no more memory than its samples. */
    class Views
    {
    public:
        /** signal must start with at least 3 lowPassLength samples of silence. */
        Views (const std::vector<float>& s, int lowPassSamples) : signal (s), lowPassLength (lowPassSamples) {}

        /** The first sample of the view from first (>= 3 lowPassLength) up to end whose magnitude
            exceeds threshold, or end. */
        int firstAbove (View view, int first, int end, float threshold) const
        {
            auto lows = lowPass (first);

            for (int i = first; i < end; ++i)
            {
                lows.next ((size_t) i);
                const auto x = view == whole  ? signal[(size_t) i]
                             : view == bright ? signal[(size_t) i] - signal[(size_t) i - 1]
                             : view == low    ? lows.twice()
                                              : lows.once();

                if (std::abs (x) > threshold)
                    return i;
            }

            return end;
        }

        /** The largest magnitude of each view in each whole block of blockLength samples. */
        BlockPeaks blockPeaks (int blockLength) const
        {
            const auto numBlocks = signal.size() / (size_t) blockLength;
            BlockPeaks peaks;

            for (auto& p : peaks)
                p.assign (numBlocks, 0.0f);

            auto lows = lowPass (3 * lowPassLength);

            for (size_t i = (size_t) (3 * lowPassLength); i < numBlocks * (size_t) blockLength; ++i)
            {
                const auto b = i / (size_t) blockLength;
                peaks[whole][b] = juce::jmax (peaks[whole][b], std::abs (signal[i]));
                peaks[bright][b] = juce::jmax (peaks[bright][b], std::abs (signal[i] - signal[i - 1]));
                lows.next (i);
                peaks[low][b] = juce::jmax (peaks[low][b], std::abs (lows.twice()));
                peaks[sharpLow][b] = juce::jmax (peaks[sharpLow][b], std::abs (lows.once()));
            }

            return peaks;
        }

    private:
        /** A running mean of lowPassLength (once) and a running mean of that (twice), fed sample
            by sample from where it was primed. */
        struct LowPass
        {
            const std::vector<float>& x;
            const size_t length;
            double sum = 0.0, lateSum = 0.0, sumOfSums = 0.0;

            void next (size_t i)
            {
                sum += x[i] - x[i - length];
                lateSum += x[i - length] - x[i - 2 * length];
                sumOfSums += sum - lateSum;
            }

            float once() const { return (float) (sum / (double) length); }
            float twice() const { return (float) (sumOfSums / (double) (length * length)); }
        };

        /** A low-pass primed to give its first output for sample first (>= 3 lowPassLength). */
        LowPass lowPass (int first) const
        {
            const auto length = (size_t) lowPassLength;
            LowPass lows { signal, length };
            const auto start = (size_t) first - length;

            for (size_t j = start - 2 * length; j < start - length; ++j)
                lows.sum += signal[j];

            lows.lateSum = lows.sum;

            for (auto k = start - length; k < start; ++k)
            {
                lows.sum += signal[k] - signal[k - length];
                lows.sumOfSums += lows.sum;
            }

            for (auto k = start; k < (size_t) first; ++k)
                lows.next (k);

            return lows;
        }

        const std::vector<float>& signal;
        const int lowPassLength;
    };

    /** Per block, the peaks of the whole and the low views held and halved every halfLifeBlocks;
        none for the bright view, where the next hat must rise above only the last one's tail. */
    BlockPeaks decayEnvelopes (const BlockPeaks& peaks, double halfLifeBlocks)
    {
        const auto decay = (float) std::pow (0.5, 1.0 / juce::jmax (1.0, halfLifeBlocks));
        BlockPeaks envelopes;

        for (const auto v : { whole, bright, low, sharpLow })
        {
            envelopes[v].assign (peaks[v].size(), 0.0f);

            if (v == bright)
                continue;

            float level = 0.0f;

            for (size_t b = 0; b < peaks[v].size(); ++b)
                envelopes[v][b] = level = juce::jmax (peaks[v][b], level * decay);
        }

        return envelopes;
    }

    /** A score within 0.1..1, compared so that NaN gives the lowest: juce::jlimit would pass it
        through. */
    float toScore (float value) noexcept
    {
        return value >= 0.1f ? juce::jmin (value, 1.0f) : 0.1f;
    }

    float amplitudeAt (const std::vector<float>& signal, int position)
    {
        const auto end = juce::jmin ((int) signal.size(), position + amplitudeWindow);
        float sum = 0.0f;

        for (int i = position; i < end; ++i)
            sum += signal[(size_t) i] * signal[(size_t) i];

        return amplitudeScale * std::sqrt (sum / (float) amplitudeWindow);
    }
}

std::vector<TransientDetector::Onset> TransientDetector::detectOnsets (const float* samples,
                                                                       int numSamples,
                                                                       double sampleRate)
{
    if (samples == nullptr || numSamples < shortestSignal || ! (sampleRate > 0.0) || ! std::isfinite (sampleRate))
        return {};

    // Clamped so that no sample rate overflows a conversion: a block or window longer than the
    // signal changes nothing.
    const auto inSamples = [numSamples, sampleRate] (double seconds)
    {
        return juce::jmax (1, (int) juce::jmin (sampleRate * seconds, (double) numSamples));
    };

    const auto blockLength = inSamples (blockSeconds);
    const auto inBlocks = [&] (double seconds) { return juce::jmax (1, inSamples (seconds) / blockLength); };
    const auto backgroundBlocks = inBlocks (backgroundSeconds);
    const auto allowanceBlocks = inBlocks (attackAllowanceSeconds);
    const auto sameHitBlocks = inBlocks (sameHitSeconds);
    const auto sameHitLength = inSamples (sameHitSeconds);
    const auto lowPassLength = inSamples (lowPassSeconds);

    // A hit on the signal's first sample rises against the silence before it: the signal is
    // analysed after a background, an allowance and a block of silence, and followed by a block
    // of silence that completes its last block. A sample that is not finite counts as silence, so
    // that one bad sample in a float file does not hide the hit around it.
    const auto padding = juce::jmax ((juce::int64) (backgroundBlocks + allowanceBlocks + 1) * blockLength,
                                     (juce::int64) 3 * lowPassLength);

    if (padding + numSamples + blockLength > std::numeric_limits<int>::max())
        return {};

    std::vector<float> signal ((size_t) padding + (size_t) numSamples + (size_t) blockLength, 0.0f);
    std::transform (samples, samples + numSamples, signal.begin() + padding,
                    [] (float x) { return std::isfinite (x) ? x : 0.0f; });

    const Views views (signal, lowPassLength);
    const auto peaks = views.blockPeaks (blockLength);
    const auto held = decayEnvelopes (peaks, holdHalfLifeSeconds / ((double) blockLength / sampleRate));
    const auto loudest = *std::max_element (peaks[whole].begin(), peaks[whole].end());
    const auto quietest = juce::jmax (silenceLevel, quietestShareOfLoudest * loudest);
    const auto numBlocks = (int) peaks[whole].size();
    std::vector<Onset> onsets;
    auto lastHit = -sameHitBlocks;

    for (int b = backgroundBlocks + allowanceBlocks; b < numBlocks; ++b)
    {
        if (b - lastHit < sameHitBlocks)
            continue;

        std::array<float, numViews> backgrounds {};
        auto rise = 0.0f;
        std::array<bool, numViews> rising {};

        for (int v = 0; v < numViews; ++v)
        {
            const auto& p = peaks[(size_t) v];
            const auto backgroundEnd = p.begin() + (b - allowanceBlocks);
            backgrounds[(size_t) v] = juce::jmax (*std::max_element (backgroundEnd - backgroundBlocks, backgroundEnd),
                                                  held[(size_t) v][(size_t) (b - allowanceBlocks - 1)]);

            // The sharper lows place an attack the smooth lows found; they find none of their own.
            rising[(size_t) v] = v == sharpLow ? rising[low]
                                               : p[(size_t) b] > quietest && p[(size_t) b] > riseFactor * backgrounds[(size_t) v];

            if (rise == 0.0f && rising[(size_t) v])
                rise = backgrounds[(size_t) v] > 0.0f ? p[(size_t) b] / backgrounds[(size_t) v] : confidenceRange * riseFactor;
        }

        if (rise == 0.0f)
            continue;

        lastHit = b;
        auto attack = (b + 1) * blockLength;

        for (int v = 0; v < numViews; ++v)
            if (rising[(size_t) v])
                attack = views.firstAbove ((View) v, juce::jmax (3 * lowPassLength, (b - allowanceBlocks - 1) * blockLength), attack,
                                           juce::jmax (silenceLevel, attackFactor * backgrounds[(size_t) v],
                                                         attackShareOfPeak * peaks[(size_t) v][(size_t) b]));

        Onset onset;
        onset.position = juce::jlimit<juce::int64> (0, numSamples - 1, attack - padding);

        // Where the search for the attack reaches back into the last hit, both are one.
        if (! onsets.empty() && onset.position - onsets.back().position < sameHitLength)
            continue;

        onset.amplitude = toScore (amplitudeAt (signal, (int) (onset.position + padding)));
        onset.confidence = toScore (std::log (rise / riseFactor) / std::log (confidenceRange));
        onsets.push_back (onset);
    }

    return onsets;
}
