#include "model/conversion/AudioGrooveExtractor.h"
#include "model/groove/GrooveTemplate.h"
#include "model/DrumLoops.h"
#include "model/SoundFontDrumLoops.h"
#include "model/GrooveExpectations.h"
#include "model/TestAudio.h"
#include "TestFiles.h"
#include "model/GrooveTemplateFields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>

using TestAudio::Note;
using TestAudio::Sound;
using Onset = TransientDetector::Onset;

namespace
{
    constexpr int gridSteps = AudioGrooveExtractor::numGridSteps;

    //==============================================================================
    // Placement works on onsets alone. At 60 beats per minute and 4000 Hz a sixteenth is 1000
    // samples, so positions read as steps.

    constexpr double plainTempo = 60.0;
    constexpr double plainRate = 4000.0;
    constexpr juce::int64 plainBar = 16000;

    Onset at (double step, float amplitude = 0.8f)
    {
        return { std::llround (step * 1000.0), amplitude, amplitude };
    }

    /** A hit whose loudness, as the ear weighs it, differs from its amplitude: a kick's boom. */
    Onset at (double step, float amplitude, float loudness)
    {
        return { std::llround (step * 1000.0), amplitude, loudness };
    }

    struct Placed
    {
        int step;
        float velocity;
        float timing;
    };

    struct PlacementCase
    {
        const char* name;
        std::vector<Onset> onsets;
        std::vector<Placed> expected; // every other step stays silent with timing 0
    };

    const PlacementCase placementCases[] = {
        { "a lone soft hit is the loop's loudest and its start",
          { at (2.3, 0.2f) },
          { { 0, 1.0f, 0.0f } } },
        { "each hit plays on its nearest step, as early or late as it was played",
          { at (0.0), at (4.2), at (6.25), at (9.75), at (12.5) },
          { { 0, 1.0f, 0.0f }, { 4, 1.0f, 0.2f }, { 6, 1.0f, 0.25f }, { 10, 1.0f, -0.25f }, { 12, 1.0f, 0.5f } } },
        { "a velocity is the square root of the hit's level against the loudest",
          { at (0.0, 0.8f), at (4.0, 0.2f), at (8.0, 0.05f) },
          { { 0, 1.0f, 0.0f }, { 4, 0.5f, 0.0f }, { 8, 0.25f, 0.0f } } },
        { "a hit 40 dB under the loudest still plays, one further under does not",
          { at (0.0, 1.0f), at (4.0, 0.0099f), at (8.0, 0.0101f) },
          { { 0, 1.0f, 0.0f }, { 8, std::sqrt (0.0101f), 0.0f } } },
        { "the grid starts on the first strong hit, and a soft pick-up before it is left out",
          { at (0.0, 0.1f), at (1.0), at (5.0) },
          { { 0, 1.0f, 0.0f }, { 4, 1.0f, 0.0f } } },
        { "a hit whose step a nearer one holds moves to the free neighbour on its side",
          { at (0.0), at (3.6), at (4.0) },
          { { 0, 1.0f, 0.0f }, { 3, 1.0f, 0.5f }, { 4, 1.0f, 0.0f } } },
        { "a hit plays as loud as it sounds against the loudest-sounding one; the bar starts on the first hit strong in amplitude",
          { at (0.0, 0.8f, 0.1f), at (2.0, 0.05f, 0.8f), at (4.0, 0.4f, 0.4f) },
          { { 0, std::sqrt (0.1f / 0.8f), 0.0f }, { 2, 1.0f, 0.0f }, { 4, std::sqrt (0.5f), 0.0f } } },
        { "a hat swung by half a step and a ghost note on the step after it both play",
          { at (0.0), at (4.0), at (6.5, 0.5f), at (7.0, 0.3f), at (8.0) },
          { { 0, 1.0f, 0.0f }, { 4, 1.0f, 0.0f }, { 6, std::sqrt (0.5f / 0.8f), 0.5f }, { 7, std::sqrt (0.3f / 0.8f), 0.0f },
            { 8, 1.0f, 0.0f } } },
    };
}

TEST (AudioGrooveExtractor, PlacesEachHitOnItsNearestFreeStepAtItsLevel)
{
    for (const auto& c : placementCases)
    {
        SCOPED_TRACE (c.name);
        const auto grid = AudioGrooveExtractor::placeOnsets (c.onsets, plainTempo, plainRate, 4 * plainBar);

        for (int s = 0; s < gridSteps; ++s)
        {
            const auto expected = std::find_if (c.expected.begin(), c.expected.end(),
                                                [s] (const Placed& p) { return p.step == s; });
            const auto velocity = expected != c.expected.end() ? expected->velocity : 0.0f;
            const auto timing = expected != c.expected.end() ? expected->timing : 0.0f;

            EXPECT_FLOAT_EQ (grid.velocities[(size_t) s], velocity) << "step " << s;
            EXPECT_NEAR (grid.timings[(size_t) s], timing, 1.0e-5f) << "step " << s;
        }
    }
}

namespace
{
    struct LoopLengthCase
    {
        const char* name;
        double firstHit;            // steps from the file's start
        juce::int64 fileLength;     // samples
        int loopBars;
        int grooveBars;
    };

    const LoopLengthCase loopLengthCases[] = {
        { "one bar repeats across four",                         0.0, plainBar,                 1, 4 },
        { "two bars repeat across four",                         0.0, 2 * plainBar,             2, 4 },
        { "three bars are a groove of three",                    0.0, 3 * plainBar,             3, 3 },
        { "four bars are the groove",                            0.0, 4 * plainBar,             4, 4 },
        { "more than four bars give their first four",           0.0, 7 * plainBar,             4, 4 },
        { "a bar cut a little short is still a bar",             0.0, plainBar - 900,           1, 4 },
        { "a bar and a little more is one bar",                  0.0, plainBar + 900,           1, 4 },
        { "a tail of decay after the bar adds none",             0.0, plainBar + 12000,         1, 4 },
        { "a file a sixteenth and more short of two bars is one", 0.0, 2 * plainBar - 1100,     1, 4 },
        { "bars count from the first hit, after a lead-in",      2.5, 2 * plainBar + 2500,      2, 4 },
        { "a file shorter than a bar is a bar",                  0.0, plainBar / 2,             1, 4 },
    };
}

// A loop is the whole bars the file holds from its first hit, as a MIDI loop is: one or two bars
// fill the four by repeating, three stay three, and an export a little off the bar line or with a
// ringing tail counts as the bars it was cut to.
TEST (AudioGrooveExtractor, LoopsTheBarsTheFileHolds)
{
    for (const auto& c : loopLengthCases)
    {
        SCOPED_TRACE (c.name);

        // A kick on every beat and a soft off-beat, through every bar the file holds.
        std::vector<Onset> onsets;

        for (double step = 0.0; (step + c.firstHit) * 1000.0 < (double) c.fileLength; step += 2.0)
            onsets.push_back (at (c.firstHit + step + (std::fmod (step, 4.0) == 2.0 ? 0.2 : 0.0),
                                  std::fmod (step, 4.0) == 0.0 ? 0.8f : 0.4f));

        const auto grid = AudioGrooveExtractor::placeOnsets (onsets, plainTempo, plainRate, c.fileLength);
        EXPECT_EQ (grid.numBars, c.grooveBars);

        const auto loopSteps = c.loopBars * 16;

        for (int s = 0; s < c.grooveBars * 16; ++s)
        {
            const auto inLoop = s % loopSteps;
            const auto played = (double) inLoop + c.firstHit < (double) c.fileLength / 1000.0 - 0.5;
            const auto offBeat = played && inLoop % 4 == 2;
            const auto expected = ! played || inLoop % 2 != 0 ? 0.0f : offBeat ? std::sqrt (0.4f / 0.8f) : 1.0f;

            EXPECT_FLOAT_EQ (grid.velocities[(size_t) s], expected) << "step " << s;
            EXPECT_NEAR (grid.timings[(size_t) s], offBeat ? 0.2f : 0.0f, 1.0e-5f) << "step " << s;
        }
    }
}

