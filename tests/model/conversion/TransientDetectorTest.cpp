#include "model/conversion/TransientDetector.h"
#include "model/DrumLoops.h"
#include "model/TestAudio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

using TestAudio::Sound;

namespace
{
    std::vector<TransientDetector::Onset> detect (const std::vector<float>& signal, double sampleRate)
    {
        return TransientDetector::detectOnsets (signal.data(), (int) signal.size(), sampleRate);
    }

    struct SignalCase
    {
        const char* name;
        Sound sound;
        double sampleRate;
        double tempo;
        std::vector<TestAudio::Note> bar;
        float noise;
    };

    const std::vector<TestAudio::Note> loneDownbeat { { 0 } };
    const std::vector<TestAudio::Note> busyBar { { 0 }, { 4 }, { 6, 0.3 }, { 8 }, { 11, -0.2, 0.3f }, { 12 }, { 14, 0.3 } };

    const SignalCase signalCases[] = {
        { "lone click 44.1k",          Sound::click, 44100.0, 120.0, loneDownbeat, 0.0f },
        { "lone click 48k",            Sound::click, 48000.0, 120.0, loneDownbeat, 0.0f },
        { "lone click 96k",            Sound::click, 96000.0, 120.0, loneDownbeat, 0.0f },
        { "lone drum 44.1k",           Sound::drum,  44100.0, 120.0, loneDownbeat, 0.0f },
        { "clicks 44.1k 97 bpm",       Sound::click, 44100.0,  97.0, busyBar, 0.0f },
        { "clicks 48k 175 bpm hiss",   Sound::click, 48000.0, 175.0, busyBar, 0.001f },
        { "clicks 96k 133 bpm",        Sound::click, 96000.0, 133.0, busyBar, 0.0f },
        { "drums 44.1k 120 bpm hiss",  Sound::drum,  44100.0, 120.0, busyBar, 0.001f },
        { "drums 48k 80 bpm",          Sound::drum,  48000.0,  80.0, busyBar, 0.0f },
        { "drums 96k 140 bpm hiss",    Sound::drum,  96000.0, 140.0, busyBar, 0.001f },
        { "drums 88.2k 120 bpm",       Sound::drum,  88200.0, 120.0, busyBar, 0.0f },
    };
}

// Each hit gives exactly one onset, at its attack, with a level taken from the hit itself: the
// accents louder than the soft hits.
TEST (TransientDetector, FindsEveryHitOnceAtTheHit)
{
    for (const auto& c : signalCases)
    {
        SCOPED_TRACE (c.name);
        const auto hits = TestAudio::repeatBar (c.bar, c.tempo, 2, 0.1);
        const auto signal = TestAudio::render (hits, c.sound, c.sampleRate, hits.back().seconds + 0.3, c.noise);
        const auto onsets = detect (signal, c.sampleRate);

        ASSERT_EQ (onsets.size(), hits.size());

        for (size_t i = 0; i < hits.size(); ++i)
        {
            const auto lateness = onsets[i].position - TestAudio::startSample (hits[i], c.sampleRate);
            EXPECT_GE (lateness, 0) << "hit " << i;
            EXPECT_LT (lateness, 256) << "hit " << i;

            for (size_t j = 0; j < hits.size(); ++j)
            {
                if (hits[i].gain > 2.0f * hits[j].gain)
                {
                    EXPECT_GT (onsets[i].amplitude, onsets[j].amplitude) << "hits " << i << " and " << j;
                }
            }
        }
    }
}

// A loop cut on the bar has its first hit on its first sample: it rises against the silence before
// the signal as any other hit does against the quiet before it.
TEST (TransientDetector, FindsAHitOnTheFirstSample)
{
    for (const auto sound : { Sound::click, Sound::drum })
    {
        for (const auto rate : { 44100.0, 48000.0, 96000.0 })
        {
            SCOPED_TRACE (juce::String (rate) + (sound == Sound::click ? " click" : " drum"));
            const auto hits = TestAudio::repeatBar (busyBar, 120.0, 1, 0.0);
            const auto onsets = detect (TestAudio::render (hits, sound, rate, 2.5), rate);

            ASSERT_EQ (onsets.size(), hits.size());
            EXPECT_LT (onsets.front().position, 64);

            // As loud as the same hit on the next beat.
            EXPECT_NEAR (onsets.front().amplitude / onsets[1].amplitude, 1.0f, 0.1f);
        }
    }
}

namespace
{
    struct KitLoopCase
    {
        const char* name;
        double sampleRate;
        double tempo;
        double swing;           // of the off-beat hats, in sixteenths
        double leadInSeconds;
    };

    const KitLoopCase kitLoopCases[] = {
        { "straight, cut on the bar",          48000.0, 120.0, 0.0,  0.0 },
        { "swung by a third, cut on the bar",  44100.0, 140.0, 0.33, 0.0 },
        { "swung by a half, with a lead-in",   48000.0,  90.0, 0.5,  0.02 },
        { "swung by a third, with a lead-in",  44100.0, 105.0, 0.33, 0.3 },
        { "swung by a half, cut on the bar",   44100.0, 131.0, 0.5,  0.0 },
    };
}

