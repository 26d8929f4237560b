#include "model/conversion/OnsetStrength.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numeric>

namespace
{
    using Complex = std::complex<float>;

    // A frame of some 20 ms resolves a kick's body from a hat's sizzle; a hop of 4 ms keeps two
    // hits a swung sixteenth apart at the fastest tempo frames apart.
    constexpr double frameSeconds = 0.02;
    constexpr double hopSeconds = 0.004;

    constexpr double lowestBandHz = 30.0;
    constexpr double highestBandHz = 16000.0;
    constexpr double bandsPerOctave = 12.0;

    // Where a kick's or a snare's body sounds and a hat's hardly does; and where a hat's sizzle
    // sounds and a kick's or a snare's ring fades first.
    constexpr double lowRegionTopHz = 500.0;
    constexpr double highRegionBottomHz = 5000.0;

    // Each band is heard against its own loudest moment in the signal: a level this far under it
    // barely counts, so that a soft hat counts in the highs as much as a soft kick in the lows,
    // while the faint splash of a sample cut short or the hiss under a loop does not. A band that
    // never holds more than hiss is heard against the loudest band of all.
    constexpr float floorBelowBandsLoudest = 0.01f;     // -40 dB
    constexpr float floorBelowLoudest = 1.0e-4f;        // -80 dB

    // A band's background is the level it stays above this share of the time.
    constexpr float backgroundQuantile = 0.2f;

    // In the log units above (a tenth of them is some 2 dB): some 360 dB a second, faster than a
    // kick's boom or a room's tail fall and slower than the flutter of a reverb's echoes.
    constexpr double referenceFallPerSecond = 18.0;

    /** A triangular band over the spectrum's bins, its weights summing to 1. */
    struct Band
    {
        double centreHz;
        int firstBin;
        std::vector<float> weights;
    };

    std::vector<Band> makeBands (int frameLength, double sampleRate)
    {
        const auto binHz = sampleRate / frameLength;
        const auto top = std::min (highestBandHz, 0.45 * sampleRate);
        std::vector<int> centres;

        for (auto hz = lowestBandHz; hz <= top; hz *= std::pow (2.0, 1.0 / bandsPerOctave))
            if (const auto bin = (int) std::lround (hz / binHz); bin >= 1 && (centres.empty() || bin > centres.back()))
                centres.push_back (bin);

        std::vector<Band> bands;

        for (size_t i = 1; i + 1 < centres.size(); ++i)
        {
            const auto low = centres[i - 1], centre = centres[i], high = centres[i + 1];
            Band band { centre * binHz, low + 1, {} };

            for (auto bin = low + 1; bin < high; ++bin)
                band.weights.push_back (bin <= centre ? (float) (bin - low) / (float) (centre - low)
                                                      : (float) (high - bin) / (float) (high - centre));

            const auto sum = std::accumulate (band.weights.begin(), band.weights.end(), 0.0f);

            for (auto& w : band.weights)
                w /= sum;

            bands.push_back (std::move (band));
        }

        return bands;
    }
}