//==============================================================================
namespace
{
    constexpr double leadIn = 0.05; // seconds of quiet before the first hit

    class AudioImport : public ::testing::Test
    {
    protected:
        /** A loop on the drum kit of that name in the sound font of that index in
            SoundFontDrumLoops::soundFonts() (fluid-soundfont-gm, timgm6mb-soundfont), the rest of
            the recipe as it comes; nullopt when the sound font or the kit is not installed. */
        static std::optional<SoundFontDrumLoops::LoopRecipe> loopOnKit (const juce::String& kitName, size_t font = 0)
        {
            const auto fonts = SoundFontDrumLoops::soundFonts();
            const auto kit = font < fonts.size() ? SoundFontDrumLoops::kitNamed (fonts[font], kitName) : std::nullopt;

            if (! kit.has_value())
                return std::nullopt;

            SoundFontDrumLoops::LoopRecipe recipe;
            recipe.kit = *kit;
            return recipe;
        }

        enum class Room { dry, reverb };

        /** Renders the groove on the recipe's kit at tempo and swing, played with a human's timing
            (within 0.06 of a step) and velocity (within 8), dry or through the synth's reverb, and
            imports its 24-bit file into imported. */
        SoundFontDrumLoops::Loop importPlayed (SoundFontDrumLoops::LoopRecipe recipe, const SoundFontDrumLoops::Groove& groove,
                                               double tempo, double swing, Room room, GrooveTemplate& imported) const
        {
            recipe.bar = SoundFontDrumLoops::bar (groove);
            recipe.tempo = tempo;
            recipe.swing = swing;
            recipe.timingSpread = 0.06;
            recipe.velocitySpread = 8;
            recipe.reverb = room == Room::reverb;
            auto loop = SoundFontDrumLoops::render (recipe);
            const auto file = SoundFontDrumLoops::write (loop, temp.getChildFile ("played.wav"), 24);

            EXPECT_TRUE (AudioGrooveExtractor::extractGrooveFromAudio (file, imported, tempo));
            return loop;
        }

        /** importPlayed on fluid-soundfont-gm's kit of that name; nullopt, and a failure of the
            test, where it is not installed. */
        std::optional<SoundFontDrumLoops::Loop> importOnKit (const char* kitName, const SoundFontDrumLoops::Groove& groove,
                                                             double tempo, double swing, Room room, GrooveTemplate& imported) const
        {
            const auto found = loopOnKit (kitName);

            if (! found.has_value())
            {
                ADD_FAILURE() << kitName << " is not installed: run scripts/setup-test-tools.sh";
                return std::nullopt;
            }

            return importPlayed (*found, groove, tempo, swing, room, imported);
        }

        /** Every step the loop plays sounds within 0.05 of a step of where it was played, and no
            other step sounds. */
        static void expectEveryPlayedStepAndNoOther (const SoundFontDrumLoops::Loop& loop, const GrooveTemplate& groove)
        {
            std::array<const SoundFontDrumLoops::SoundingStep*, gridSteps> played {};

            for (const auto& step : loop.steps)
                played[(size_t) step.step] = &step;

            for (int s = 0; s < gridSteps; ++s)
            {
                if (played[(size_t) s] == nullptr)
                {
                    EXPECT_EQ (groove.getStepVelocity (s), 0.0f) << "nobody played step " << s;
                    continue;
                }

                if (groove.getStepVelocity (s) <= 0.0f)
                {
                    ADD_FAILURE() << "step " << s << " is silent";
                    continue;
                }

                const auto heard = s + groove.getStepTiming (s);
                EXPECT_GE (heard, played[(size_t) s]->sixteenth - 0.05) << "step " << s;
                EXPECT_LE (heard, played[(size_t) s]->lastSixteenth + 0.05) << "step " << s;
            }
        }

        /** Four bars of the bar (and half a second more) at tempo, mono or as a stereo pair whose
            right side is the left at half level. */
        juce::File writeLoop (const juce::String& fileName, double sampleRate, double tempo, Sound sound,
                              const std::vector<Note>& bar, float noise = 0.0f, int numChannels = 1,
                              int bitsPerSample = 24) const
        {
            const auto hits = TestAudio::repeatBar (bar, tempo, 4, leadIn);
            const auto left = TestAudio::render (hits, sound, sampleRate, leadIn + 960.0 / tempo + 0.5, noise);
            std::vector<std::vector<float>> channels { left };

            if (numChannels == 2)
            {
                channels.push_back (left);
                juce::FloatVectorOperations::multiply (channels.back().data(), 0.5f, (int) left.size());
            }

            return TestAudio::write (temp.getChildFile (fileName), channels, sampleRate, bitsPerSample);
        }

        /** Overwrites one little-endian 32-bit value of a WAV file's first chunk of this name, at
            an offset counted from the start of the chunk's name. */
        static void patchChunk (const juce::File& wav, const char* chunkName, size_t offset, juce::uint32 value)
        {
            juce::MemoryBlock data;
            ASSERT_TRUE (wav.loadFileAsData (data));

            const auto text = static_cast<const char*> (data.getData());
            const auto* chunk = std::search (text, text + data.getSize(), chunkName, chunkName + 4);
            ASSERT_NE (chunk, text + data.getSize());

            const auto at = (size_t) (chunk - text) + offset;

            for (size_t i = 0; i < 4; ++i)
                data[at + i] = (char) ((value >> (8 * i)) & 0xff);
            ASSERT_TRUE (wav.replaceWithData (data.getData(), data.getSize()));
        }

        /** Makes a WAV file's data chunk claim the given number of bytes, whatever it holds. */
        static void claimDataBytes (const juce::File& wav, juce::uint32 bytes)
        {
            patchChunk (wav, "data", 4, bytes); // the chunk's size follows its name
        }

        /** Makes a WAV file's format chunk claim the given sample rate, whatever its data was
            rendered at. The bytes per second are left as they were: the reader goes by the rate. */
        static void claimSampleRate (const juce::File& wav, juce::uint32 rate)
        {
            patchChunk (wav, "fmt ", 12, rate); // after the name, the size, the format and the channels
        }

        /** A 144-byte WAV file of 16-bit mono at the given rate: a 44-byte header whose data chunk
            claims almost 4 GB, then 100 bytes of silence. */
        juce::File writeTinyWav (const juce::String& fileName, juce::uint32 rate) const
        {
            juce::MemoryOutputStream out;
            out.write ("RIFF", 4);
            out.writeInt (36 + 100);
            out.write ("WAVEfmt ", 8);
            out.writeInt (16);
            out.writeShort (1);                 // PCM
            out.writeShort (1);                 // mono
            out.writeInt ((int) rate);
            out.writeInt ((int) (rate * 2));    // bytes per second
            out.writeShort (2);                 // bytes per frame
            out.writeShort (16);                // bits per sample
            out.write ("data", 4);
            out.writeInt ((int) 0xfffffff0u);

            for (int i = 0; i < 100; ++i)
                out.writeByte (0);

            const auto file = temp.getChildFile (fileName);
            file.replaceWithData (out.getData(), out.getDataSize());
            return file;
        }

