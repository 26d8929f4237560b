#include "editor/panel/GrooveFileImporter.h"

#include "model/TestAudio.h"
#include "model/library/TemplateLibrary.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

// A drum loop of swung eighths, written as a real WAV file and dropped into a library as the
// drop zone does: every hit of the four bars must stand in the imported groove where it was
// played, within a twentieth of a step, whether it lands on its own step late or, played nearer
// the next one, on that step early.
namespace
{
    constexpr double toleranceInSteps = 0.05;
    constexpr double leadInSeconds = 0.05;
    constexpr int stepsPerBar = 16;
    constexpr int numBars = 4;

    /** Kick and snare on the beats, hats on the eighths between them, each off-beat late by the
        swing (a fraction of a sixteenth). */
    std::vector<TestAudio::Note> swungBar (double swing)
    {
        std::vector<TestAudio::Note> bar;

        for (int step = 0; step < stepsPerBar; step += 2)
        {
            const auto onBeat = step % 4 == 0;
            bar.push_back ({ step, onBeat ? 0.0 : swing, onBeat ? 0.9f : 0.35f });
        }

        return bar;
    }

    /** Swing (fraction of a sixteenth), sample rate (Hz), tempo (bpm). */
    using SwingCase = std::tuple<double, double, double>;

    class SwungAudioImport : public testing::TestWithParam<SwingCase>
    {
    protected:
        juce::File writeLoop (const std::vector<TestAudio::Note>& bar, double sampleRate, double tempo) const
        {
            const auto hits = TestAudio::repeatBar (bar, tempo, numBars, leadInSeconds);
            const auto lengthSeconds = leadInSeconds + numBars * 240.0 / tempo + 0.5;
            return TestAudio::write (temp.getChildFile ("Swung Loop.wav"),
                                     { TestAudio::render (hits, TestAudio::Sound::drum, sampleRate, lengthSeconds, 0.001f) },
                                     sampleRate);
        }

        ScopedTempFolder temp;
        TemplateLibrary library { markFactoryPresetsInstalled (temp.getChildFile ("Presets")) };
    };
}

TEST_P (SwungAudioImport, EveryHitLandsWhereItWasPlayed)
{
    const auto [swing, sampleRate, tempo] = GetParam();
    const auto bar = swungBar (swing);

    ASSERT_TRUE (GrooveFileImporter::importAudio (library, writeLoop (bar, sampleRate, tempo), tempo));
    const auto* groove = library.getTemplate ("Swung Loop");
    ASSERT_NE (groove, nullptr);
    ASSERT_EQ (groove->getTotalSteps(), stepsPerBar * numBars);

    // Where each sounding step plays, in sixteenths from the first downbeat.
    std::vector<double> sounding;
    juce::String heardSteps;

    for (int s = 0; s < groove->getTotalSteps(); ++s)
    {
        if (groove->getStepVelocity (s) > 0.0f)
        {
            sounding.push_back (s + groove->getStepTiming (s));
            heardSteps << " " << s << "@" << juce::String (groove->getStepTiming (s), 2);
        }
    }

    SCOPED_TRACE ("steps heard, with their timings:" + heardSteps.toStdString());

    for (int b = 0; b < numBars; ++b)
    {
        for (const auto& note : bar)
        {
            const auto played = b * stepsPerBar + note.step + note.offset;
            const auto heard = std::find_if (sounding.begin(), sounding.end(),
                                             [played] (double at) { return std::abs (at - played) <= toleranceInSteps; });
            EXPECT_NE (heard, sounding.end()) << "bar " << b + 1 << ", the hit on step " << note.step
                                              << " played at " << played << " sounds nowhere near it";
        }
    }

    EXPECT_EQ (sounding.size(), bar.size() * numBars) << "steps sound that nobody played";
}

INSTANTIATE_TEST_SUITE_P (SwingRateTempo, SwungAudioImport,
                          testing::Combine (testing::Values (0.2, 0.33, 0.5, 0.67),
                                            testing::Values (44100.0, 48000.0, 96000.0),
                                            testing::Values (80.0, 97.0, 133.0, 180.0)),
                          [] (const testing::TestParamInfo<SwingCase>& info)
                          {
                              return "Swing" + std::to_string (std::lround (std::get<0> (info.param) * 100.0))
                                   + "At" + std::to_string (std::lround (std::get<1> (info.param)))
                                   + "HzAnd" + std::to_string (std::lround (std::get<2> (info.param))) + "Bpm";
                          });