// A producer's kit: a kick whose pitch falls from 160 to 50 Hz, a snare with a 190 Hz body, closed
// hats on the off-beats and a ghost snare at a third of the accent. Each hit is one onset at its
// attack, within a twentieth of a step: the kick's and the snare's rings rise nowhere, a swung hat
// on a kick's tail is not split in two, and the soft ghost note is kept.
TEST (TransientDetector, FindsEachDrumOnceAtItsAttack)
{
    const auto kit = DrumLoops::synthesizedKit();

    for (const auto& c : kitLoopCases)
    {
        SCOPED_TRACE (c.name);
        DrumLoops::LoopRecipe recipe;
        recipe.kit = &kit;
        recipe.sampleRate = c.sampleRate;
        recipe.tempo = c.tempo;
        recipe.bar = DrumLoops::backbeatBar (c.swing, true);
        recipe.numBars = 2;
        recipe.leadInSeconds = c.leadInSeconds;
        recipe.tailSeconds = 0.3;

        const auto loop = DrumLoops::render (recipe);
        const auto onsets = detect (loop.samples, loop.sampleRate);
        const auto sixteenth = loop.sixteenthSeconds * loop.sampleRate;

        ASSERT_EQ (onsets.size(), loop.expectedSixteenths.size());

        for (size_t i = 0; i < onsets.size(); ++i)
        {
            const auto played = c.leadInSeconds * loop.sampleRate + loop.expectedSixteenths[i] * sixteenth;
            EXPECT_NEAR ((double) onsets[i].position / sixteenth, played / sixteenth, 0.05)
                << "hit " << i << " at " << loop.expectedSixteenths[i];
        }
    }
}

TEST (TransientDetector, SoftHitsAreQuieterThanLoudOnes)
{
    const std::vector<TestAudio::Note> accents { { 0, 0.0, 0.8f }, { 4, 0.0, 0.1f }, { 8, 0.0, 0.8f }, { 12, 0.0, 0.1f } };

    for (const auto sound : { Sound::click, Sound::drum })
    {
        const auto hits = TestAudio::repeatBar (accents, 120.0, 1, 0.1);
        const auto onsets = detect (TestAudio::render (hits, sound, 48000.0, 2.5), 48000.0);

        ASSERT_EQ (onsets.size(), 4u);
        EXPECT_GT (onsets[0].amplitude, 2.0f * onsets[1].amplitude);
        EXPECT_GT (onsets[2].amplitude, 2.0f * onsets[3].amplitude);
    }
}

TEST (TransientDetector, SilenceAndShortSignalsGiveNothing)
{
    const std::vector<TestAudio::Hit> click { { 0.025 } };
    const auto clicks = TestAudio::render (click, Sound::click, 44100.0, 1.0);

    EXPECT_TRUE (detect (std::vector<float> (44100, 0.0f), 44100.0).empty());

    // The detector needs five frames of 2048 samples, 64 apart: 2368 samples; one fewer is too few.
    EXPECT_TRUE (TransientDetector::detectOnsets (clicks.data(), 2367, 44100.0).empty());
    EXPECT_TRUE (TransientDetector::detectOnsets (clicks.data(), 0, 44100.0).empty());
    EXPECT_TRUE (TransientDetector::detectOnsets (clicks.data(), -1, 44100.0).empty());
    EXPECT_TRUE (TransientDetector::detectOnsets (clicks.data(), std::numeric_limits<int>::min(), 44100.0).empty());
    EXPECT_TRUE (TransientDetector::detectOnsets (nullptr, 44100, 44100.0).empty());
    EXPECT_FALSE (detect (clicks, 44100.0).empty());
}

TEST (TransientDetector, RatesOutsideWhatRecordingsUseGiveNothing)
{
    const auto hits = TestAudio::repeatBar (busyBar, 120.0, 1, 0.1);
    const auto signal = TestAudio::render (hits, Sound::click, 44100.0, 2.5);

    // Beyond the rates recordings use, the analysis' frames would not fit in memory.
    for (const auto rate : { 0.0, -44100.0, 7999.0, 768001.0, 1.0e300, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() })
        EXPECT_TRUE (detect (signal, rate).empty()) << rate;

    EXPECT_FALSE (detect (signal, 8000.0).empty());
    EXPECT_FALSE (detect (signal, 768000.0).empty());
}