        ScopedTempFolder temp;
    };

    const std::vector<Note> fourOnTheFloor { { 0 }, { 4 }, { 8 }, { 10, 0.0, 0.15f }, { 12 } };
    const std::vector<Note> lateOffbeats { { 0 }, { 4 }, { 6, 0.25 }, { 8 }, { 12 }, { 14, 0.25 } };
    const std::vector<Note> pushedOffbeats { { 0 }, { 4 }, { 7, -0.2 }, { 8 }, { 11, -0.2, 0.15f }, { 12 }, { 15, -0.2 } };

    /** Eighths whose off-beats come late by swing sixteenths (0.25 is a swing of 56 per cent),
        each still nearer its own step than the next. */
    std::vector<Note> swungEighths (double swing)
    {
        std::vector<Note> bar;

        for (int step = 0; step < 16; step += 2)
            bar.push_back ({ step, step % 4 == 2 ? swing : 0.0, step % 4 == 2 ? 0.15f : 0.8f });

        return bar;
    }

    const std::vector<Note> lightSwing = swungEighths (0.2);
    const std::vector<Note> mediumSwing = swungEighths (0.25);
    const std::vector<Note> hardSwing = swungEighths (0.45);

    struct LoopCase
    {
        const char* fileName;
        double sampleRate;
        double tempo;
        Sound sound;
        const std::vector<Note>& bar;
        float noise;
        int numChannels;
    };

    const LoopCase loopCases[] = {
        { "clicks.wav",        44100.0, 120.0, Sound::click, fourOnTheFloor, 0.0f,   1 },
        { "drums.aiff",        48000.0,  90.0, Sound::drum,  lateOffbeats,   0.001f, 1 },
        { "drums.flac",        96000.0, 140.0, Sound::drum,  pushedOffbeats, 0.0f,   2 },
        { "clicks.WAV",        96000.0, 175.0, Sound::click, lateOffbeats,   0.001f, 2 },
        { "drums-hiss.flac",   44100.0,  80.0, Sound::drum,  fourOnTheFloor, 0.001f, 1 },
        { "clicks.aiff",       44100.0, 133.0, Sound::click, pushedOffbeats, 0.001f, 1 },
        { "drums.wav",         48000.0, 120.0, Sound::drum,  pushedOffbeats, 0.001f, 2 },
        { "clicks.flac",       48000.0, 100.0, Sound::click, lateOffbeats,   0.0f,   1 },
        { "drums-96k.aiff",    96000.0, 110.0, Sound::drum,  fourOnTheFloor, 0.001f, 1 },
        { "swing-90.wav",      44100.0,  90.0, Sound::drum,  mediumSwing,    0.001f, 1 },
        { "swing-96k.flac",    96000.0, 175.0, Sound::drum,  lightSwing,     0.0f,   2 },
        { "swing-48k.aiff",    48000.0, 120.0, Sound::drum,  hardSwing,      0.001f, 1 },
        { "swing-clicks.wav",  44100.0, 160.0, Sound::click, mediumSwing,    0.0f,   1 },
    };

    /** Every note of the bar sounds on its step in each of the four bars, as late or early as it
        was played (within 0.05 of a step), soft notes softer than loud ones; no other step sounds.
        Loud notes play near full velocity: above 0.8, since no two of the synthesized hits are
        the same noise and the loud ones measure up to a tenth apart. */
    void expectBarOnEveryStep (const GrooveTemplate& groove, const std::vector<Note>& bar)
    {
        EXPECT_EQ (groove.getNumSteps(), 16);
        EXPECT_EQ (groove.getNumBars(), 4);
        EXPECT_EQ (groove.getActiveSteps(), 64);

        for (int s = 0; s < gridSteps; ++s)
        {
            const auto note = std::find_if (bar.begin(), bar.end(), [s] (const Note& n) { return n.step == s % 16; });
            const auto velocity = groove.getStepVelocity (s);
            const auto timing = groove.getStepTiming (s);

            if (note == bar.end())
            {
                EXPECT_EQ (velocity, 0.0f) << "step " << s;
                continue;
            }

            EXPECT_GT (velocity, 0.0f) << "step " << s;
            EXPECT_EQ (velocity > 0.8f, note->gain > 0.5f) << "step " << s << " velocity " << velocity;

            EXPECT_NEAR (timing, note->offset, 0.05) << "step " << s;
        }
    }
}

TEST_F (AudioImport, PutsEachHitOnItsStepWithItsTiming)
{
    for (const auto& c : loopCases)
    {
        SCOPED_TRACE (c.fileName);
        const auto file = writeLoop (c.fileName, c.sampleRate, c.tempo, c.sound, c.bar, c.noise, c.numChannels);

        GrooveTemplate groove;
        ASSERT_TRUE (AudioGrooveExtractor::extractGrooveFromAudio (file, groove, c.tempo));
        expectBarOnEveryStep (groove, c.bar);
    }
}

// A loop at 120 beats per minute with a kick on every beat, imported at other host tempi: the grid
// is a sixteenth at the host's tempo (7350 samples at 90), so the kicks half a second apart fall
// on every fourth step at 120, every third at 90 and every second at 60.
TEST_F (AudioImport, TheHostTempoChoosesTheGrid)
{
    const std::vector<Note> kicks { { 0 }, { 4 }, { 8 }, { 12 } };
    const auto file = writeLoop ("kicks.wav", 44100.0, 120.0, Sound::drum, std::vector<Note> (kicks), 0.0f);

    // The file holds four bars at 120 (about 8.5 s): at 90 that is three bars and a bit, a groove
    // of three; at 60 two bars and a bit, repeated across the four.
    struct TempoCase
    {
        double hostTempo;
        int kickEvery;
        int grooveBars;
        int loopSteps;
    };

    for (const auto& c : { TempoCase { 120.0, 4, 4, 64 }, TempoCase { 90.0, 3, 3, 48 }, TempoCase { 60.0, 2, 4, 32 } })
    {
        SCOPED_TRACE (c.hostTempo);
        GrooveTemplate groove;
        ASSERT_TRUE (AudioGrooveExtractor::extractGrooveFromAudio (file, groove, c.hostTempo));
        EXPECT_EQ (groove.getNumBars(), c.grooveBars);
        EXPECT_EQ (groove.getActiveSteps(), c.grooveBars * 16);

        for (int s = 0; s < c.grooveBars * 16; ++s)
        {
            EXPECT_EQ (groove.getStepVelocity (s) > 0.0f, (s % c.loopSteps) % c.kickEvery == 0) << "step " << s;
            EXPECT_NEAR (groove.getStepTiming (s), 0.0f, 0.02f) << "step " << s;
        }
    }
}

