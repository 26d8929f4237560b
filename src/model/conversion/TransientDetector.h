#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** Finds the attacks (drum hits and the like) in a mono signal with an energy-flux detector:
    overlapping frames are described by three energy measures, a frame's onset strength is the
    sum of their rises over the previous frame, and a peak of the median-smoothed strength that
    clears an adaptive threshold becomes an onset. Keeps no state; any thread may call it. */
class TransientDetector
{
public:
    struct Onset
    {
        juce::int64 position = 0; // sample index in the analysed signal, 0 = its first sample
        float amplitude = 0.1f;   // 0.1..1: five times the RMS of the 256 samples from position on
        float confidence = 0.1f;  // 0.1..1: how far the strength rises above its local statistics
    };

    /** The onsets of numSamples mono samples (nominally -1..+1) at sampleRate Hz, in ascending
        order. Empty when nothing qualifies, including for fewer than 2368 samples. */
    static std::vector<Onset> detectOnsets (const float* samples, int numSamples, double sampleRate);
};
