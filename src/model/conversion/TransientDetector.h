#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** Finds the attacks (drum hits and the like) in a mono signal. The signal is followed block by
    block, a millisecond each, in three views: as it is, its first differences (its highs) and a
    running mean smoothed twice (its lows). A hit is where one view's peak rises clearly above the
    highest peak of the moment before, so that a drum's own ring and decay, which only falls
    however its pitch wanders, never is one, while a hat on a kick's tail or a ghost note after a
    hat is; the hit sits at the first sample that stands above what sounded before it. The signal
    is analysed as if silence came before it, so that a hit on its first sample is found. Keeps no
    state; any thread may call it. */
class TransientDetector
{
public:
    struct Onset
    {
        juce::int64 position = 0; // sample index of the attack in the analysed signal, 0 = its first sample
        float amplitude = 0.1f;   // 0.1..1: five times the RMS of the 256 samples from position on
        float confidence = 0.1f;  // 0.1..1: how far the hit rises above what sounded before it
    };

    /** The onsets of numSamples mono samples (nominally -1..+1) at sampleRate Hz, in ascending
        order, at least 25 ms apart. Empty when nothing qualifies, including for fewer than 2368
        samples. */
    static std::vector<Onset> detectOnsets (const float* samples, int numSamples, double sampleRate);
};