// Hats played alike play alike, whether a kick still booms under them or not, and clearly: a boom
// measured over a few milliseconds swings with its phase, and a hat over it took that for its own.
TEST_F (AudioImport, HatsPlayedAlikePlayAlikeOverAKicksBoomOrNot)
{
    using DrumLoops::Voice;

    for (const auto* kitName : { "GMRockKit", "TR808EmulationKit", "ColomboAcousticDrumkit", "VariBreaks" })
    {
        SCOPED_TRACE (kitName);
        const auto kit = DrumLoops::recordedKit (kitName);
        ASSERT_TRUE (kit.has_value()) << kitName << " is not installed: run scripts/setup-test-tools.sh";

        // Soft hats a sixteenth after each kick and on the off-beats, where nothing sounds under them.
        DrumLoops::LoopRecipe recipe;
        recipe.kit = &*kit;
        recipe.tempo = 110.0;
        recipe.bar = { { Voice::kick, 0, 0.0, 0.9f }, { Voice::hat, 1, 0.0, 0.3f }, { Voice::hat, 2, 0.0, 0.3f },
                       { Voice::snare, 4, 0.0, 0.9f }, { Voice::hat, 6, 0.0, 0.3f }, { Voice::kick, 8, 0.0, 0.9f },
                       { Voice::hat, 9, 0.0, 0.3f }, { Voice::hat, 10, 0.0, 0.3f }, { Voice::snare, 12, 0.0, 0.9f },
                       { Voice::hat, 14, 0.0, 0.3f } };
        const auto file = DrumLoops::write (DrumLoops::render (recipe), temp.getChildFile (juce::String (kitName) + ".wav"));

        GrooveTemplate groove;
        ASSERT_TRUE (AudioGrooveExtractor::extractGrooveFromAudio (file, groove, recipe.tempo));

        for (int bar = 0; bar < 4; ++bar)
        {
            std::vector<float> hats;

            for (const auto step : { 1, 2, 6, 9, 10, 14 })
            {
                hats.push_back (groove.getStepVelocity (16 * bar + step));
                ASSERT_GT (hats.back(), 0.0f) << "bar " << bar << " step " << step;
            }

            const auto [softest, loudest] = std::minmax_element (hats.begin(), hats.end());
            EXPECT_LT (*loudest / *softest, 1.15f) << "bar " << bar;
            EXPECT_GE (*softest, 0.2f) << "bar " << bar;
        }
    }
}

// A snare played a few milliseconds after a hat on the same step is one hit, placed at the hat,
// and plays as loud as the snare alone does: measured only from the hat's attack, such a step
// played like the hat.
TEST_F (AudioImport, ASnareJustAfterAHatOnItsStepPlaysAsLoudAsTheSnare)
{
    using DrumLoops::Voice;

    for (const auto* kitName : { "GMRockKit", "TR808EmulationKit", "ColomboAcousticDrumkit", "VariBreaks" })
    {
        for (const auto gap : { 0.04, 0.08, 0.12 })
        {
            SCOPED_TRACE (juce::String (kitName) + ", the snare " + juce::String (gap) + " of a step after the hat");
            const auto kit = DrumLoops::recordedKit (kitName);
            ASSERT_TRUE (kit.has_value()) << kitName << " is not installed: run scripts/setup-test-tools.sh";

            DrumLoops::LoopRecipe recipe;
            recipe.kit = &*kit;
            recipe.tempo = 110.0;
            recipe.bar = { { Voice::kick, 0, 0.0, 0.9f }, { Voice::hat, 2, 0.0, 0.5f },
                           { Voice::hat, 4, 0.0, 0.5f }, { Voice::snare, 4, gap, 0.9f }, { Voice::hat, 6, 0.0, 0.5f },
                           { Voice::kick, 8, 0.0, 0.9f }, { Voice::hat, 10, 0.0, 0.5f },
                           { Voice::snare, 12, 0.0, 0.9f }, { Voice::hat, 14, 0.0, 0.5f } };
            const auto file = DrumLoops::write (DrumLoops::render (recipe), temp.getChildFile (juce::String (kitName) + ".wav"));

            GrooveTemplate groove;
            ASSERT_TRUE (AudioGrooveExtractor::extractGrooveFromAudio (file, groove, recipe.tempo));

            for (int bar = 0; bar < 4; ++bar)
            {
                const auto withHat = groove.getStepVelocity (16 * bar + 4);
                const auto alone = groove.getStepVelocity (16 * bar + 12);
                const auto hat = groove.getStepVelocity (16 * bar + 6);

                EXPECT_NEAR (groove.getStepTiming (16 * bar + 4), 0.0f, 0.05f) << "bar " << bar;
                EXPECT_GT (withHat, 0.85f * alone) << "bar " << bar;
                EXPECT_GT (withHat, hat) << "bar " << bar;
            }
        }
    }
}

// An open hat rings on towards the bar line over nothing new: its ring is no hit of its own.
TEST_F (AudioImport, AnOpenHatsRingIsNoHit)
{
    namespace Sf = SoundFontDrumLoops;

    for (const auto* kitName : { "Standard", "Standard 4", "Room", "Power", "Jazz", "Brush" })
    {
        for (const auto leadIn : { 0.0, 0.076 })
        {
            SCOPED_TRACE (juce::String (kitName) + (leadIn > 0.0 ? ", after a lead-in" : ", cut on the bar"));
            auto found = loopOnKit (kitName);
            ASSERT_TRUE (found.has_value()) << kitName << " is not installed: run scripts/setup-test-tools.sh";

            auto& recipe = *found;
            recipe.bar = Sf::bar ({ Sf::Hats::offBeatEighths, Sf::OpenHat::ringing, Sf::Kicks::backbeat, true });
            recipe.tempo = 85.0;
            recipe.velocitySpread = 8;
            recipe.seed = 467728;
            recipe.numChannels = 1;
            recipe.leadInSeconds = leadIn;
            const auto loop = Sf::render (recipe);
            const auto file = Sf::write (loop, temp.getChildFile ("open-hat.wav"), 24);

            GrooveTemplate groove;
            ASSERT_TRUE (AudioGrooveExtractor::extractGrooveFromAudio (file, groove, recipe.tempo));

            for (int s = 0; s < groove.getTotalSteps(); ++s)
            {
                const auto played = std::any_of (loop.steps.begin(), loop.steps.end(), [s] (const Sf::SoundingStep& p) { return p.step == s; });
                EXPECT_EQ (groove.getStepVelocity (s) > 0.0f, played) << "step " << s;
            }
        }
    }
}

