/*
 * Renders loops from several kits and checks their length, their list of hits, the silence before
 * the first hit and the levels. The parameterised test runs once per kit name, with swing, a ghost
 * snare and a lead-in at 44.1 kHz, so sounds at another rate are resampled. The other tests use
 * the synthesized kit, which needs nothing installed.
 */
#include "model/DrumLoops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// The audio import's tests measure the detector against these loops, so the loops must hold what
// they say: every hit starting where it is listed, at its level, and nothing before the first.
namespace
{
    // Takes the samples from fromSeconds up to but not including toSeconds, so windows that meet
    // share no sample. A window past the loop's end gives 0.
    float peakBetween (const DrumLoops::Loop& loop, double fromSeconds, double toSeconds)
    {
        const auto from = (size_t) std::max (0.0, std::ceil (fromSeconds * loop.sampleRate));
        const auto to = std::min (loop.samples.size(), (size_t) std::ceil (toSeconds * loop.sampleRate));
        auto peak = 0.0f;

        for (auto i = from; i < to; ++i)
            peak = std::max (peak, std::abs (loop.samples[i]));

        return peak;
    }

    class DrumLoopsKit : public testing::TestWithParam<const char*> {};
}

TEST_P (DrumLoopsKit, EveryHitStartsWhereItIsListed)
{
    const auto kit = juce::String (GetParam()) == "Synthesized" ? std::optional (DrumLoops::synthesizedKit())
                                                                 : DrumLoops::recordedKit (GetParam());
    // A missing kit fails the test rather than skipping it, and ends it before the empty optional
    // is dereferenced.
    ASSERT_TRUE (kit.has_value()) << GetParam() << " is not installed: run scripts/setup-test-tools.sh";

    constexpr double leadIn = 0.1, tempo = 100.0;
    const auto loop = DrumLoops::render ({ &*kit, 44100.0, tempo, DrumLoops::backbeatBar (0.5, true), 2, leadIn, 0.0 });

    // 0.1 s plus 32 sixteenths of 0.15 s is 4.9 s, or 216090 samples.
    ASSERT_EQ (loop.samples.size(), (size_t) std::llround ((leadIn + 2 * 16 * 15.0 / tempo) * 44100.0));
    // Eight hits and the ghost snare make nine a bar, over two bars.
    ASSERT_EQ (loop.expectedSixteenths.size(), 18u);
    EXPECT_EQ (peakBetween (loop, 0.0, leadIn), 0.0f) << "sound before the first hit";

    // Each hit reaches a good part of its level within its first 20 ms.
    for (const auto sixteenth : loop.expectedSixteenths)
    {
        const auto start = leadIn + sixteenth * loop.sixteenthSeconds;
        // The limit lies well below the softest hit's level, 0.3 for the ghost snare, because a
        // sound need not reach its peak within 20 ms.
        EXPECT_GT (peakBetween (loop, start, start + 0.02), 0.05f) << "nothing starts at sixteenth " << sixteenth;
    }
}

// GoogleTest accepts just letters, digits and underscores in these names, so other characters are
// dropped.
INSTANTIATE_TEST_SUITE_P (Kits, DrumLoopsKit,
                          testing::Values ("Synthesized", "GMRockKit", "TR808EmulationKit", "HardElectro1", "ColomboAcousticDrumkit"),
                          [] (const auto& info) { return juce::String (info.param).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789").toStdString(); });

TEST (DrumLoops, ALoopCutOnTheBarStartsWithItsFirstHitAndEndsOnTheBarLine)
{
    const auto kit = DrumLoops::synthesizedKit();
    const auto loop = DrumLoops::render ({ &kit, 48000.0, 120.0, DrumLoops::backbeatBar (0.0, false), 1, 0.0, 0.0 });

    ASSERT_EQ (loop.samples.size(), 96000u);
    // Holds because the synthesized kick starts at the top of its wave; a sine starting at phase 0
    // would give 0 here.
    EXPECT_NE (loop.samples.front(), 0.0f) << "the first hit starts on sample 0";
    EXPECT_EQ (loop.expectedSixteenths, (std::vector<double> { 0, 2, 4, 6, 8, 10, 12, 14 }));
}

TEST (DrumLoops, TheGhostSnareIsAThirdOfTheMainSnare)
{
    const auto kit = DrumLoops::synthesizedKit();
    DrumLoops::Hit snare { DrumLoops::Voice::snare, 0, 0.0, 0.9f };
    // Sixteenth 8 falls at 1.0 s, long after the first snare's 0.25 s have ended, so each window
    // below holds one hit alone.
    DrumLoops::Hit ghost { DrumLoops::Voice::snare, 8, 0.0, 0.3f };
    const auto loop = DrumLoops::render ({ &kit, 48000.0, 120.0, { snare, ghost }, 1, 0.0, 0.0 });

    EXPECT_NEAR (peakBetween (loop, 1.0, 2.0) / peakBetween (loop, 0.0, 1.0), 1.0f / 3.0f, 0.01f);
}
