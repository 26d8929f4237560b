/*
 * Checks which step and which ruler bar the playhead stands on, first as plain arithmetic and then
 * with the real processor and panel. The StepCase rows feed a position, the steps per bar and the
 * loop length to RulerPlayhead::stepAt. RulerFollowsTheTransport places the transport on a marked
 * step in each bar of a song, tells from the note's velocity which bar sounds, and waits until the
 * editor lights that bar. Sound and picture are thus held to the same expected step.
 */
#include "editor/EditorTestSupport.h"
#include "editor/stepgrid/GrooveEditor.h"
#include "editor/stepgrid/RulerPlayhead.h"
#include "editor/stepgrid/StepGridGeometry.h"
#include "host/BlockDriver.h"
#include "model/groove/TimingDivision.h"

#include <limits>

using namespace EditorTest;

namespace
{
    struct StepCase
    {
        // Becomes the last part of the test's name, so it must be unique in its list and free of
        // spaces.
        const char* name;
        // Counted in sixteenths whatever the grid is: with 12 steps per bar, position 20 is step
        // 20 * 12 / 16 = 15.
        double position16;
        int stepsPerBar;
        int loopSteps;
        int expectedStep;
    };

    class StepUnderThePlayhead : public testing::TestWithParam<StepCase> {};
}

TEST_P (StepUnderThePlayhead, CountsTheGroovesOwnSteps)
{
    const auto& c = GetParam();
    EXPECT_EQ (RulerPlayhead::stepAt (c.position16, c.stepsPerBar, c.loopSteps), c.expectedStep);
}

