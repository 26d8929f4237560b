#pragma once

#include <cstddef>
#include <vector>

/** How strongly something new starts to sound in each frame of a mono signal: the spectral flux
    of its log-magnitude spectrum in bands of a twelfth of an octave, each band compared with the
    loudest of itself and its neighbours a moment before, so that a drum's wandering pitch or a
    ring's beating is no rise (Böck and Widmer's "SuperFlux", 2013). The log is taken against a
    floor set by the signal's own loudest band, so the strength does not depend on the level the
    signal was recorded or normalised at. Keeps nothing between signals; any thread. */
class OnsetStrength
{
public:
    /** Analyses numSamples samples at sampleRate Hz (8 kHz..768 kHz). Frame k is centred on
        sample centreOf (k); frames run from the one whose window first reaches the signal to the
        one centred past its end. Samples after the signal count as silence; before it, each band
        holds at least its own background, so a sound that runs through the signal (a hiss, a
        held pad) does not rise at its start. */
    OnsetStrength (const float* samples, int numSamples, double sampleRate);

    int hop() const noexcept { return hopLength; }
    int frameSize() const noexcept { return frameLength; }

    /** How many frames before a frame the one it is compared with lies. */
    int lag() const noexcept { return lagFrames; }
    int numFrames() const noexcept { return (int) strength.size(); }

    /** The centre of frame k, in samples of the signal (negative before its start). */
    long long centreOf (int frame) const noexcept { return (long long) (frame - leadFrames) * hopLength; }

    /** The rise of frame k over the frame a moment before it, summed over the bands; 0 or more. */
    float at (int frame) const noexcept { return strength[(std::size_t) frame]; }

    /** The part of at (k) that rises in the bands under 500 Hz, where a kick's or a snare's body
        sounds and a hat's hardly does. */
    float lowAt (int frame) const noexcept { return low[(std::size_t) frame]; }

    /** The part of at (k) that rises in the bands over 5 kHz, where a hat's sizzle sounds and the
        ring of a kick or a snare has faded first. */
    float highAt (int frame) const noexcept { return high[(std::size_t) frame]; }

    /** How far frame k falls under the frame lag() before it, summed over the bands that fell;
        0 or more. A sound that stops (a gate closing, a sample cut short) falls far more than its
        click rises. */
    float fallAt (int frame) const noexcept { return fall[(std::size_t) frame]; }

private:
    int frameLength = 0;
    int hopLength = 0;
    int leadFrames = 0;
    int lagFrames = 1;
    std::vector<float> strength, fall, low, high;
};