// The same loop normalised to -1 dBFS in 24 bits and to -40 dBFS in 16 bits imports alike: in the
// quiet file's tails, runs of equal samples broken by one step of the last bit are no attacks, and
// an attack its last bit moves by a fraction of a millisecond keeps its hit's loudness.
TEST_F (AudioImport, AQuietSixteenBitFileImportsAsTheLoudOne)
{
    namespace Sf = SoundFontDrumLoops;

    struct Case
    {
        const char* kit;
        Sf::Groove groove;
        double tempo;
        int numChannels;
        double sampleRate;
    };

    const Case cases[] = {
        { "Room",     { Sf::Hats::eighths, Sf::OpenHat::choked }, 139.0, 1, 44100.0 },
        { "Standard", { Sf::Hats::sixteenths, Sf::OpenHat::none, Sf::Kicks::syncopated, true }, 118.0, 2, 48000.0 },
        { "Jazz",     { Sf::Hats::offBeatEighths, Sf::OpenHat::ringing, Sf::Kicks::backbeat, true }, 97.0, 1, 48000.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.kit);
        auto found = loopOnKit (c.kit);
        ASSERT_TRUE (found.has_value()) << c.kit << " is not installed: run scripts/setup-test-tools.sh";

        auto& recipe = *found;
        recipe.bar = Sf::bar (c.groove);
        recipe.tempo = c.tempo;
        recipe.velocitySpread = 8;
        recipe.sampleRate = c.sampleRate;
        recipe.numChannels = c.numChannels;

        GrooveTemplate grooves[2];

        for (const auto quiet : { false, true })
        {
            recipe.peakDecibels = quiet ? -40.0 : -1.0;
            const auto file = Sf::write (Sf::render (recipe), temp.getChildFile (juce::String (c.kit) + (quiet ? "-quiet.wav" : "-loud.wav")),
                                         quiet ? 16 : 24);
            ASSERT_TRUE (AudioGrooveExtractor::extractGrooveFromAudio (file, grooves[quiet ? 1 : 0], c.tempo));
        }

        ASSERT_EQ (grooves[1].getTotalSteps(), grooves[0].getTotalSteps());

        for (int s = 0; s < grooves[0].getTotalSteps(); ++s)
        {
            EXPECT_NEAR (grooves[1].getStepVelocity (s), grooves[0].getStepVelocity (s), 0.02f) << "step " << s;
            EXPECT_NEAR (grooves[1].getStepTiming (s), grooves[0].getStepTiming (s), 0.02f) << "step " << s;
        }
    }
}

namespace
{
    /** A loop on one of fluid-soundfont-gm's kits. */
    struct KitAtTempo
    {
        const char* kit;
        double tempo;
        double swing;
    };
}

// With the synth's reverb on, a soft hat rises only a little out of the tail of the hits before
// it, and that tail flutters just before it: the flutter is no attack, and every hit found is
// placed where it was played.
TEST_F (AudioImport, ASoftHatOverAReverbsTailIsPlacedWhereItIsPlayed)
{
    namespace Sf = SoundFontDrumLoops;

    const KitAtTempo cases[] = {
        { "Jazz",       100.0, 0.0 },
        { "Jazz 3",     100.0, 0.0 },
        { "Standard 5", 100.0, 0.0 },
        { "Brush",      128.0, 0.2 },
        { "Power 3",    128.0, 0.2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.kit);
        GrooveTemplate groove;
        const auto loop = importOnKit (c.kit, { Sf::Hats::sixteenths, Sf::OpenHat::none, Sf::Kicks::syncopated, true },
                                       c.tempo, c.swing, Room::reverb, groove);

        if (! loop.has_value())
            continue;

        for (const auto& played : loop->steps)
        {
            if (groove.getStepVelocity (played.step) <= 0.0f)
                continue;

            const auto heard = played.step + groove.getStepTiming (played.step);
            EXPECT_GE (heard, played.sixteenth - 0.05) << "step " << played.step;
            EXPECT_LE (heard, played.lastSixteenth + 0.05) << "step " << played.step;
        }
    }
}

TEST_F (AudioImport, AReverbsEchoOfALoudHitIsNoNote)
{
    // The synth's reverb echoes each kick and snare some 150 ms after it, a quarter to a half of a
    // step off the grid at these tempos; the ghost snares lie as soft after their kicks, on it.
    namespace Sf = SoundFontDrumLoops;

    struct Case
    {
        const char* kit;
        Sf::Hats hats;
        double tempo;
        double swing;
    };

    const Case cases[] = {
        { "Standard 5", Sf::Hats::offBeatEighths, 100.0, 0.3 },
        { "Electronic", Sf::Hats::eighths,        100.0, 0.3 },
        { "Jazz 2",     Sf::Hats::eighths,        120.0, 0.0 },
        { "Standard 1", Sf::Hats::offBeatEighths, 120.0, 0.0 },
        { "Brush 1",    Sf::Hats::eighths,        120.0, 0.0 },
        { "Jazz 3",     Sf::Hats::offBeatEighths, 140.0, 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.kit);
        GrooveTemplate groove;

        if (const auto loop = importOnKit (c.kit, { c.hats, Sf::OpenHat::none, Sf::Kicks::backbeat, true }, c.tempo, c.swing,
                                           Room::reverb, groove))
            expectEveryPlayedStepAndNoOther (*loop, groove);
    }
}

TEST_F (AudioImport, ASoftHatJustAfterASnareIsHeardOverItsRing)
{
    // These kits' snares ring on in the highs where a hat sounds: a sixteenth after the snare, a
    // soft hat rises over that ring only there, by a few decibels, yet it is clearly heard.
    namespace Sf = SoundFontDrumLoops;

    const KitAtTempo cases[] = {
        { "Standard 1", 100.0, 0.0 },
        { "Room 1",     100.0, 0.0 },
        { "Room 2",     100.0, 0.0 },
        { "Power 2",    100.0, 0.0 },
        { "Jazz 4",     100.0, 0.0 },
        { "Power 3",    120.0, 0.3 },
        { "Standard 3", 140.0, 0.3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.kit);
        GrooveTemplate groove;

        if (const auto loop = importOnKit (c.kit, { Sf::Hats::sixteenths, Sf::OpenHat::none, Sf::Kicks::backbeat, false },
                                           c.tempo, c.swing, Room::dry, groove))
            expectEveryPlayedStepAndNoOther (*loop, groove);
    }
}

TEST_F (AudioImport, AHatJustAfterTheClickOfASampleEndingIsHeardWhereItStarts)
{
    // In these kits the snare's sample ends some 200 ms after it with a faint click, which at 140
    // bpm comes 15-20 ms before the off-beat hat of that beat. In the bands where little else
    // sounds the click rises further than the hat, yet it lies some 30 dB under it: the hat must
    // not be taken for the click's tail and pushed late.
    namespace Sf = SoundFontDrumLoops;
    constexpr size_t timgm6mb = 1;

    for (const auto* kitName : { "Standard", "Room", "Jazz" })
    {
        for (const auto swing : { 0.0, 0.3 })
        {
            SCOPED_TRACE (juce::String (kitName) + ", swing " + juce::String (swing));
            auto found = loopOnKit (kitName, timgm6mb);
            ASSERT_TRUE (found.has_value()) << kitName << " is not installed: run scripts/setup-test-tools.sh";

            GrooveTemplate groove;
            const auto loop = importPlayed (*found, { Sf::Hats::offBeatEighths, Sf::OpenHat::none, Sf::Kicks::backbeat, false },
                                            140.0, swing, Room::dry, groove);
            expectEveryPlayedStepAndNoOther (loop, groove);
        }
    }
}

TEST_F (AudioImport, SwungGhostNotesStayWhereTheReverbsEchoesOutnumberThem)
{
    // This kit's reverb echoes each kick and snare on an odd sixteenth, more often than the ghost
    // snares fall on one. Both follow a louder hit, and no other hit shows where the loop's odd
    // sixteenths lie: the echoes' place must not pass for the loop's swing.
    namespace Sf = SoundFontDrumLoops;
    GrooveTemplate groove;
    const auto loop = importOnKit ("TR-808", { Sf::Hats::eighths, Sf::OpenHat::none, Sf::Kicks::backbeat, true }, 100.0, 0.3,
                                   Room::reverb, groove);
    ASSERT_TRUE (loop.has_value());

    for (const auto& played : loop->steps)
        EXPECT_GT (groove.getStepVelocity (played.step), 0.0f) << "step " << played.step;
}

