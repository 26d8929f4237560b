#include "model/conversion/TransientDetector.h"

#include "model/conversion/OnsetStrength.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    // Fewer samples than this (some 50 ms) hold no loop worth reading.
    constexpr int shortestSignal = 2368;

    // The rates recordings use; the analysis' frames are sized for them.
    constexpr double lowestSampleRate = 8000.0;
    constexpr double highestSampleRate = 768000.0;

    // Peak picking on the onset strength, offline (Böck, Krebs and Schedl, 2012): a frame is a hit
    // where its strength is the largest within peakReach either side, and stands at least
    // riseAboveMean over the mean strength around it; hits closer than sameHitSeconds are one (a
    // ghost note a swung sixteenth after a hat at 150 bpm is 40 ms later).
    constexpr double peakReachSeconds = 0.012;
    constexpr double meanBeforeSeconds = 0.1;
    constexpr double meanAfterSeconds = 0.07;
    constexpr float riseAboveMean = 2.5f;
    constexpr double sameHitSeconds = 0.025;

    // Of two such, the later is the stronger where its strength rose further, or where it is this
    // many times as loud (24 dB): the click of a sample ending under an earlier hit's ring rises
    // far in the bands where little else sounds, yet lies some 30 dB under a hat that follows it.
    // A reverb's echo just after a soft hat is louder than the hat, but not by this much.
    constexpr float clearlyLouder = 16.0f;

    // A frame where the spectrum falls more than this many times as far as it rises is a sound
    // stopping (a gate closing, a sample cut short), whose click is no hit.
    constexpr float stopsOverRise = 2.0f;

    // A soft hit in the lows under a loud hat's ring (a ghost snare a swung sixteenth after it)
    // rises little against a mean the hat has lifted, while the hat's decay falls far. Within
    // meanBeforeSeconds of a hit, it is heard where the strength still peaks, at least
    // riseAboveMean, and at least lowShareOfRise of that rise lies in the lows and stands
    // lowRiseAboveMean over their own mean around it.
    constexpr float lowShareOfRise = 0.35f;
    constexpr float lowRiseAboveMean = 0.75f;

    // A soft hat just after a louder hit (a sixteenth after a snare) rises over that hit's ring
    // only in the highs, where the ring has faded first; summed over every band its rise stays
    // under riseAboveMean. It is heard where the strength still peaks, at least
    // highShareOfRise of that rise lies in the highs, and it stands highRiseAboveMean over the
    // highs' own mean around it.
    constexpr float highShareOfRise = 0.6f;
    constexpr float highRiseAboveMean = 2.0f;

    // The attack is placed in the signal itself, within the frames that rose: where, in whichever
    // of the whole signal and its highs (where a hat stands out of a kick's boom) the peak over the
    // next riseSeconds stands highest over the peak of the precedingSeconds before. A hit that
    // rises mostly in the lows is also looked for under lowsCutoffHz, where a hat ringing over it
    // is all but gone, and one heard only in the lows only there. Followed in blocks of
    // envelopeSeconds, the attack is the first sample that has risen attackShareOfRise of the way
    // from the level before to that peak (where a hit played alone reaches a tenth of its peak).
    // Before the centre of the frame the rise was measured against, a ring or a reverb's tail
    // flutters enough to pass for the faint attack of a soft hit rising out of it: a rise there
    // counts only where it stands earlierRiseMargin times as high as any after it, as the first
    // part of a hit does that starts out of near silence (a hat just before its snare).
    constexpr double lowsCutoffHz = 150.0;
    constexpr double envelopeSeconds = 0.00025;
    constexpr double riseSeconds = 0.003;
    constexpr double precedingSeconds = 0.003;
    constexpr float attackShareOfRise = 0.1f;
    constexpr float earlierRiseMargin = 10.0f;

    // A hit's level is what it adds to the spectrum over this long after its attack. How loud it
    // sounds is also read from this long before the attack, about as far as the attack of a quiet
    // file's hit, stepped by its last bit, may lie from the same hit's in a loud file.
    constexpr double levelSeconds = 0.01;
    constexpr double loudnessLeadSeconds = 0.001;

    /** The smallest step between neighbouring samples that differ: in a file of whole numbers
        (16 or 24 bits), one step of its last bit. */
    float resolutionOf (const std::vector<float>& samples)
    {
        auto smallest = 0.0f;

        for (size_t i = 1; i < samples.size(); ++i)
            if (const auto step = std::abs (samples[i] - samples[i - 1]); step > 0.0f && (smallest == 0.0f || step < smallest))
                smallest = step;

        return smallest;
    }

    /** The signal as the attack locator looks at it: whole, its highs (the first difference),
        and its lows (through two one-pole low-passes at lowsCutoffHz). Silence on either side. */
    class Signal
    {
    public:
        enum class View { whole, highs, lows };

        Signal (const float* s, int n, double sampleRate) : samples (s), length (n), lowPassed (s, s + n)
        {
            const auto pole = (float) std::exp (-juce::MathConstants<double>::twoPi * lowsCutoffHz / sampleRate);

            for (int pass = 0; pass < 2; ++pass)
            {
                auto y = 0.0f;

                for (auto& x : lowPassed)
                    x = y = (1.0f - pole) * x + pole * y;
            }
        }

        float operator() (long long i) const noexcept { return i >= 0 && i < length ? samples[i] : 0.0f; }
        int size() const noexcept { return length; }

        float level (View view, long long i) const noexcept
        {
            switch (view)
            {
                case View::highs: return std::abs ((*this) (i) - (*this) (i - 1));
                case View::lows:  return i >= 0 && i < length ? std::abs (lowPassed[(size_t) i]) : 0.0f;
                case View::whole: break;
            }

            return std::abs ((*this) (i));
        }

    private:
        const float* samples;
        int length;
        std::vector<float> lowPassed;
    };

    /** Where the hit whose rise frame k shows starts, looked for in the given views of the signal:
        after the frame it was compared with starts (before its centre only as the first part of
        the hit, see earlierRiseMargin), before frame k ends, and not before earliest. Levels below
        quietest count as quietest. */
    long long attackOf (const Signal& signal, const OnsetStrength& strength, int k, long long earliest, double sampleRate,
                        float quietest, std::initializer_list<Signal::View> views)
    {
        const auto centre = strength.centreOf (k);
        const auto frameSize = strength.frameSize();
        const auto comparedCentre = strength.centreOf (k - strength.lag());
        const auto from = std::max (earliest, comparedCentre - frameSize / 2);
        const auto to = std::min ((long long) signal.size(), centre + frameSize / 2);
        const auto block = std::max (1LL, (long long) std::lround (envelopeSeconds * sampleRate));
        const auto riseBlocks = std::max (1LL, (long long) std::lround (riseSeconds / envelopeSeconds));
        const auto precedingBlocks = std::max (1LL, (long long) std::lround (precedingSeconds / envelopeSeconds));

        struct Rise
        {
            float score = 0.0f;     // peak over before; before the compared frame's centre, over earlierRiseMargin too
            float before = 0.0f, peak = 0.0f;
            long long at = 0;
            Signal::View view = Signal::View::whole;
        } best;

        if (to <= from)
            return from;

        const auto firstBlock = -precedingBlocks;
        const auto numBlocks = (to - from + block - 1) / block;
        std::vector<float> envelope ((size_t) (numBlocks + precedingBlocks + riseBlocks));

        for (const auto view : views)
        {
            for (size_t b = 0; b < envelope.size(); ++b)
            {
                const auto start = from + (firstBlock + (long long) b) * block;
                auto peak = quietest;

                for (auto i = start; i < start + block; ++i)
                    peak = std::max (peak, signal.level (view, i));

                envelope[b] = peak;
            }

            for (long long b = 0; b < numBlocks; ++b)
            {
                const auto at = (size_t) (b + precedingBlocks);
                const auto before = *std::max_element (envelope.begin() + (long) (at - (size_t) precedingBlocks), envelope.begin() + (long) at);
                const auto peak = *std::max_element (envelope.begin() + (long) at, envelope.begin() + (long) (at + (size_t) riseBlocks));

                const auto start = from + b * block;
                const auto score = peak / before / (start < comparedCentre ? earlierRiseMargin : 1.0f);

                if (score > best.score)
                    best = { score, before, peak, start, view };
            }
        }

        const auto threshold = best.before + attackShareOfRise * (best.peak - best.before);

        for (auto i = best.at; i < best.at + riseBlocks * block; ++i)
            if (signal.level (best.view, i) >= threshold)
                return i;

        return best.at;
    }

    /** The root-mean-square level of what the hit adds to the spectrum of what sounded before it,
        plain and A-weighted. It is compared band by band, a third of an octave wide (as the ear
        resolves loudness), not bin by bin: the power of a ringing hat or cymbal wanders from bin
        to bin between two windows, and bin by bin that wandering counted as added even where
        nothing new sounded. */
    class HitLevel
    {
    public:
        explicit HitLevel (double sampleRate)
            : order (juce::jmax (5, (int) std::ceil (std::log2 (sampleRate * levelSeconds)))),
              fft (order), window ((size_t) 1 << order), before (2 * window.size()), after (2 * window.size()),
              aWeighting (window.size() / 2 + 1)
        {
            juce::dsp::WindowingFunction<float>::fillWindowingTables (window.data(), window.size(),
                                                                      juce::dsp::WindowingFunction<float>::hann, false);

            // The A-weighting curve's power gain at each bin, 0 dB at 1 kHz.
            const auto gain = [] (double hz)
            {
                const auto f2 = hz * hz;
                const auto a = 12194.0 * 12194.0 * f2 * f2
                             / ((f2 + 20.6 * 20.6) * std::sqrt ((f2 + 107.7 * 107.7) * (f2 + 737.9 * 737.9)) * (f2 + 12194.0 * 12194.0));
                return a * a;
            };

            for (size_t bin = 0; bin < aWeighting.size(); ++bin)
                aWeighting[bin] = (float) (gain ((double) bin * sampleRate / (double) window.size()) / gain (1000.0));

            // Each band runs from its first bin to a third of an octave above it, at least one bin.
            for (size_t first = 0; first < aWeighting.size();)
            {
                bandStarts.push_back (first);
                first = std::max (first + 1, (size_t) std::floor ((double) std::max<size_t> (first, 1) * std::cbrt (2.0)) + 1);
            }

            bandStarts.push_back (aWeighting.size());
        }

        struct Levels
        {
            float amplitude;    // what the window from the attack adds
            float loudness;     // what the loudest window within the span adds, A-weighted
        };

        /** What the hit adds to what sounded before it. Whether a hit counts goes by the window
            from its attack over the one before, where it is sharpest (a sample's tail that flares
            up again adds little at its click). How loud it sounds goes by its loudest part,
            A-weighted: the loudest window from lead samples before the attack, from the attack, or
            half a window after another and centred within span samples of the attack, over what
            sounded before the earliest of them. So the parts of one hit that start a few
            milliseconds apart (a snare just after its hat, a flam) sound as loud as the loudest,
            and an attack placed a little late loses nothing. */
        Levels of (const Signal& signal, long long attack, long long lead, long long span)
        {
            const auto length = (long long) window.size();
            spectrum (signal, attack - length, before);
            const auto atAttack = added (signal, attack);

            spectrum (signal, attack - lead - length, before);
            auto loudest = std::max (atAttack.weighted, added (signal, attack - lead).weighted);

            for (auto start = attack; start + length / 2 <= attack + span; start += length / 2)
                loudest = std::max (loudest, added (signal, start).weighted);

            return { atAttack.plain, loudest };
        }

    private:
        struct Added
        {
            float plain, weighted;
        };

        /** The RMS of what the window from start holds over the spectrum in before. */
        Added added (const Signal& signal, long long start)
        {
            spectrum (signal, start, after);
            auto plain = 0.0, weighted = 0.0;

            for (size_t band = 0; band + 1 < bandStarts.size(); ++band)
            {
                auto powerAfter = 0.0, powerBefore = 0.0, weightedAfter = 0.0, weightedBefore = 0.0;

                for (auto bin = bandStarts[band]; bin < bandStarts[band + 1]; ++bin)
                {
                    const auto a = (double) after[bin] * after[bin], b = (double) before[bin] * before[bin];
                    powerAfter += a;
                    powerBefore += b;
                    weightedAfter += aWeighting[bin] * a;
                    weightedBefore += aWeighting[bin] * b;
                }

                plain += std::max (0.0, powerAfter - powerBefore);
                weighted += std::max (0.0, weightedAfter - weightedBefore);
            }

            const auto length = (float) window.size();
            return { (float) std::sqrt (plain) / length, (float) std::sqrt (weighted) / length };
        }

        void spectrum (const Signal& signal, long long start, std::vector<float>& buffer)
        {
            std::fill (buffer.begin(), buffer.end(), 0.0f);

            for (size_t i = 0; i < window.size(); ++i)
                buffer[i] = signal (start + (long long) i) * window[i];

            fft.performFrequencyOnlyForwardTransform (buffer.data(), true);
        }

        int order;
        juce::dsp::FFT fft;
        std::vector<float> window, before, after, aWeighting;
        std::vector<size_t> bandStarts;     // the first bin of each band, then one past the last
    };
}

