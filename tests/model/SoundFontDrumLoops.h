#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** Drum loops as a producer renders them from drum MIDI: a bar of General MIDI drum notes played
    on a sound font's drum kit through fluidsynth (MIDI channel 10), repeated, swung and humanized,
    cut on the bar or after a lead-in of silence and normalised to a peak level; together with where
    every hit is heard and what a correct import of the loop gives.
    fluidsynth applies a note only where one of its blocks of 64 samples begins, so every note-on is
    sent on such a block and a hit is heard at its note-on plus the attack delay of its sound. The
    same recipe renders the same samples. One thread at a time: the sound fonts are read once and kept. */
namespace SoundFontDrumLoops
{
    /** The General MIDI drum notes the patterns play. */
    namespace Gm
    {
        constexpr int kick = 36, snare = 38, closedHat = 42, pedalHat = 44, openHat = 46;
    }

    /** The sound fonts of the Debian packages fluid-soundfont-gm, timgm6mb-soundfont and
        opl3-soundfont, in that order. */
    std::vector<juce::File> soundFonts();

    struct Kit
    {
        juce::File soundFont;
        juce::String name;  // the preset's, as the sound font names it
        int bank = 128;
        int program = 0;

        /** The sound font's first name and the preset's name, letters and digits joined by an
            underscore, as a test case or a folder takes it ("FluidR3_Standard", "OPL3_128"). */
        juce::String identifier() const;
    };

    /** The drum kits (the presets of bank 128) the sound font holds, in its order; empty when it
        cannot be read. */
    std::vector<Kit> kitsIn (const juce::File& soundFont);

    /** The kit of that preset name in the sound font, or nullopt. */
    std::optional<Kit> kitNamed (const juce::File& soundFont, const juce::String& presetName);

    /** One note of a bar. */
    struct Note
    {
        int step;       // 0..15
        int note;       // General MIDI drum note
        int velocity;   // 1..127
    };

    enum class Hats
    {
        none,
        sixteenths,     // accented eighths (100 on the beat, 90 between), off-beat sixteenths at 50 and 58
        eighths,        // 100 on the beat, 85 between
        offBeatEighths  // 95 between the beats only
    };

    enum class OpenHat
    {
        none,
        choked,         // on the off-beat after beat 2, a pedal or closed hat cutting it within two sixteenths
        ringing         // on the bar's last off-beat, no hat after it until the next bar's second sixteenth:
                        // it rings over the next downbeat, and from the bar before the loop into its first
    };

    enum class Kicks
    {
        backbeat,       // on 1 and 3
        syncopated      // on sixteenths 0, 3, 6, 10 and 11
    };

    /** What a bar of a loop holds: kick, snare on 2 and 4 and the hats chosen, with ghost snares
        (at 34 and 38, on sixteenths 7 and 9) where asked. Every bar has a kick on its downbeat. */
    struct Groove
    {
        Hats hats = Hats::eighths;
        OpenHat openHat = OpenHat::none;
        Kicks kicks = Kicks::backbeat;
        bool ghostSnares = false;
    };

    std::vector<Note> bar (const Groove& groove);

    struct LoopRecipe
    {
        Kit kit;
        std::vector<Note> bar;
        int numBars = 4;
        double tempo = 120.0;           // beats per minute
        double swing = 0.0;             // fraction of a sixteenth the odd sixteenths are late, 0..0.5
        double timingSpread = 0.0;      // each note up to this fraction of a sixteenth early or late, drawn from the seed
        int velocitySpread = 0;         // each note's velocity up to this much higher or lower, drawn from the seed
        int seed = 1;
        double sampleRate = 48000.0;
        int numChannels = 2;            // 1 mixes the synth's two channels to one
        bool reverb = false;            // fluidsynth's reverb as it ships, the kit sent to it at its own 40
        double peakDecibels = -1.0;     // the whole loop's peak, dB full scale
        double leadInSeconds = 0.0;     // 0: cut on the bar, the bars before the loop ringing into the first; else silence first
        double tailSeconds = 0.0;       // after the last bar: 0 ends on the bar line, positive rings on
    };

    /** A hit of the loop's bars. A note never strays from its step by more than half a sixteenth,
        nor does a velocity go below 30: the notes on the first downbeat are never moved, the
        loop's grid starts at the earliest of them. */
    struct Hit
    {
        int step;           // its step in the loop, 0 .. 16 * numBars - 1
        double sixteenth;   // where it is heard, in sixteenths from the loop's first downbeat
        int note;
        int velocity;
        double decibels;    // its sound's peak, played alone, relative to the loop's peak
    };

    /** One step of the loop as a correct import gives it: all the hits of the step sounding as one. */
    struct SoundingStep
    {
        int step;
        double sixteenth;       // where its first hit is heard
        double lastSixteenth;   // where its last hit is heard
        int note;               // its loudest hit's note
        int velocity;           // and velocity
        double decibels;        // and level relative to the loop's peak
        std::vector<int> notes; // every note of the step, ascending
    };

    struct Loop
    {
        std::vector<std::vector<float>> channels;
        double sampleRate;
        double sixteenthSamples;
        juce::int64 downbeatSample;         // where the loop's first bar starts: 0 when cut on the bar
        std::vector<Hit> hits;              // in order of where they are heard
        std::vector<SoundingStep> steps;    // in order
    };

    Loop render (const LoopRecipe& recipe);

    /** Writes the loop's channels in the format the file's extension names, replacing the file.
        Returns the file. */
    juce::File write (const Loop& loop, const juce::File& file, int bitsPerSample);

    /** A note of the kit as it sounds played alone on the first sample of a block: where its mono
        mix first reaches a tenth of its peak, and its peaks; at the synth's fixed gain. Measured
        once per kit, note, velocity and rate. */
    struct Sound
    {
        int attackSamples;
        float monoPeak;     // of the two channels' mean
        float stereoPeak;   // of either channel
    };

    Sound soundOf (const Kit& kit, int note, int velocity, double sampleRate);
}