OnsetStrength::OnsetStrength (const float* samples, int numSamples, double sampleRate)
{
    const auto order = juce::jmax (6, (int) std::ceil (std::log2 (sampleRate * frameSeconds)));
    frameLength = 1 << order;
    hopLength = juce::jmax (1, (int) std::lround (sampleRate * hopSeconds));
    lagFrames = juce::jmax (1, (int) std::lround (0.5 * frameLength / hopLength));
    leadFrames = (frameLength / 2 + hopLength - 1) / hopLength + lagFrames;

    const auto frames = leadFrames + (numSamples + hopLength - 1) / hopLength + 1;
    const auto bands = makeBands (frameLength, sampleRate);
    const auto numBands = bands.size();

    // Two real frames go through one complex transform, one as its real part and one as its
    // imaginary part, and are told apart by the spectrum's symmetry: half the work.
    juce::dsp::FFT fft (order);
    std::vector<float> window ((size_t) frameLength);
    juce::dsp::WindowingFunction<float>::fillWindowingTables (window.data(), (size_t) frameLength,
                                                              juce::dsp::WindowingFunction<float>::hann, false);
    std::vector<Complex> pair ((size_t) frameLength), spectra ((size_t) frameLength);
    std::vector<float> magnitudes[2] { std::vector<float> ((size_t) frameLength / 2 + 1),
                                       std::vector<float> ((size_t) frameLength / 2 + 1) };
    std::vector<float> levels ((size_t) frames * numBands);

    for (int k = 0; k < frames; k += 2)
    {
        for (int i = 0; i < frameLength; ++i)
        {
            const auto at = [&] (int frame)
            {
                const auto s = (long long) (frame - leadFrames) * hopLength - frameLength / 2 + i;
                return s >= 0 && s < numSamples ? samples[s] * window[(size_t) i] : 0.0f;
            };

            pair[(size_t) i] = { at (k), k + 1 < frames ? at (k + 1) : 0.0f };
        }

        fft.perform (pair.data(), spectra.data(), false);

        for (int bin = 0; bin <= frameLength / 2; ++bin)
        {
            const auto z = spectra[(size_t) bin];
            const auto mirrored = std::conj (spectra[(size_t) ((frameLength - bin) % frameLength)]);
            magnitudes[0][(size_t) bin] = 0.5f * std::sqrt (std::norm (z + mirrored));
            magnitudes[1][(size_t) bin] = 0.5f * std::sqrt (std::norm (z - mirrored));
        }

        for (int half = 0; half < 2 && k + half < frames; ++half)
        {
            for (size_t b = 0; b < numBands; ++b)
            {
                const auto& band = bands[b];
                auto level = 0.0f;

                for (size_t w = 0; w < band.weights.size(); ++w)
                    level += band.weights[w] * magnitudes[half][(size_t) band.firstBin + w];

                levels[(size_t) (k + half) * numBands + b] = level;
            }
        }
    }

    const auto loudest = levels.empty() ? 0.0f : *std::max_element (levels.begin(), levels.end());
    strength.assign ((size_t) frames, 0.0f);
    fall.assign ((size_t) frames, 0.0f);
    low.assign ((size_t) frames, 0.0f);
    high.assign ((size_t) frames, 0.0f);

    if (! (loudest > 0.0f))
        return;

    // The frames whose windows lie wholly within the signal.
    std::vector<float> background;
    const auto firstWholeFrame = leadFrames + (frameLength / 2 + hopLength - 1) / hopLength;
    const auto lastWholeFrame = leadFrames + (numSamples - frameLength + frameLength / 2) / hopLength;

    for (size_t b = 0; b < numBands; ++b)
    {
        auto bandsLoudest = 0.0f;

        for (int k = 0; k < frames; ++k)
            bandsLoudest = std::max (bandsLoudest, levels[(size_t) k * numBands + b]);

        const auto floor = std::max (floorBelowBandsLoudest * bandsLoudest, floorBelowLoudest * loudest);

        for (int k = 0; k < frames; ++k)
        {
            auto& level = levels[(size_t) k * numBands + b];
            level = std::log10 (1.0f + level / floor);
        }

        // Before the signal sounds its own background (a steady hiss, a held pad), not digital
        // silence: the start of a sound that runs through the signal is no hit, while a hit on its
        // first sample still rises over the level the band stays above most of the time.
        if (firstWholeFrame <= lastWholeFrame)
        {
            background.clear();

            for (auto k = firstWholeFrame; k <= lastWholeFrame; ++k)
                background.push_back (levels[(size_t) k * numBands + b]);

            const auto nth = background.begin() + (long) (backgroundQuantile * (float) (background.size() - 1));
            std::nth_element (background.begin(), nth, background.end());

            for (auto k = 0; k < firstWholeFrame; ++k)
                levels[(size_t) k * numBands + b] = std::max (levels[(size_t) k * numBands + b], *nth);
        }
    }

    // Each band is compared with its own recent peak, let fall at referenceFallPerSecond, as it
    // stood at the nearest frame whose window overlaps this one's by half or less (lagFrames): the
    // flutter of a room or a reverb on a falling ring is then no rise, while a hit on the ring of
    // an earlier one still rises over it.
    std::vector<float> held (levels);
    const auto fallPerFrame = (float) (referenceFallPerSecond * hopLength / sampleRate);

    for (int k = 1; k < frames; ++k)
        for (size_t b = 0; b < numBands; ++b)
            held[(size_t) k * numBands + b] = std::max (held[(size_t) k * numBands + b], held[(size_t) (k - 1) * numBands + b] - fallPerFrame);

    for (int k = 0; k < frames; ++k)
    {
        const auto* now = levels.data() + (size_t) k * numBands;
        const auto* heldBefore = k >= lagFrames ? held.data() + (size_t) (k - lagFrames) * numBands : nullptr;
        const auto* before = k >= lagFrames ? levels.data() + (size_t) (k - lagFrames) * numBands : nullptr;
        auto rise = 0.0f, falling = 0.0f, lowRise = 0.0f, highRise = 0.0f;

        for (size_t b = 0; b < numBands; ++b)
        {
            auto reference = 0.0f;

            if (heldBefore != nullptr)
            {
                for (auto n = b > 0 ? b - 1 : b; n <= std::min (b + 1, numBands - 1); ++n)
                    reference = std::max (reference, heldBefore[n]);

                falling += std::max (0.0f, before[b] - now[b]);
            }

            const auto bandRise = std::max (0.0f, now[b] - reference);
            rise += bandRise;

            if (bands[b].centreHz < lowRegionTopHz)
                lowRise += bandRise;
            else if (bands[b].centreHz >= highRegionBottomHz)
                highRise += bandRise;
        }

        strength[(size_t) k] = rise;
        low[(size_t) k] = lowRise;
        high[(size_t) k] = highRise;
        fall[(size_t) k] = falling;
    }
}