std::vector<TransientDetector::Onset> TransientDetector::detectOnsets (const float* samples,
                                                                       int numSamples,
                                                                       double sampleRate)
{
    if (samples == nullptr || numSamples < shortestSignal || ! (sampleRate >= lowestSampleRate && sampleRate <= highestSampleRate))
        return {};

    // A sample that is not finite counts as silence, so that one bad sample in a float file does
    // not hide the hits around it.
    std::vector<float> clean (samples, samples + numSamples);

    for (auto& x : clean)
        if (! std::isfinite (x))
            x = 0.0f;

    const Signal signal (clean.data(), numSamples, sampleRate);
    const OnsetStrength strength (clean.data(), numSamples, sampleRate);
    const auto inFrames = [&] (double seconds) { return juce::jmax (1, (int) std::lround (seconds * sampleRate / strength.hop())); };
    const auto peakReach = inFrames (peakReachSeconds);
    const auto meanBefore = inFrames (meanBeforeSeconds);
    const auto meanAfter = inFrames (meanAfterSeconds);
    const auto sameHit = (long long) std::lround (sameHitSeconds * sampleRate);
    const auto loudnessLead = (long long) std::lround (loudnessLeadSeconds * sampleRate);
    const auto frames = strength.numFrames();

    // Far below any hit, and no finer than the signal's own resolution: a quiet 16-bit file holds
    // runs of equal samples, and one step of its last bit out of such a run is no attack.
    const auto quietest = std::max (1.0e-6f * std::abs (*std::max_element (clean.begin(), clean.end(),
                                                                           [] (float a, float b) { return std::abs (a) < std::abs (b); })),
                                    resolutionOf (clean));
    HitLevel level (sampleRate);
    std::vector<Onset> onsets;
    std::vector<float> rises; // how far each onset's strength rose

    const auto meanAround = [&] (int k, auto&& series)
    {
        auto sum = 0.0f;
        const auto first = std::max (0, k - meanBefore), last = std::min (frames - 1, k + meanAfter);

        for (auto j = first; j <= last; ++j)
            sum += series (j);

        return sum / (float) (last - first + 1);
    };
    const auto all = [&strength] (int j) { return strength.at (j); };
    const auto lows = [&strength] (int j) { return strength.lowAt (j); };
    const auto highs = [&strength] (int j) { return strength.highAt (j); };
    auto lastHitFrame = std::numeric_limits<int>::min() / 2;

    for (int k = 1; k < frames; ++k)
    {
        const auto value = strength.at (k);

        if (! (value > strength.at (k - 1)) || value < std::min (riseAboveMean, highRiseAboveMean))
            continue;

        auto isPeak = true;

        for (auto j = std::max (0, k - peakReach); j <= std::min (frames - 1, k + peakReach) && isPeak; ++j)
            isPeak = strength.at (j) <= value;

        if (! isPeak)
            continue;

        const auto lowRise = std::max ({ strength.lowAt (k - 1), strength.lowAt (k), strength.lowAt (std::min (frames - 1, k + 1)) });
        const auto inLows = lowRise >= lowShareOfRise * value;
        const auto threshold = meanAround (k, all) + riseAboveMean;
        const auto lowThreshold = meanAround (k, lows) + lowRiseAboveMean;
        const auto heard = value >= threshold && ! (strength.fallAt (k) > stopsOverRise * value);
        const auto heardInLows = ! heard && value >= riseAboveMean && inLows && lowRise >= lowThreshold
                                 && (long long) (k - lastHitFrame) * strength.hop() > sameHit && k - lastHitFrame <= meanBefore;
        const auto highRise = std::max ({ strength.highAt (k - 1), strength.highAt (k), strength.highAt (std::min (frames - 1, k + 1)) });
        const auto highThreshold = meanAround (k, highs) + highRiseAboveMean;
        const auto heardInHighs = ! heard && ! heardInLows && highRise >= highShareOfRise * value && highRise >= highThreshold;

        if (! heard && ! heardInLows && ! heardInHighs)
            continue;

        // Hits closer than sameHit are one, heard where the stronger starts: a weaker one just
        // before this (the end of a sample clicking, a grace note) gives way to it, so this one is
        // placed as if that one were not there.
        const auto rise = heard ? value : heardInLows ? lowRise : highRise;
        const auto close = ! onsets.empty() && strength.centreOf (k) - onsets.back().position < sameHit + strength.frameSize();
        const auto risesFurther = close && rise > rises.back();

        // Nothing is found before the signal: its first sample may start a hit.
        const auto earliestAfter = [&] (size_t kept)
        {
            return kept == 0 ? std::numeric_limits<long long>::min() / 2 : onsets[kept - 1].position + sameHit;
        };
        const auto attackFrom = [&] (long long earliest)
        {
            using View = Signal::View;
            return heardInLows ? attackOf (signal, strength, k, earliest, sampleRate, quietest, { View::lows })
                 : inLows      ? attackOf (signal, strength, k, earliest, sampleRate, quietest, { View::whole, View::highs, View::lows })
                               : attackOf (signal, strength, k, earliest, sampleRate, quietest, { View::whole, View::highs });
        };

        auto attack = attackFrom (earliestAfter (onsets.size() - (close ? 1 : 0)));
        const auto replacesLast = close && attack - onsets.back().position < sameHit
                                  && (risesFurther || (attack < numSamples && level.of (signal, attack, loudnessLead, sameHit).amplitude
                                                                                  >= clearlyLouder * onsets.back().amplitude));

        if (close && ! risesFurther && ! replacesLast)
            attack = attackFrom (earliestAfter (onsets.size()));

        if (attack >= numSamples)
            continue;

        if (! onsets.empty() && attack - onsets.back().position < sameHit)
        {
            if (! replacesLast)
                continue;

            onsets.pop_back();
            rises.pop_back();
        }

        Onset onset;
        onset.position = std::max (0LL, attack);
        const auto levels = level.of (signal, attack, loudnessLead, sameHit);
        onset.amplitude = levels.amplitude;
        onset.loudness = levels.loudness;
        onset.confidence = juce::jlimit (0.1f, 1.0f, heard       ? 1.0f - threshold / value
                                                     : heardInLows ? 1.0f - lowThreshold / lowRise
                                                                   : 1.0f - highThreshold / highRise);
        onsets.push_back (onset);
        rises.push_back (rise);
        lastHitFrame = k;
    }

    return onsets;
}
