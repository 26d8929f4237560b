#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** Finds the attacks (drum hits and the like) in a mono signal with an energy-flux detector:
    overlapping frames are described by three energy measures, a frame's onset strength is the
    sum of their rises over the previous frame, and a peak of the median-smoothed strength above
    its neighbourhood's mean is a candidate. A candidate is a hit when the signal clearly rises
    there above what sounded just before (in the whole signal, its highs or its lows), so that a
    drum's own ring and decay never is one; the hit sits at its attack. The signal is analysed as
    if silence came before and after it, so that a hit on its first sample is found. Keeps no
    state; any thread may call it. */
class TransientDetector
{
public:
    struct Onset
    {
        juce::int64 position = 0; // sample index of the attack in the analysed signal, 0 = its first sample
        float amplitude = 0.1f;   // 0.1..1: five times the RMS of the 256 samples from position on
        float confidence = 0.1f;  // 0.1..1: how far the strength rises above its local statistics
    };

    /** The onsets of numSamples mono samples (nominally -1..+1) at sampleRate Hz, in ascending
        order, at least 30 ms apart. Empty when nothing qualifies, including for fewer than 2368
        samples. */
    static std::vector<Onset> detectOnsets (const float* samples, int numSamples, double sampleRate);
};