// A float file may hold NaN or infinite samples. They count as silence: every hit is still found,
// each with a finite level, which a NaN would not compare by.
TEST (TransientDetector, SamplesThatAreNotFiniteCountAsSilence)
{
    const auto hits = TestAudio::repeatBar (busyBar, 120.0, 2, 0.1);
    const auto clean = TestAudio::render (hits, Sound::drum, 44100.0, hits.back().seconds + 0.3);

    for (const auto bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        SCOPED_TRACE (bad);
        auto signal = clean;

        // One bad sample inside every hit, just after it starts.
        for (const auto& hit : hits)
            signal[(size_t) TestAudio::startSample (hit, 44100.0) + 100] = bad;

        const auto onsets = detect (signal, 44100.0);
        EXPECT_EQ (onsets.size(), hits.size());

        for (const auto& onset : onsets)
            EXPECT_TRUE (std::isfinite (onset.amplitude) && onset.amplitude > 0.0f) << onset.position;
    }
}

// Hits closer than the detector tells apart count as one, heard where the stronger of them starts:
// a faint tick just before a hit (the end of the last sample clicking, a grace note) neither pushes
// the hit late nor hides it.
TEST (TransientDetector, AFaintTickJustBeforeAHitLeavesTheHitWhereItStarts)
{
    for (const auto rate : { 44100.0, 48000.0 })
    {
        for (const auto gapSeconds : { 0.014, 0.019, 0.024 })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, tick " + juce::String (gapSeconds * 1000.0) + " ms before the hit");
            const TestAudio::Hit hit { 0.5, 0.8f };
            const TestAudio::Hit tick { hit.seconds - gapSeconds, 0.03f };
            const TestAudio::Hit later { 1.0, 0.8f };
            auto signal = TestAudio::render ({ hit, later }, Sound::drum, rate, 1.5);
            const auto ticks = TestAudio::render ({ tick }, Sound::click, rate, 1.5);

            juce::FloatVectorOperations::add (signal.data(), ticks.data(), (int) signal.size());

            const auto onsets = detect (signal, rate);

            ASSERT_EQ (onsets.size(), 2u);
            const auto lateness = onsets.front().position - TestAudio::startSample (hit, rate);
            EXPECT_GE (lateness, 0);
            EXPECT_LT (lateness, 256);
            EXPECT_NEAR (onsets.front().amplitude / onsets.back().amplitude, 1.0f, 0.1f);
        }
    }
}

namespace
{
    struct FollowingHitsCase
    {
        const char* name;
        const char* kit;                     // "Synthesized" or a Hydrogen kit
        std::vector<DrumLoops::Hit> hits;    // at 120 bpm a sixteenth is 125 ms
    };

    using DrumLoops::Voice;

    const FollowingHitsCase followingHitsCases[] = {
        { "a hat 40 ms after a kick",              "Synthesized",       { { Voice::kick, 0, 0.0, 0.9f }, { Voice::hat, 0, 0.32, 0.5f } } },
        { "a hat on a kick's tail",                "Synthesized",       { { Voice::kick, 0, 0.0, 0.9f }, { Voice::hat, 1, 0.2, 0.5f } } },
        { "a hat on an 808 kick's boom",           "TR808EmulationKit", { { Voice::kick, 0, 0.0, 0.9f }, { Voice::hat, 0, 0.8, 0.5f } } },
        { "a ghost snare 60 ms after a hat",       "GMRockKit",         { { Voice::hat, 0, 0.0, 0.5f }, { Voice::snare, 0, 0.48, 0.3f } } },
        { "a kick whose tail beats",               "rumpf_kit_z01_h2",  { { Voice::kick, 0, 0.0, 0.9f } } },
        { "an acoustic kick ringing on",           "ColomboAcousticDrumkit", { { Voice::kick, 0, 0.0, 0.9f } } },
        { "a snare whose body rings",              "ForzeeStereo",      { { Voice::snare, 0, 0.0, 0.9f } } },
    };
}

// One drum following another is found where it starts, within a couple of milliseconds, however
// close behind or however deep in the other's decay; a drum's own ring, whose pitch falls or whose
// partials beat, is no second hit.
TEST (TransientDetector, FindsEachDrumWhereItStartsAndNothingInItsRing)
{
    for (const auto& c : followingHitsCases)
    {
        SCOPED_TRACE (c.name);
        const auto kit = juce::String (c.kit) == "Synthesized" ? std::optional (DrumLoops::synthesizedKit())
                                                               : DrumLoops::recordedKit (c.kit);
        ASSERT_TRUE (kit.has_value()) << c.kit << " is not installed: run scripts/setup-test-tools.sh";

        DrumLoops::LoopRecipe recipe;
        recipe.kit = &*kit;
        recipe.bar = c.hits;
        recipe.numBars = 1;
        recipe.leadInSeconds = 0.05;
        recipe.tailSeconds = 0.5;

        const auto loop = DrumLoops::render (recipe);
        const auto onsets = detect (loop.samples, loop.sampleRate);
        auto played = loop.expectedSixteenths;
        std::sort (played.begin(), played.end());

        ASSERT_EQ (onsets.size(), played.size());

        for (size_t i = 0; i < onsets.size(); ++i)
            EXPECT_NEAR ((double) onsets[i].position / loop.sampleRate,
                         recipe.leadInSeconds + played[i] * loop.sixteenthSeconds, 0.002) << "hit " << i;
    }
}
