#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** Makes test signals and writes them as real audio files through JUCE's writers. */
namespace TestAudio
{
    enum class Sound
    {
        click, // a metronome tick: 3 kHz tone dying away within a few milliseconds
        drum   // a hat or snare-like hit: a noise burst dying away over some tens of milliseconds
    };

    struct Hit
    {
        double seconds;
        float gain = 0.8f; // peak level, 0..1
    };

    /** One note of a bar of sixteenths. */
    struct Note
    {
        int step;            // 0..15
        double offset = 0.0; // fraction of a sixteenth, positive is late
        float gain = 0.8f;
    };

    /** The sample at which the hit starts in a signal rendered at sampleRate. */
    juce::int64 startSample (const Hit& hit, double sampleRate);

    /** The bar played numBars times at tempo beats per minute, from startSeconds on. */
    std::vector<Hit> repeatBar (const std::vector<Note>& bar, double tempo, int numBars, double startSeconds);

    /** The hits rendered at sampleRate into lengthSeconds of mono signal, over a steady hiss of
        noiseLevel RMS when it is not 0. Deterministic: the same call gives the same samples. */
    std::vector<float> render (const std::vector<Hit>& hits, Sound sound, double sampleRate,
                               double lengthSeconds, float noiseLevel = 0.0f);

    /** Writes the channels (all of one length) in the format that the file's extension names
        (".wav", ".aiff" or ".flac"), replacing the file. Returns the file. */
    juce::File write (const juce::File& file, const std::vector<std::vector<float>>& channels,
                      double sampleRate, int bitsPerSample = 24);
}
