#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** A host's play head with its transport running at 120 bpm and 48 kHz from sample 0. Whoever
    calls processBlock advances it, block by block; read and advanced on that thread only. */
class RunningPlayHead final : public juce::AudioPlayHead
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr double bpm = 120.0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (true);
        info.setBpm (bpm);
        info.setTimeInSamples (timeInSamples);
        info.setPpqPosition ((double) timeInSamples / sampleRate * bpm / 60.0);
        return info;
    }

    void advance (int numSamples) noexcept { timeInSamples += numSamples; }

private:
    juce::int64 timeInSamples = 0;
};