TEST_F (AudioImport, RewritesTheGridAndNothingElse)
{
    const auto file = writeLoop ("loop.wav", 48000.0, 120.0, Sound::click, fourOnTheFloor);

    GrooveTemplate groove;
    groove.setTimingDivision (Swingloom::EighthNotes);
    groove.setNumBars (2);
    groove.setName ("Loop");
    groove.setCategoryName ("Imported");
    groove.setDescription ("dropped file");
    groove.setStepMutedDirect (3, true);
    GrooveTemplateFields::swingAmount (groove) = 0.3f;

    ASSERT_TRUE (AudioGrooveExtractor::extractGrooveFromAudio (file, groove, 120.0));

    expectBarOnEveryStep (groove, fourOnTheFloor);
    EXPECT_EQ (groove.getStepVelocities().size(), 64u);
    EXPECT_EQ (groove.getStepTimings().size(), 64u);
    EXPECT_EQ (groove.getTimingDivision(), Swingloom::EighthNotes);
    EXPECT_EQ (groove.getName(), "Loop");
    EXPECT_EQ (groove.getCategoryName(), "Imported");
    EXPECT_EQ (groove.getDescription(), "dropped file");
    EXPECT_TRUE (groove.isStepMuted (3));
    EXPECT_EQ (groove.getSwingAmount(), 0.3f);
}

// A header may claim far more audio than the file holds: only four bars are ever decoded, and
// a stretch longer than any import reads is refused.
TEST_F (AudioImport, DecodesOnlyTheFirstFourBars)
{
    const auto file = writeLoop ("claims-hours.wav", 44100.0, 120.0, Sound::click, fourOnTheFloor, 0.0f, 1, 8);
    claimDataBytes (file, 0xfffffff0u); // about 27 hours of 8-bit mono at 44.1 kHz

    GrooveTemplate groove;
    ASSERT_TRUE (AudioGrooveExtractor::extractGrooveFromAudio (file, groove, 120.0));
    expectBarOnEveryStep (groove, fourOnTheFloor);

    // At a thousandth of a beat per minute four bars last longer than the claimed length, which
    // itself is far more than any import reads.
    GrooveTemplate untouched;
    EXPECT_FALSE (AudioGrooveExtractor::extractGrooveFromAudio (file, untouched, 0.001));
    expectSameContent (untouched, GrooveTemplate());
}

// A header states its rate and length unchecked: a file of a few bytes that claims 268 MHz would
// make four bars at 120 bpm just under 2^31 samples, some 8.6 GB of floats.
TEST_F (AudioImport, ImplausibleRatesAndLengthsAreRefusedBeforeAnythingIsRead)
{
    const auto tiny = writeTinyWav ("tiny.wav", 268000000u);
    ASSERT_EQ (tiny.getSize(), 144);

    GrooveTemplate groove;
    EXPECT_FALSE (AudioGrooveExtractor::extractGrooveFromAudio (tiny, groove, 120.0));
    expectSameContent (groove, GrooveTemplate());

    // A loop played back at another rate keeps its samples per beat when the tempo scales with it.
    // At 768 kHz that is 2090 beats per minute, a sixteenth of 14 ms, shorter than the ring a hit
    // must rise above: such a file is read and imported, but not bar for bar.
    struct RateCase
    {
        juce::uint32 rate;
        bool accepted;
        bool playsAsItWasPlayed;
    };

    const RateCase rates[] = { { 7999, false, false }, { 8000, true, true }, { 768000, true, false }, { 768001, false, false } };

    for (const auto& c : rates)
    {
        SCOPED_TRACE (c.rate);
        const auto file = writeLoop ("rate" + juce::String (c.rate) + ".wav", 44100.0, 120.0, Sound::drum, fourOnTheFloor, 0.0f, 1, 16);
        claimSampleRate (file, c.rate);

        GrooveTemplate scaled;
        EXPECT_EQ (AudioGrooveExtractor::extractGrooveFromAudio (file, scaled, 120.0 * c.rate / 44100.0), c.accepted);

        if (c.playsAsItWasPlayed)
            expectBarOnEveryStep (scaled, fourOnTheFloor);
        else if (c.accepted)
            EXPECT_GT (scaled.getStepVelocity (0), 0.0f);
        else
            expectSameContent (scaled, GrooveTemplate());
    }

    // Four bars at 1 bpm and 44.1 kHz are 42,336,000 samples, more than any import reads, and the
    // header claims more still.
    const auto endless = writeLoop ("endless.wav", 44100.0, 120.0, Sound::click, fourOnTheFloor, 0.0f, 1, 16);
    claimDataBytes (endless, 0xfffffff0u);

    GrooveTemplate slow;
    EXPECT_FALSE (AudioGrooveExtractor::extractGrooveFromAudio (endless, slow, 1.0));
    expectSameContent (slow, GrooveTemplate());
}

namespace
{
    /** A WAV file of nothing but its header: a PCM format chunk as given and a data chunk that
        claims a second of audio and holds none. */
    juce::File writeHeaderOnlyWav (const juce::File& file, int channels, int bitsField, int bytesPerSecond)
    {
        juce::MemoryOutputStream out;
        out.write ("RIFF", 4);
        out.writeInt (36);
        out.write ("WAVEfmt ", 8);
        out.writeInt (16);
        out.writeShort (1);                             // PCM
        out.writeShort ((short) channels);
        out.writeInt (44100);
        out.writeInt (bytesPerSecond);
        out.writeShort ((short) (bytesPerSecond / 44100));
        out.writeShort ((short) bitsField);
        out.write ("data", 4);
        out.writeInt (bytesPerSecond);
        file.replaceWithData (out.getData(), out.getDataSize());
        return file;
    }

    /** A copy of a WAV file with a chunk inserted before its first: an id and a stated size, and
        only the given bytes of it. */
    juce::File insertWavChunk (const juce::File& wav, const juce::File& file, const char* id,
                               juce::uint32 statedSize, const juce::MemoryBlock& held)
    {
        juce::MemoryBlock original;
        wav.loadFileAsData (original);

        juce::MemoryOutputStream out;
        out.write (original.getData(), 12);
        out.write (id, 4);
        out.writeInt ((int) statedSize);
        out << held;
        out.write (static_cast<const char*> (original.getData()) + 12, original.getSize() - 12);
        file.replaceWithData (out.getData(), out.getDataSize());
        return file;
    }

    /** A copy of a WAV or RF64 file with a chunk added after its last, inside the RIFF size: an id
        and a stated size, and only the given bytes of it. */
    juce::File appendWavChunk (const juce::File& wav, const juce::File& file, const char* id,
                               juce::uint32 statedSize, const juce::MemoryBlock& held)
    {
        juce::MemoryBlock data;
        wav.loadFileAsData (data);
        data.append (id, 4);
        const auto size = juce::ByteOrder::swapIfBigEndian (statedSize);
        data.append (&size, 4);
        data.append (held.getData(), held.getSize());

        const auto riffSize = (juce::uint64) data.getSize() - 8;

        if (std::memcmp (data.getData(), "RF64", 4) == 0)
        {
            const auto inDs64 = juce::ByteOrder::swapIfBigEndian (riffSize);
            data.copyFrom (&inDs64, 20, 8);
        }
        else
        {
            const auto inHeader = juce::ByteOrder::swapIfBigEndian ((juce::uint32) riffSize);
            data.copyFrom (&inHeader, 4, 4);
        }

        file.replaceWithData (data.getData(), data.getSize());
        return file;
    }

