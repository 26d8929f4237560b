#include "editor/DroppedFilePlayback.h"

#include "TestFiles.h"
#include "model/MidiTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

// A drum loop of sixteenths whose off-beats are played late, written as a real MIDI file and
// dropped on the open editor: over four bars every note of the file must sound where the file
// plays it, none lost and none added. A note half a step late keeps its own step; one nearer
// the next step, where the on-beat note already sits, stays on its own step as late as a step
// can play it.
namespace
{
    constexpr int ticksPerQuarterNote = 480;
    constexpr double ticksPerSixteenth = ticksPerQuarterNote / 4.0;
    constexpr int stepsPerBar = 16;
    constexpr int barsPlayed = 4;
    constexpr double tempo = 95.0;
    constexpr int onBeatVelocity = 110;
    constexpr int offBeatVelocity = 70;

    // How near a note must sound to where the file plays it, in sixteenths: on its step, or moved
    // back onto its own step with its timing clamped to half a step.
    constexpr double onStepTolerance = 0.03;
    constexpr double clampedTolerance = 0.11;

    /** Steps of a loop left silent: two on-beats and an off-beat. A two-bar loop keeps 29 notes,
        13 of them off-beats right before a sounding on-beat (the last before the loop's first). */
    bool isRest (int loopStep)
    {
        return loopStep == 6 || loopStep == 11 || loopStep == 20;
    }

    struct LoopNote
    {
        int step;           // of the loop
        double position;    // in sixteenths from the loop's start
        int velocity;
        bool clamped;       // its nearest step sounds another note: it plays half a step late
    };

    /** Lateness of the off-beats (fraction of a sixteenth), bars in the loop, with rests. */
    using LoopCase = std::tuple<double, int, bool>;

    class MidiLoopImport : public DroppedFileFixture,
                           public testing::WithParamInterface<LoopCase>
    {
    protected:
        /** Every note of the loop: all sixteenths but the rests, the off-beats late. */
        static std::vector<LoopNote> loopNotes (double lateness, int bars, bool withRests)
        {
            const auto loopSteps = bars * stepsPerBar;
            const auto sounds = [&] (int step) { return ! (withRests && isRest (step % loopSteps)); };
            std::vector<LoopNote> notes;

            for (int step = 0; step < loopSteps; ++step)
            {
                if (! sounds (step))
                    continue;

                const auto offBeat = step % 2 == 1;
                notes.push_back ({ step, step + (offBeat ? lateness : 0.0), offBeat ? offBeatVelocity : onBeatVelocity,
                                   offBeat && lateness > 0.5 && sounds (step + 1) });
            }

            return notes;
        }

        juce::File writeLoop (const std::vector<LoopNote>& loop) const
        {
            std::vector<TestNote> notes;

            for (const auto& note : loop)
                notes.push_back ({ note.position * ticksPerSixteenth, note.velocity });

            return writeMidiFile (temp.getChildFile ("Late Off-Beats.mid"), makeMidiFile (ticksPerQuarterNote, { makeTrack (notes) }));
        }

        ScopedTempFolder temp;
    };
}

TEST_P (MidiLoopImport, EveryNoteOfTheFilePlaysInEachOfFourBars)
{
    const auto [lateness, bars, withRests] = GetParam();
    const auto loop = loopNotes (lateness, bars, withRests);
    const auto loopLength = (double) (bars * stepsPerBar);

    setHostTempo (tempo);
    ASSERT_TRUE (dropAndLoad (writeLoop (loop))) << "the dropped file never played";
    const auto heard = playBars (barsPlayed);

    struct Expected
    {
        double position;
        const LoopNote* note;
    };

    std::vector<Expected> expected;

    for (auto round = 0.0; round < barsPlayed * stepsPerBar; round += loopLength)
        for (const auto& note : loop)
            expected.push_back ({ round + note.position, &note });

    std::sort (expected.begin(), expected.end(), [] (const Expected& a, const Expected& b) { return a.position < b.position; });

    juce::String heardText;

    for (const auto& note : heard)
        heardText << " " << juce::String (note.sixteenth, 2);

    SCOPED_TRACE ("heard at:" + heardText.toStdString());
    ASSERT_EQ (heard.size(), expected.size()) << "notes lost or added";

    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& want = expected[i];
        const auto tolerance = want.note->clamped ? clampedTolerance : onStepTolerance;

        EXPECT_NEAR (heard[i].sixteenth, want.position, tolerance)
            << "bar " << (int) (want.position / stepsPerBar) + 1 << ", the file's note on loop step " << want.note->step;
        EXPECT_NEAR (heard[i].velocity, want.note->velocity, 1) << "at " << want.position;
    }
}

INSTANTIATE_TEST_SUITE_P (LatenessBarsRests, MidiLoopImport,
                          testing::Combine (testing::Values (0.5, 0.6), testing::Values (1, 2), testing::Bool()),
                          [] (const testing::TestParamInfo<LoopCase>& info)
                          {
                              return "Late" + std::to_string (std::lround (std::get<0> (info.param) * 10.0)) + "Tenths"
                                   + std::to_string (std::get<1> (info.param)) + "Bar"
                                   + (std::get<2> (info.param) ? "WithRests" : "WithoutRests");
                          });
