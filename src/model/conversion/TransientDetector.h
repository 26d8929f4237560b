#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** Finds the attacks (drum hits and the like) in a mono signal: where its onset strength (see
    OnsetStrength) peaks clearly above the strength around it, or, just after a hit whose ring
    lifts that, where a rise in the lows still peaks, or where a rise in the highs alone stands
    clear of theirs (a soft hat over a snare's ring); each hit placed at the first sample that
    stands out of what sounded before it, in the whole signal, its highs or its lows. Before the
    signal is taken to sound its own background, so that a hit on its first sample is found and
    a hiss that runs through it is not one. Neither which hits are found nor where depends on the
    signal's level. Keeps no state; any thread. */
class TransientDetector
{
public:
    struct Onset
    {
        juce::int64 position = 0; // sample index of the attack in the analysed signal, 0 = its first sample
        float amplitude = 0.0f;   // the hit's own level: the RMS of what it adds to the spectrum in the 10 ms
                                  // from its attack, in the signal's units (a loop's hits compare by it)
        float loudness = 0.0f;    // how loud the hit sounds: the same over its loudest 10 ms within 25 ms of its
                                  // attack (its parts may start apart), A-weighted (IEC 61672) as the ear hears
                                  // it: a kick's boom counts for less, a hat's sizzle for more; in the same units
        float confidence = 0.1f;  // 0.1..1: how far the strength stood over the threshold it passed,
                                  // as a share of the strength
    };

    /** The onsets of numSamples mono samples (nominally -1..+1) at sampleRate Hz, in ascending
        order, at least 25 ms apart. Empty when nothing qualifies, including for fewer than 2368
        samples or a rate outside 8 kHz..768 kHz. */
    static std::vector<Onset> detectOnsets (const float* samples, int numSamples, double sampleRate);
};
