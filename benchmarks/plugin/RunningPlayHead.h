#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** A host's play head with its transport running at 120 bpm and 48 kHz from sample 0 (or standing
    there, when made stopped). Whoever calls processBlock advances it, block by block; read and
    advanced on that thread only. */
class RunningPlayHead final : public juce::AudioPlayHead
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr double bpm = 120.0;

    explicit RunningPlayHead (bool transportPlaying = true) noexcept : playing (transportPlaying) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (playing);
        info.setBpm (bpm);
        info.setTimeInSamples (timeInSamples);
        info.setPpqPosition ((double) timeInSamples / sampleRate * bpm / 60.0);
        return info;
    }

    void advance (int numSamples) noexcept
    {
        if (playing)
            timeInSamples += numSamples;
    }

private:
    const bool playing;
    juce::int64 timeInSamples = 0;
};