    /** A copy of a WAV file as RF64, as written for recordings over 4 GB: its sizes in a "ds64"
        chunk first, and 0xffffffff where the RIFF and the sound data state theirs. */
    juce::File toRf64 (const juce::File& wav, const juce::File& file)
    {
        juce::MemoryBlock original;
        wav.loadFileAsData (original);
        const auto* bytes = static_cast<const char*> (original.getData());

        juce::MemoryOutputStream chunks;
        juce::int64 dataSize = 0;

        for (size_t position = 12; position + 8 <= original.getSize();)
        {
            const auto size = (size_t) juce::ByteOrder::littleEndianInt (bytes + position + 4);
            const auto isData = std::memcmp (bytes + position, "data", 4) == 0;
            chunks.write (bytes + position, 4);
            chunks.writeInt (isData ? -1 : (int) size);
            chunks.write (bytes + position + 8, size + (size & 1));
            dataSize = isData ? (juce::int64) size : dataSize;
            position += 8 + size + (size & 1);
        }

        juce::MemoryOutputStream out;
        out.write ("RF64", 4);
        out.writeInt (-1);
        out.write ("WAVEds64", 8);
        out.writeInt (28);
        out.writeInt64 ((juce::int64) (4 + 36 + chunks.getDataSize()));   // the RIFF size
        out.writeInt64 (dataSize);
        out.writeInt64 (0);                                                 // frames, unused
        out.writeInt (0);                                                   // no table
        out << chunks.getMemoryBlock();
        file.replaceWithData (out.getData(), out.getDataSize());
        return file;
    }

    /** A copy of an AIFF file with a chunk added before its first or after its last, inside the
        FORM size: an id and a stated size, and only the given bytes of it. */
    juce::File addAiffChunk (const juce::File& aiff, const juce::File& file, bool first, const char* id,
                             juce::uint32 statedSize, const juce::MemoryBlock& held)
    {
        juce::MemoryBlock original;
        aiff.loadFileAsData (original);
        const auto* bytes = static_cast<const char*> (original.getData());

        juce::MemoryOutputStream chunk;
        chunk.write (id, 4);
        chunk.writeIntBigEndian ((int) statedSize);
        chunk << held;

        if ((held.getSize() & 1) != 0)
            chunk.writeByte (0);    // chunks start on even positions

        juce::MemoryOutputStream out;
        out.write ("FORM", 4);
        out.writeIntBigEndian ((int) (original.getSize() - 8 + chunk.getDataSize()));
        out.write (bytes + 8, 4);

        if (first)
            out << chunk.getMemoryBlock();

        out.write (bytes + 12, original.getSize() - 12);

        if (! first)
            out << chunk.getMemoryBlock();

        file.replaceWithData (out.getData(), out.getDataSize());
        return file;
    }

    /** An AIFF file of nothing but its common chunk: 44.1 kHz, a second of frames, no sound data. */
    juce::File writeHeaderOnlyAiff (const juce::File& file, int channels, int bitsPerSample)
    {
        static const unsigned char rate44100[10] = { 0x40, 0x0e, 0xac, 0x44, 0, 0, 0, 0, 0, 0 };

        juce::MemoryOutputStream out;
        out.write ("FORM", 4);
        out.writeIntBigEndian (30);
        out.write ("AIFFCOMM", 8);
        out.writeIntBigEndian (18);
        out.writeShortBigEndian ((short) channels);
        out.writeIntBigEndian (44100);                  // frames
        out.writeShortBigEndian ((short) bitsPerSample);
        out.write (rate44100, sizeof (rate44100));
        file.replaceWithData (out.getData(), out.getDataSize());
        return file;
    }
}

