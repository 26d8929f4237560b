#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <optional>
#include <vector>

/** Drum loops as producers make them: one-shots of a kit (synthesized, or recorded ones read from
    the Hydrogen kits Debian installs) placed on a bar of sixteenths, mixed and written as real WAV
    files, together with where every hit was played. */
namespace DrumLoops
{
    enum class Voice { kick, snare, hat };

    /** Mono samples at their own rate. */
    struct OneShot
    {
        std::vector<float> samples;
        double sampleRate = 48000.0;
    };

    /** A kick, a snare and a closed hat, each with one or more velocity layers. */
    class Kit
    {
    public:
        Kit (juce::String name, bool acoustic);

        const juce::String& name() const { return kitName; }
        bool isAcoustic() const { return acoustic; }

        /** Adds the layer that plays the voice at levels up to upToLevel (0..1); the one-shot starts
            at its attack and peaks at 1. Layers are added softest first. */
        void addLayer (Voice voice, float upToLevel, OneShot sound);

        /** The layer that plays the voice at level (0..1): the softest whose range reaches it. */
        const OneShot& sample (Voice voice, float level) const;

    private:
        struct Layer
        {
            float upToLevel;
            OneShot sound;
        };

        juce::String kitName;
        bool acoustic;
        std::array<std::vector<Layer>, 3> layers;
    };

    /** A producer's kit, deterministic: a kick falling from 160 to 50 Hz in its first 50 ms and
        some 300 ms long, a snare of noise and a 190 Hz tone, a closed hat of short high-passed
        noise; one layer each, at 48 kHz. */
    Kit synthesizedKit();

    /** The kick, snare and closed hat of the Hydrogen kit of that name (its folder under
        /usr/share/hydrogen/data/drumkits), with the velocity layers its drumkit.xml gives them;
        nullopt when the kit is not installed or lacks one of the three. */
    std::optional<Kit> recordedKit (const juce::String& hydrogenKitName);

    struct Hit
    {
        Voice voice;
        int sixteenth;      // 0..15 in the bar
        double offset;      // fraction of a sixteenth, positive is late
        float level;        // peak level, 0..1
    };

    /** Kick on 1 and 3 and snare on 2 and 4 at 0.9, closed hats at 0.5 on the off-beat eighths,
        late by swing (a fraction of a sixteenth); with the ghost snare, one more snare at a third
        of the main snare's level on the last sixteenth of beat 2, a step of its own. */
    std::vector<Hit> backbeatBar (double swing, bool withGhostSnare);

    struct LoopRecipe
    {
        const Kit* kit = nullptr;
        double sampleRate = 48000.0;
        double tempo = 120.0;           // beats per minute
        std::vector<Hit> bar;
        int numBars = 4;
        double leadInSeconds = 0.0;     // silence before the first bar; 0 puts its first hit on sample 0
        double tailSeconds = 0.0;       // after the last bar: positive lets the hits ring on, negative cuts it short
    };

    struct Loop
    {
        std::vector<float> samples;
        double sampleRate;
        double sixteenthSeconds;
        std::vector<double> expectedSixteenths; // every hit of every bar, in sixteenths from the first bar's downbeat
    };

    /** The bar played numBars times, each one-shot resampled to the loop's rate and scaled to its
        hit's level, the mix scaled down where it would clip. */
    Loop render (const LoopRecipe& recipe);

    /** Writes the loop as a 24-bit mono WAV file, replacing the file. Returns the file. */
    juce::File write (const Loop& loop, const juce::File& file);
}