// Steps are rounded down and then wrapped into the loop. 17 sixteenths at 20 steps per bar make
// 21.25, so step 21; -1 at 12 per bar makes -0.75, which rounds down to -1 and wraps to 47 of 48.
// The position just below 4 / 3 comes to a hair under 1 and must still count as step 1, so plain
// rounding down is not enough.
INSTANTIATE_TEST_SUITE_P (RulerPlayhead, StepUnderThePlayhead, testing::Values (
    StepCase { "SixteenthsOneStepPerSixteenth",     21.7,                16,  64,  21 },
    StepCase { "SixteenthsAroundALoopOfOneBar",     21.7,                16,  16,   5 },
    StepCase { "EighthTripletsThreeStepsPerBeat",   20.0,                12,  48,  15 },
    StepCase { "TripletStepFromARoundedPosition",   4.0 / 3.0 - 1.0e-9,  12,  48,   1 },
    StepCase { "TripletLoopEnd",                    64.0,                12,  48,   0 },
    StepCase { "ThirtySecondsTwoStepsPerSixteenth", 24.5,                32, 128,  49 },
    StepCase { "QuintupletsFivePerBeat",            17.0,                20,  80,  21 },
    StepCase { "SevenPerBar",                       33.0,                 7,  28,  14 },
    StepCase { "BeforeTheStartCountsBack",          -1.0,                12,  48,  47 },
    StepCase { "NotANumberLandsOnTheFirstStep",     std::numeric_limits<double>::quiet_NaN(), 16, 64, 0 },
    StepCase { "InfinityLandsOnTheFirstStep",       std::numeric_limits<double>::infinity(),  16, 64, 0 },
    StepCase { "AnEmptyLoopHasOneStep",             13.0,                16,   0,   0 },
    StepCase { "NoStepsPerBarCountsSixteenths",     13.0,                 0,  64,  13 }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (RulerPlayhead, AStepLiesWhereTheGridDrawsIt)
{
    // The result is a share of the grid's width, step / steps. A negative step gives 0, not a
    // place left of the grid, and a grid without steps gives 0 as well, where the division has no
    // result.
    EXPECT_FLOAT_EQ (RulerPlayhead::gridFraction (5, 64), 5.0f / 64.0f);
    EXPECT_FLOAT_EQ (RulerPlayhead::gridFraction (12, 48), 0.25f) << "the second bar of a triplet grid";
    EXPECT_FLOAT_EQ (RulerPlayhead::gridFraction (0, 48), 0.0f);
    EXPECT_FLOAT_EQ (RulerPlayhead::gridFraction (-3, 48), 0.0f);
    EXPECT_FLOAT_EQ (RulerPlayhead::gridFraction (7, 0), 0.0f);
}

//==============================================================================
// The transport runs through the real processor; the panel's timer hands its position to the
// step editor, whose ruler lights a bar.

namespace
{
    struct TransportCase
    {
        const char* name;
        Swingloom::TimingDivision division;
        int activeBars;     // bars of the loop; the grid always has four
    };

    int cyanStrength (juce::Colour c)
    {
        return ((int) c.getGreen() + (int) c.getBlue()) / 2 - (int) c.getRed();
    }

    class RulerFollowsTheTransport : public EditorFixture,
                                     public testing::WithParamInterface<TransportCase>
    {
    protected:
        GrooveEditor& steps() { return *panel().getGrooveEditor(); }

        /** The ruler bar drawn lit: brighter at its line than every other bar by a clear margin;
            -1 when none is. */
        int litBar()
        {
            auto& editor = steps();
            const auto image = UiTest::snapshot (editor);
            const auto grid = StepGridGeometry::gridAreaFor (editor.getWidth(), editor.getHeight());
            const auto y = grid.getY() - 14;
            int strengths[4];

            for (int bar = 0; bar < 4; ++bar)
                strengths[bar] = cyanStrength (image.getPixelAt (grid.getX() + grid.getWidth() * bar / 4, y));

            for (int bar = 0; bar < 4; ++bar)
            {
                // A bar has to beat each of the other three by more than 30, so at most one can
                // pass, and a tie gives -1.
                auto clear = true;

                for (int other = 0; other < 4; ++other)
                    clear = clear && (other == bar || strengths[bar] > strengths[other] + 30);

                if (clear)
                    return bar;
            }

            return -1;
        }
    };
}

TEST_P (RulerFollowsTheTransport, TheLitBarIsTheBarThatSounds)
{
    const auto& c = GetParam();
    engine().setTimingParadigm (c.division);
    const auto stepsPerBar = Swingloom::getStepsPerBar (c.division);
    processor.setActiveSteps (c.activeBars * stepsPerBar);
    ASSERT_EQ (processor.getActiveSteps(), c.activeBars * stepsPerBar);

    // A step in the second half of every bar gets a velocity of its own, so the note that plays
    // tells which step sounds.
    const auto markedStep = [stepsPerBar] (int bar) { return bar * stepsPerBar + stepsPerBar / 2 + 1; };
    // Gives 0.3, 0.45, 0.6 and 0.75, which sound as note velocities 38, 57, 76 and 95, so the note
    // alone tells the bar.
    const auto markedVelocity = [] (int bar) { return 0.3f + 0.15f * (float) bar; };

    for (int bar = 0; bar < 4; ++bar)
    {
        engine().editStep (markedStep (bar), markedVelocity (bar), 0.0f);
        engine().commitEdit();
    }

    pump (100);

    // As a host starts the plug-in: the rate and block size first, then the preparation.
    processor.setPlayConfigDetails (0, 2, 48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    TestPlayHead playHead;
    BlockDriver driver (processor, playHead, 512);
    const auto loopSteps = c.activeBars * stepsPerBar;
    // Gives 6000 samples at 16 steps per bar, 8000 at 12 and 3000 at 32, each without a remainder.
    // A block of 512 samples is shorter than any of these, so one that starts on a step cannot
    // reach the next.
    const juce::int64 samplesPerStep = 48000 * 2 / stepsPerBar;     // 120 bpm: a bar lasts 96000 samples

    // Six song bars are more than the longest loop of four, so every case wraps round its loop at
    // least once.
    for (int songBar = 0; songBar < 6; ++songBar)
    {
        // The transport stands at the start of the marked step of this bar of the song.
        const auto songStep = songBar * stepsPerBar + stepsPerBar / 2 + 1;
        // With triplets and a loop of two bars, songBar 3 gives song step 43, and 43 % 24 = 19
        // lies in bar 19 / 12 = 1.
        const auto soundingStep = songStep % loopSteps;
        const auto soundingBar = soundingStep / stepsPerBar;
        SCOPED_TRACE (juce::String ("song bar ") + juce::String (songBar + 1));

        playHead.timeInSamples = songStep * samplesPerStep;
        const auto events = driver.processBlock (512);

        std::vector<int> noteOns;
        for (const auto& event : events)
            if (event.message.isNoteOn())
                noteOns.push_back (event.message.getVelocity());

        ASSERT_EQ (noteOns.size(), 1u);
        ASSERT_EQ (noteOns[0], (int) (markedVelocity (soundingBar) * 127.0f)) << "the marked step of bar " << soundingBar + 1 << " sounds";

        // The position reaches the ruler through the panel's timer, some time after the block was
        // processed, so the test waits for the light instead of looking once.
        EXPECT_TRUE (pumpUntil ([&] { return litBar() == soundingBar; }))
            << "bar " << soundingBar + 1 << " sounds, the ruler lights bar " << litBar() + 1;
        EXPECT_EQ (steps().getPlayheadStep(), soundingStep);
    }
}

INSTANTIATE_TEST_SUITE_P (RulerPlayhead, RulerFollowsTheTransport, testing::Values (
    TransportCase { "Sixteenths",            Swingloom::SixteenthNotes,    4 },
    TransportCase { "EighthTriplets",        Swingloom::EighthTriplets,    4 },
    TransportCase { "ThirtySeconds",         Swingloom::ThirtySecondNotes, 4 },
    TransportCase { "SixteenthsLoopOfOneBar", Swingloom::SixteenthNotes,   1 },
    TransportCase { "TripletsLoopOfTwoBars", Swingloom::EighthTriplets,    2 }),
    [] (const auto& info) { return std::string (info.param.name); });