TEST_F (AudioImport, AWavWithChunksOfItsOwnOrCutShortStillImports)
{
    const auto loop = writeLoop ("loop.wav", 44100.0, 120.0, Sound::click, fourOnTheFloor);
    GrooveTemplate expected;
    ASSERT_TRUE (AudioGrooveExtractor::extractGrooveFromAudio (loop, expected, 120.0));

    juce::MemoryBlock note;
    note.append ("take 3", 6);

    // A recording cut short: the sound data claims more than the file holds, as when the writer
    // stopped before it could fix up its header.
    const auto cutShort = [&]
    {
        juce::MemoryBlock data;
        loop.loadFileAsData (data);
        const auto file = temp.getChildFile ("cut-short.wav");
        file.replaceWithData (data.getData(), data.getSize() - 1000);
        return file;
    };

    struct Case { const char* name; std::function<juce::File()> makeFile; };

    // Bytes after the end the RIFF header states are not the WAV's: here an ID3 tag claiming more
    // than the file holds, as tagging tools append.
    const auto tagged = [&]
    {
        const auto file = temp.getChildFile ("tagged.wav");
        loop.copyFileTo (file);
        juce::FileOutputStream out (file);
        out.write ("ID3\x03\0\0\x7f\x7f\x7f\x7f", 10);
        return file;
    };

    const Case cases[] = {
        { "an extra chunk before the sound", [&] { return insertWavChunk (loop, temp.getChildFile ("extra.wav"), "note", 6, note); } },
        { "an extra chunk after the sound", [&] { return appendWavChunk (loop, temp.getChildFile ("after.wav"), "note", 6, note); } },
        { "sound data cut short", cutShort },
        { "a tag after the RIFF's end", tagged },
        { "RF64", [&] { return toRf64 (loop, temp.getChildFile ("rf64.wav")); } },
        { "RF64 with an extra chunk after the sound",
          [&] { return appendWavChunk (toRf64 (loop, temp.getChildFile ("rf64-plain.wav")), temp.getChildFile ("rf64-after.wav"), "note", 6, note); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        GrooveTemplate groove;
        ASSERT_TRUE (AudioGrooveExtractor::extractGrooveFromAudio (c.makeFile(), groove, 120.0));

        for (int step = 0; step < gridSteps; ++step)
            EXPECT_EQ (groove.getStepVelocity (step) > 0.0f, expected.getStepVelocity (step) > 0.0f) << "step " << step;
    }
}

// JUCE's AIFF reader parses metadata the import never needs without checking it against the
// chunk that holds it: such a file imports as if the chunk were not there, and leaves no
// sanitizer report, allocation of gigabytes or seconds of list walking behind.
TEST_F (AudioImport, AnAiffWhoseMetadataItsReaderMishandlesStillImports)
{
    const auto loop = writeLoop ("loop.aiff", 44100.0, 120.0, Sound::click, fourOnTheFloor);
    GrooveTemplate expected;
    ASSERT_TRUE (AudioGrooveExtractor::extractGrooveFromAudio (loop, expected, 120.0));

    const auto block = [] (std::initializer_list<int> bytes, size_t zeros)
    {
        juce::MemoryBlock data;

        for (const auto b : bytes)
            data.append (&b, 1);

        data.append (juce::MemoryBlock (zeros, true).getData(), zeros);
        return data;
    };

    struct Case
    {
        const char* name;
        bool first;
        const char* id;
        juce::uint32 statedSize;
        juce::MemoryBlock held;
    };

    const Case cases[] = {
        // The reader takes three bytes as a tag where one is left.
        { "a category chunk of a one-byte tag", true, "cate", 5, block ({ 0, 0, 0, 0, 'A' }, 0) },
        { "a marker chunk that claims 65,535 markers in 8 bytes", true, "MARK", 10, block ({ 0xff, 0xff }, 8) },
        { "a comment chunk that claims 65,535 comments in 8 bytes", true, "COMT", 10, block ({ 0xff, 0xff }, 8) },
        { "an instrument chunk at the end that claims 4 GB", false, "INST", 0xfc7f7f00u, block ({}, 20) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = addAiffChunk (loop, temp.getChildFile (juce::String (c.id) + ".aiff"), c.first, c.id, c.statedSize, c.held);

        GrooveTemplate groove;
        ASSERT_TRUE (AudioGrooveExtractor::extractGrooveFromAudio (file, groove, 120.0));

        for (int step = 0; step < gridSteps; ++step)
            EXPECT_EQ (groove.getStepVelocity (step), expected.getStepVelocity (step)) << "step " << step;
    }
}

TEST_F (AudioImport, FailuresLeaveTheGrooveUntouched)
{
    const auto goodFile = writeLoop ("good.wav", 44100.0, 120.0, Sound::click, fourOnTheFloor);
    const auto inf = std::numeric_limits<double>::infinity();

    struct FailureCase
    {
        const char* name;
        std::function<juce::File()> makeFile;
        double tempo;
    };

    const FailureCase failures[] = {
        { "missing file", [&] { return temp.getChildFile ("missing.wav"); }, 120.0 },
        { "empty file", [&] { auto f = temp.getChildFile ("empty.wav"); f.create(); return f; }, 120.0 },
        { "text named as audio", [&] { auto f = temp.getChildFile ("notes.wav"); f.replaceWithText ("not audio at all"); return f; }, 120.0 },
        { "header cut short", [&] {
              auto f = temp.getChildFile ("cut.wav");
              juce::MemoryBlock data;
              goodFile.loadFileAsData (data);
              f.replaceWithData (data.getData(), 30);
              return f; }, 120.0 },
        { "audio under an unknown extension", [&] {
              auto f = temp.getChildFile ("loop.txt");
              goodFile.copyFileTo (f);
              return f; }, 120.0 },
        { "silence", [&] { return TestAudio::write (temp.getChildFile ("silence.flac"), { std::vector<float> (200000, 0.0f) }, 44100.0); }, 120.0 },
        { "channels that cancel", [&] {
              auto left = TestAudio::render (TestAudio::repeatBar (fourOnTheFloor, 120.0, 4, leadIn), Sound::drum, 44100.0, 9.0);
              auto right = left;
              juce::FloatVectorOperations::negate (right.data(), right.data(), (int) right.size());
              return TestAudio::write (temp.getChildFile ("cancel.wav"), { left, right }, 44100.0); }, 120.0 },
        { "shorter than the detector needs", [&] {
              auto clicks = TestAudio::render ({ { 0.025 } }, Sound::click, 44100.0, 1.0);
              clicks.resize (2367);
              return TestAudio::write (temp.getChildFile ("short.aiff"), { clicks }, 44100.0); }, 120.0 },
        // The WAV and AIFF readers take whole frames through a buffer of 5760 bytes: with a larger
        // frame they never advance, with an empty one they divide by zero.
        { "a WAV frame of 1441 channels of 32 bits",
          [&] { return writeHeaderOnlyWav (temp.getChildFile ("wide.wav"), 1441, 32, 1441 * 4 * 44100); }, 120.0 },
        { "a WAV frame the byte rate makes larger than its sample size says",
          [&] { return writeHeaderOnlyWav (temp.getChildFile ("rate.wav"), 1900, -1, 5800 * 44100); }, 120.0 },
        // JUCE's reader allocates a sampler chunk at its stated size and walks the loops it claims:
        // a minute and two gigabytes for a chunk of 52 bytes that claims 1.3 GB.
        { "a WAV sampler chunk that claims more bytes than the file holds",
          [&] {
              juce::MemoryBlock loops (52, true);
              loops[28] = (char) 0xff; loops[29] = (char) 0xff; loops[30] = (char) 0xff; loops[31] = 0x0f;   // loop count
              return insertWavChunk (goodFile, temp.getChildFile ("sampler.wav"), "smpl", 0x4e000034u, loops); }, 120.0 },
        // The same after the sound data, where the reader goes on walking chunks: a chunk of 52
        // bytes that claims 4 GB, found by fuzzing.
        { "a WAV sampler chunk after the sound data that claims more bytes than the file holds",
          [&] { return appendWavChunk (goodFile, temp.getChildFile ("sampler-after.wav"), "smpl", 0xfc7f7f00u, juce::MemoryBlock (52, true)); }, 120.0 },
        { "an RF64 sampler chunk after the sound data that claims more bytes than the file holds",
          [&] { return appendWavChunk (toRf64 (goodFile, temp.getChildFile ("rf64.wav")), temp.getChildFile ("rf64-sampler.wav"),
                                       "smpl", 0xfc7f7f00u, juce::MemoryBlock (52, true)); }, 120.0 },
        { "an AIFF frame of 5761 bytes",
          [&] { return writeHeaderOnlyAiff (temp.getChildFile ("wide.aiff"), 2, 4 * 5761); }, 120.0 },
        { "an AIFF frame of 3 channels of 2000 bytes",
          [&] { return writeHeaderOnlyAiff (temp.getChildFile ("channels.aiff"), 3, 8 * 2000); }, 120.0 },
        // The reader fills frames the file lacks with silence: this header alone once meant
        // decoding four bars of 1025 silent channels.
        { "an AIFF header of 1025 channels and no sound data",
          [&] { return writeHeaderOnlyAiff (temp.getChildFile ("crowd.aiff"), 1025, 16); }, 120.0 },
        { "an AIFF frame of no bytes",
          [&] { return writeHeaderOnlyAiff (temp.getChildFile ("empty-frame.aiff"), 1, 0); }, 120.0 },
        { "an AIFF channel count of -1",
          [&] { return writeHeaderOnlyAiff (temp.getChildFile ("many.aiff"), -1, 16); }, 120.0 },
        { "tempo 0", [&] { return goodFile; }, 0.0 },
        { "negative tempo", [&] { return goodFile; }, -120.0 },
        { "tempo not a number", [&] { return goodFile; }, std::numeric_limits<double>::quiet_NaN() },
        { "infinite tempo", [&] { return goodFile; }, inf },
        { "negative infinite tempo", [&] { return goodFile; }, -inf },
        { "tempo so slow that four bars are infinite", [&] { return goodFile; }, std::numeric_limits<double>::denorm_min() },
        { "tempo so fast that four bars are no sample", [&] { return goodFile; }, 1.0e9 },
    };

    for (const auto& c : failures)
    {
        SCOPED_TRACE (c.name);
        GrooveTemplate groove;
        groove.setNumSteps (8);
        groove.setStepVelocity (2, 0.3f);
        groove.setStepTiming (5, -0.2f);
        GrooveTemplate before;
        before = groove;

        EXPECT_FALSE (AudioGrooveExtractor::extractGrooveFromAudio (c.makeFile(), groove, c.tempo));
        expectSameContent (groove, before);
    }
}
